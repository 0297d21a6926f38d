#include "content/DogRig.h"
