#pragma once
// Steps through the end scene in a scenario: the scene's controller, the
// officer's closing line played out, a tap anywhere on the screen.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/headless/HeadlessRunner.h"
#include "story/EndSceneControl.h"

namespace scenario {

// The end scene's controller, or null when the end scene is not loaded.
inline Quillon::EndSceneControl* endSceneControl(headless::HeadlessRunner& runner) {
    return runner.engine().findObjectOfType<Quillon::EndSceneControl>();
}

// Steps frames until the officer's line is fully shown, at most `limit`;
// the number of frames stepped, or -1.
inline int framesUntilLineDone(headless::HeadlessRunner& runner, int limit = 1200) {
    for (int i = 1; i <= limit; ++i) {
        runner.step();
        const Quillon::EndSceneControl* c = endSceneControl(runner);
        if (c && c->finished) return i;
    }
    return -1;
}

// A finger down and up on the middle of the screen: two frames, the release
// lands in the second.
inline void tapScreen(headless::HeadlessRunner& runner) {
    engine::Engine& e = runner.engine();
    const engine::Vector2 middle{static_cast<float>(e.screen().width()) * 0.5f,
                                 static_cast<float>(e.screen().height()) * 0.5f};
    e.input().touchDown(0, middle);
    runner.step();
    e.input().touchUp(0, middle);
    runner.step();
}

// The officer says the whole line and the player taps: the fade to the
// front end has started.
inline void finishEndScene(headless::HeadlessRunner& runner) {
    ASSERT_GT(framesUntilLineDone(runner), 0) << "the officer's line never finished";
    tapScreen(runner);
    ASSERT_NE(endSceneControl(runner), nullptr);
    EXPECT_GT(endSceneControl(runner)->fadeValue, 0.0f);
}

}  // namespace scenario
