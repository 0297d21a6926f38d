#pragma once
// The black fade that every scene of the game opens with and leaves by: a
// full-screen black image whose opacity runs down to clear when the scene
// starts and up to black before the next scene is loaded. The front end, the
// level and the stand-in scenes keep their own opacity and direction and
// step them here once a frame, before anything else of the frame.

#include "engine/ui/Ui.h"

namespace Quillon::fade {

// Opacity change per second of frame time: a full fade takes half a second.
inline constexpr float kSpeed = 2.0f;
// A fade-out is done at this opacity, a little past opaque, so that the
// black has been on screen for a frame before the scene changes.
inline constexpr float kOutEnd = 1.1f;

struct Step {
    // The fade-out darkened this frame by `kSpeed` times the frame time
    // (the scene's music fades with it).
    bool darkened = false;
    // The fade-out finished this frame: the opacity is back at 1 and the
    // caller hands over to the next scene.
    bool finished = false;
};

// One frame of the fade: colours `image` (if any) black at `alpha`, then
// moves `alpha` towards clear when `up`, else towards black.
Step step(float& alpha, bool up, float frameTime, engine::Image* image);

}  // namespace Quillon::fade
