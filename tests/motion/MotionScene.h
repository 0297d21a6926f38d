#pragma once
// A headless engine stepped at 60 frames a second, with the log kept for the
// test to read.

#include <memory>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace motiontest {

using zarbotest::kFrame;

class MotionScene {
public:
    MotionScene() { e.log().addSink(log); }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) e.step(dt);
    }
    // Plays `seconds` of frames at 60 a second.
    void play(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    float now() { return e.time().time(); }

    engine::Engine e;
    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
};

}  // namespace motiontest
