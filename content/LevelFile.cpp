#include "content/LevelFile.h"
