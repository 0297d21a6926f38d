#include "level/LevelEnd.h"
