#include "content/LevelUi.h"
