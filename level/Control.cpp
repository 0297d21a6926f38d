#include "level/Control.h"
