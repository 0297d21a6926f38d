#include "content/LevelScene.h"
