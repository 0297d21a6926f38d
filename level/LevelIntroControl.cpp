#include "level/LevelIntroControl.h"
