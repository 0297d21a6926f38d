#include "content/PersonRig.h"
