#include "content/CityProps.h"
