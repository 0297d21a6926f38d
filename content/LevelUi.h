#pragma once
// The interface of a level scene, on the 1920x1080 reference screen: the HUD
// (clock, paws, hint, glass and pause buttons, the sticker-found popup, the
// no-hints-left and not-enough-coins popups, the level-cleared banner), the
// find-these-dogs panel, the level-intro panel, the pause panel, the
// level-complete popup with its dog, the confetti, the wrong-tap cross and
// the "+5" label, the hint's bark bubble and the words shown while the hint
// holds the camera, the mock advert panel, the title and its tap-to-play
// prompt, and the full-screen fade image.
//
// The level scene builder calls it once the level controller and the
// catalogue exist; it builds every object, puts the components on them and
// wires them both ways (the HUD's fields, the controller's interface fields,
// the buttons to their operations).

#include <vector>

#include "engine/core/Engine.h"

namespace services {
class PlacePictures;
}

namespace Quillon {
class Control;
class ObjectsToFindControl;
class HUDControl;
}  // namespace Quillon

namespace Quillon::content {

struct LevelUiOptions {
    int level = 0;     // 0 to 29
    int dogCount = 3;  // 1 to 6
    // The coat of each dog (content/DogRig.h), in the level's order, for the
    // pictures of the dogs to find; a dog without an entry shows coat i.
    std::vector<int> dogLooks;
    // The level shows a title sequence (the first level only).
    bool title = false;
    // Draws the stickers as the sticker book shows them; null: drawn stand-ins.
    services::PlacePictures* pictures = nullptr;
};

// Builds the interface and sets on `control`: canvas, hudcontrol, pauseMenu,
// levelIntro, objectsToFindUI, hintDogBark, hintHoldNotice, fakeAd, fadeImage, title,
// tapToPlay; on `otf`: allObjectsFoundPopup, endConfetti, cross,
// plus5seconds. The HUD object is named "HUD".
HUDControl& buildLevelInterface(engine::Engine& e, const LevelUiOptions& options, Control& control,
                                ObjectsToFindControl& otf);

}  // namespace Quillon::content
