#pragma once
// The scene zarbo-sim runs until the game's own scenes are in the build list:
// a camera, three boxes and a "Spin" button. Tapping a box logs
// "tapped Box N"; clicking the button logs "clicked Spin button" and starts or
// stops the third box spinning (through its animator); Escape quits. The
// application's pause and focus changes are logged too.
//
// It uses only the engine's core, input, audio and animation. Until the
// camera, ray casts and interface widgets are in, the boxes and the button
// answer to fixed screen rectangles laid out for a 1280x720 screen:
//     Box 1 (240..400, 300..460), Box 2 (560..720, 300..460),
//     Box 3 (880..1040, 300..460), Spin button (540..740, 40..120).

#include "engine/core/Engine.h"

namespace zarboSim {

inline constexpr const char* kTestSceneName = "Test";

void buildTestScene(engine::Engine& engine);

}  // namespace zarboSim
