#include "story/TutorialControl.h"
