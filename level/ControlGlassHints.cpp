// The magnifying glass and the hint flight of the level controller.
//
// Still to come: the glass (the magnifier camera's lens over the scene, its
// pinch power, moves, edge scrolling and fades) and the hint (the camera's
// flight to a dog, the bark bubble, the no-hints-left popup). Until then the
// glass stays off and a hint does nothing, so the frame loop's glass and
// hint steps pass straight through.

#include "level/Control.h"

namespace Quillon {

void Control::initMagGlass(bool) {}

void Control::initMagGlassFromButton() { initMagGlass(false); }

void Control::updateMagGlass() {}

void Control::askForHint() {}

void Control::watchAdForHint() {}

void Control::updateHintCamera() { hintActive = 0; }

}  // namespace Quillon
