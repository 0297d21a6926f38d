#pragma once
// The scene `zarbo` shows while the game's own scenes are not in the build
// list: everything the desktop back end draws and plays, in one place.
//
// A lit, textured ground; a red box, a blue sphere, a yellow column; a
// see-through glass box and a glowing (unlit) ball; a purple box that circles
// the middle; a magnifying glass: a second camera that looks at the red box
// through a narrow lens and draws into a texture, shown on a lens in front of
// the main camera. On the canvas: the title on a rounded panel, a picture and
// a button that counts its clicks ("Clicked N") and beeps.
//
// Drag to pan the camera, pinch (Ctrl+drag or the wheel on the desktop) to
// zoom, Escape quits. Pause and focus changes are logged, as the game logs
// its saves.

#include "engine/core/Engine.h"

namespace zarbo {

inline constexpr const char* kDemoSceneName = "Demo";

// Names the tests look for.
inline constexpr const char* kDemoButtonName = "Button";
inline constexpr const char* kDemoButtonLabelName = "Button Label";
inline constexpr const char* kDemoTitleName = "Title";
inline constexpr const char* kDemoMoverName = "Mover";
inline constexpr const char* kDemoRedBoxName = "Red Box";
inline constexpr const char* kDemoLensName = "Lens";
inline constexpr const char* kDemoMagnifierCameraName = "Magnifier Camera";
inline constexpr const char* kDemoPictureName = "Picture";
// The layer of the lens, which the magnifier's camera does not see.
inline constexpr int kDemoLensLayer = 8;

void buildDemoScene(engine::Engine& engine);

}  // namespace zarbo
