// Frame time and input as the game reads them.
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using namespace enginetest;

TEST(Time, TimeScaleZeroFreezesScaledTimeOnly) {
    Engine e;
    // 60 frames make one second, so the expected times below are whole seconds.
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_NEAR(e.time().time(), 1.0f, 1e-4f);
    e.time().setTimeScale(0);
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_NEAR(e.time().time(), 1.0f, 1e-4f);
    EXPECT_EQ(e.time().deltaTime(), 0.0f);
    // Unscaled time ran on through the freeze: 60 + 60 frames are two seconds.
    EXPECT_NEAR(e.time().unscaledTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(e.time().unscaledDeltaTime(), kFrame, 1e-6f);
    e.time().setTimeScale(0.5f);
    // A frame of 0.1 at scale 0.5 gives a scaled delta of 0.05.
    e.step(0.1f);
    EXPECT_NEAR(e.time().deltaTime(), 0.05f, 1e-6f);
    // Frozen frames count as well: 60 + 60 + 1.
    EXPECT_EQ(e.time().frameCount(), 121);
}

TEST(Time, ALongFrameCountsAsAtMostTheMaximum) {
    Engine e;
    e.step(5.0f);
    EXPECT_NEAR(e.time().deltaTime(), e.time().maximumDeltaTime, 1e-6f);
}

namespace {
// What the game saw of the pointer in each frame's update.
struct PointerProbe : Behaviour {
    // One entry per update, made of the button states and then the touch count, so "down held 1"
    // is a press seen with one touch listed.
    std::vector<std::string> frames;
    void update() override {
        const Input& in = engine().input();
        std::string s;
        if (in.getMouseButtonDown(0)) s += "down ";
        if (in.getMouseButton(0)) s += "held ";
        if (in.getMouseButtonUp(0)) s += "up ";
        s += std::to_string(in.touchCount());
        frames.push_back(s);
    }
};
}  // namespace

TEST(InputFrames, DownAndUpAreTrueOnExactlyOneFrameEach) {
    struct Case {
        const char* name;
        // Mouse and touch are fed through different calls but must give the same button sequence.
        // Only the touch count differs, as a plain mouse press lists no touch.
        std::function<void(Input&)> press, release;
        int touches;
    };
    const std::vector<Case> cases = {
        {"mouse", [](Input& in) { in.mouseButton(0, true); }, [](Input& in) { in.mouseButton(0, false); }, 0},
        {"touch", [](Input& in) { in.touchDown(0, {100, 100}); }, [](Input& in) { in.touchUp(0, {100, 100}); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        auto& probe = e.createObject("probe").addComponent<PointerProbe>();
        // A frame before the press gives the idle entry "0". Input sent between steps shows up in
        // the next one.
        e.step(kFrame);
        c.press(e.input());
        e.step(kFrame);
        // A second frame with the pointer still down, to show that held lasts while down does not.
        e.step(kFrame);
        c.release(e.input());
        e.step(kFrame);
        e.step(kFrame);
        const std::string t = std::to_string(c.touches);
        // The touch is still listed, as Ended, in the frame it comes up.
        EXPECT_EQ(probe.frames, (std::vector<std::string>{"0", "down held " + t, "held " + t, "up " + t, "0"}));
    }
}

TEST(InputFrames, APressAndReleaseInOneFrameAreSeenOnTwoFrames) {
    Engine e;
    auto& probe = e.createObject("probe").addComponent<PointerProbe>();
    e.input().touchDown(0, {5, 5});
    // Both events arrive before the first step. The release is held back one frame, so a quick tap
    // still gives the game a down and an up on separate frames.
    e.input().touchUp(0, {5, 5});
    e.step(kFrame);
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(probe.frames, (std::vector<std::string>{"down held 1", "up 1", "0"}));
}

TEST(InputFrames, TouchesCarryPhasesDeltasAndDriveTheMouse) {
    Engine e;
    Input& in = e.input();
    in.touchDown(3, {100, 200});
    e.step(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    // touch takes a position in the list, not a finger id: finger 3 is at index 0.
    EXPECT_EQ(in.touch(0).fingerId, 3);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.mousePosition(), Vector2(100, 200));

    in.touchMove(3, {110, 190});
    // The delta covers the whole frame, from (100, 200) to (130, 180), so (30, -20). The last move
    // alone would give (20, -10).
    in.touchMove(3, {130, 180});
    e.step(kFrame);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, Vector2(30, -20));
    EXPECT_EQ(in.mousePosition(), Vector2(130, 180));

    // No move was sent before this step, so the phase falls back to Stationary and the delta to
    // zero.
    e.step(kFrame);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(0).deltaPosition, Vector2(0, 0));

    // A second finger is listed second and does not move the mouse.
    in.touchDown(4, {500, 500});
    e.step(kFrame);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(1).fingerId, 4);
    EXPECT_EQ(in.mousePosition(), Vector2(130, 180));
    EXPECT_TRUE(in.getMouseButton(0));
}

TEST(InputFrames, ATouchKeepsWhatMadeItAndTheFirstDrivesTheMouseEitherWay) {
    Engine e;
    Input& in = e.input();
    in.touchDown(0, {100, 200}, engine::TouchSource::Mouse);
    e.step(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_TRUE(in.primaryTouchIsMouse());
    EXPECT_TRUE(in.getMouseButtonDown(0));
    // No source is given here, and such a touch counts as a finger.
    in.touchDown(1, {300, 200});
    in.touchMove(0, {120, 200});
    e.step(kFrame);
    EXPECT_EQ(in.touch(0).source, engine::TouchSource::Mouse);
    EXPECT_EQ(in.touch(1).source, engine::TouchSource::Finger);
    // Both touches end in one frame, and the mouse button comes up with them.
    in.touchUp(0, {120, 200});
    in.touchUp(1, {300, 200});
    e.step(kFrame);
    EXPECT_TRUE(in.getMouseButtonUp(0));
    // The ended touches are still listed in the frame above; this step drops them.
    e.step(kFrame);
    EXPECT_FALSE(in.primaryTouchIsMouse()) << "no touch, no mouse touch";
    // Reuses id 0, which a mouse touch held before, so the source has to come from the new touch
    // and not be remembered by id.
    in.touchDown(0, {5, 5});
    e.step(kFrame);
    EXPECT_FALSE(in.primaryTouchIsMouse()) << "the id is taken again by a finger";
}

TEST(InputFrames, KeysGoDownAndUpOnce) {
    Engine e;
    Input& in = e.input();
    in.key(KeyCode::Escape, true);
    e.step(kFrame);
    EXPECT_TRUE(in.getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.getKey(KeyCode::Escape));
    // Nothing is sent before this step: the key is still held, but its down flag has lapsed.
    e.step(kFrame);
    EXPECT_FALSE(in.getKeyDown(KeyCode::Escape));
    in.key(KeyCode::Escape, false);
    e.step(kFrame);
    EXPECT_TRUE(in.getKeyUp(KeyCode::Escape));
    EXPECT_FALSE(in.getKey(KeyCode::Escape));
}
