#include "content/Sounds.h"
