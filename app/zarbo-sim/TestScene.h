#pragma once
// The scene zarbo-sim runs until the game's own scenes are in the build list:
// a camera, three boxes and a "Spin" button. Tapping a box logs
// "tapped Box N"; clicking the button logs "clicked Spin button" and starts or
// stops the third box spinning (through its animator); Escape quits. The
// application's pause and focus changes are logged too.
//
// The boxes are real scenery (mesh, box collider): a tap casts a ray from
// the main camera. The button is a canvas button at the bottom centre,
// 200 x 80 pixels (540..740, 40..120 on a 1280x720 screen).

#include "engine/core/Engine.h"

namespace zarboSim {

inline constexpr const char* kTestSceneName = "Test";

void buildTestScene(engine::Engine& engine);

}  // namespace zarboSim
