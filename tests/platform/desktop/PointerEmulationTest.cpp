// The mouse as touches: drags, Ctrl-drags, wheel pinches and real fingers,
// frame by frame as the engine's input sees them.
#include <gtest/gtest.h>

#include "platform/desktop/PointerEmulation.h"

namespace {

using desktop::PointerEmulation;
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// One frame: the emulation's step, then the engine's.
struct Pointer {
    // Declared before the emulation because members are built in this order and the emulation is
    // constructed from it.
    Input input;
    PointerEmulation pointer{input};
    void frame() {
        pointer.beginFrame();
        input.beginFrame();
    }
    // Finds a touch by its finger id, whereas input.touch(i) goes by place in the list. Gives null
    // when no current touch has that id, so the tests check the count or the pointer before
    // following it.
    const engine::Touch* touch(int id) const {
        for (const auto& t : input.touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST(PointerEmulation, LeftDragIsTheFirstTouchAndTheMouse) {
    Pointer p;
    p.pointer.mouseButton(0, true, {100, 100}, false);
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touch(0).fingerId, 0);
    EXPECT_EQ(p.input.touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(p.input.getMouseButtonDown(0));

    // Two moves within one frame come out as a single Moved touch. Its delta runs from the last
    // frame's position, (130, 90) - (100, 100) = (30, -10), and the stop at (110, 95) is not seen.
    p.pointer.mouseMove({110, 95});
    p.pointer.mouseMove({130, 90});
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(p.input.touch(0).deltaPosition, Vector2(30, -10));
    EXPECT_EQ(p.input.mousePosition(), Vector2(130, 90));

    // A lifted touch stays in the list for one frame as Ended, so game code can react to it, and
    // is gone on the frame after.
    p.pointer.mouseButton(0, false, {130, 90}, false);
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(p.input.getMouseButtonUp(0));
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
    EXPECT_FALSE(p.pointer.mouseTouching());
}

TEST(PointerEmulation, OtherButtonsAndHoveringMakeNoTouch) {
    Pointer p;
    p.pointer.mouseMove({50, 60});
    // Buttons 1 and 2 reach the input as mouse buttons only; just button 0 turns into a touch.
    p.pointer.mouseButton(1, true, {50, 60}, false);
    p.pointer.mouseButton(2, true, {50, 60}, false);
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
    EXPECT_TRUE(p.input.getMouseButton(1));
    EXPECT_TRUE(p.input.getMouseButton(2));
    EXPECT_FALSE(p.input.getMouseButton(0));
    EXPECT_EQ(p.input.mousePosition(), Vector2(50, 60));
}

TEST(PointerEmulation, CtrlDragGivesTwoFingersMirroredAboutThePress) {
    Pointer p;
    const Vector2 press{400, 300};
    // The last argument says whether Ctrl is held. Both fingers start on the press point, so the
    // gap between them opens from zero.
    p.pointer.mouseButton(0, true, press, true);
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 2);
    EXPECT_EQ(p.touch(0)->position, press);
    EXPECT_EQ(p.touch(1)->position, press);

    // Moving away from the press point spreads the fingers (a pinch open).
    p.pointer.mouseMove({450, 320});
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 2);
    EXPECT_EQ(p.touch(0)->position, Vector2(450, 320));
    // The second finger is twice the press point minus the pointer: (800, 600) - (450, 320) =
    // (350, 280).
    EXPECT_EQ(p.touch(1)->position, Vector2(350, 280));
    EXPECT_EQ(p.touch(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(p.touch(0)->deltaPosition, -p.touch(1)->deltaPosition);

    // Ctrl let go mid-gesture changes nothing; the release lifts both.
    p.pointer.mouseButton(0, false, {420, 310}, false);
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 2);
    EXPECT_EQ(p.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(p.touch(1)->phase, TouchPhase::Ended);
    // The mirror still uses the first press point, although the release came without Ctrl and at a
    // new position: (800, 600) - (420, 310) = (380, 290).
    EXPECT_EQ(p.touch(1)->position, Vector2(380, 290));
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
}

// The distance between the two fingers of a wheel pinch, frame by frame.
std::vector<float> pinchGaps(Pointer& p, int frames) {
    std::vector<float> gaps;
    for (int i = 0; i < frames; ++i) {
        p.frame();
        if (p.input.touchCount() != 2) {
            // No distance is negative, so -1 marks a frame that did not have exactly two touches
            // and keeps the list at one entry per frame.
            gaps.push_back(-1);
            continue;
        }
        gaps.push_back(glm::length(p.input.touch(0).position - p.input.touch(1).position));
    }
    return gaps;
}

TEST(PointerEmulation, WheelPlaysAShortPinchUnderThePointer) {
    constexpr float half = PointerEmulation::kWheelPinchHalfGap, travel = PointerEmulation::kWheelPinchTravel;
    constexpr int moves = PointerEmulation::kWheelPinchFrames;
    struct Case {
        float notches;
        // Each notch moves each finger by the travel, so the gap changes by twice that: 2 * (half
        // + notches * travel). A negative notch brings the fingers together.
        float endGap;
    };
    for (const Case c : {Case{1, 2 * (half + travel)}, Case{-1, 2 * (half - travel)}, Case{2, 2 * (half + 2 * travel)}}) {
        SCOPED_TRACE(c.notches);
        Pointer p;
        p.pointer.mouseWheel(c.notches, {300, 200});
        p.frame();
        ASSERT_EQ(p.input.touchCount(), 2);
        EXPECT_EQ(p.input.touch(0).phase, TouchPhase::Began);
        EXPECT_EQ((p.input.touch(0).position + p.input.touch(1).position) * 0.5f, Vector2(300, 200));
        EXPECT_FLOAT_EQ(glm::length(p.input.touch(0).position - p.input.touch(1).position), 2 * half);
        EXPECT_FLOAT_EQ(p.input.mouseScrollDelta(), c.notches);
        // The Began frame has already run, so entries 0 to moves - 1 are the moving frames, entry
        // moves is the lift and entry moves + 1 has no touches left.
        const std::vector<float> gaps = pinchGaps(p, moves + 2);
        // Steady steps to the end gap, then both fingers lift, then none.
        for (int i = 1; i < moves; ++i)
            EXPECT_EQ(gaps[i] > gaps[i - 1], c.notches > 0) << "frame " << i;
        EXPECT_NEAR(gaps[moves - 1], c.endGap, 1e-3f);
        EXPECT_NEAR(gaps[moves], c.endGap, 1e-3f);  // the lift, where they were
        EXPECT_EQ(gaps[moves + 1], -1.0f);
        EXPECT_FALSE(p.pointer.wheelPinching());
    }
}

TEST(PointerEmulation, MoreNotchesCarryAPinchOnAndADragEndsIt) {
    Pointer p;
    p.pointer.mouseWheel(1, {300, 200});
    p.frame();
    p.frame();
    p.pointer.mouseWheel(1, {300, 200});
    // The second notch arrives after one Began frame and one moving frame. It adds its travel to
    // the pinch under way and gives it a full run of frames again, so the last entry is the gap
    // for two notches, with both fingers still down.
    const std::vector<float> gaps = pinchGaps(p, PointerEmulation::kWheelPinchFrames);
    EXPECT_NEAR(gaps.back(), 2 * (PointerEmulation::kWheelPinchHalfGap + 2 * PointerEmulation::kWheelPinchTravel), 1e-3f);

    // A press while the pinch plays lifts its fingers; the drag's touch
    // starts on the next frame as the first touch.
    Pointer q;
    q.pointer.mouseWheel(1, {300, 200});
    q.frame();
    // The pinch holds both finger ids when the press comes. The drag therefore waits for the frame
    // in which they end, and can then begin as finger 0 without the two gestures mixing.
    q.pointer.mouseButton(0, true, {100, 100}, false);
    q.frame();
    ASSERT_EQ(q.input.touchCount(), 2);
    EXPECT_EQ(q.input.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(q.input.touch(1).phase, TouchPhase::Ended);
    q.frame();
    ASSERT_EQ(q.input.touchCount(), 1);
    EXPECT_EQ(q.input.touch(0).fingerId, 0);
    EXPECT_EQ(q.input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(q.input.touch(0).position, Vector2(100, 100));

    // The wheel during a drag only scrolls.
    q.pointer.mouseWheel(1, {100, 100});
    // Two frames are run so that a pinch starting one frame late would show up too.
    q.frame();
    q.frame();
    EXPECT_EQ(q.input.touchCount(), 1);
}

TEST(PointerEmulation, RealFingersTakeTheFreeIds) {
    Pointer p;
    p.pointer.mouseButton(0, true, {10, 10}, false);
    // 77 and 78 are the device's own finger numbers. The input sees the lowest ids not in use
    // instead: the mouse holds 0, so these become 1 and 2.
    p.pointer.fingerDown(77, {500, 500});
    p.pointer.fingerDown(78, {600, 500});
    p.pointer.fingerDown(77, {501, 501});  // already down: ignored
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 3);
    EXPECT_EQ(p.touch(0)->position, Vector2(10, 10));
    EXPECT_EQ(p.touch(1)->position, Vector2(500, 500));
    EXPECT_EQ(p.touch(2)->position, Vector2(600, 500));
    // The mouse's touch says it is the mouse's; the fingers are fingers.
    EXPECT_EQ(p.touch(0)->source, engine::TouchSource::Mouse);
    EXPECT_EQ(p.touch(1)->source, engine::TouchSource::Finger);
    EXPECT_EQ(p.touch(2)->source, engine::TouchSource::Finger);

    p.pointer.fingerMove(78, {620, 480});
    p.pointer.fingerUp(77, {505, 505});
    p.frame();
    EXPECT_EQ(p.touch(2)->deltaPosition, Vector2(20, -20));
    EXPECT_EQ(p.touch(1)->phase, TouchPhase::Ended);
    // The lifted finger still holds id 1 during its Ended frame; this frame clears it, so that the
    // next finger can have it.
    p.frame();
    // The freed id goes to the next finger.
    p.pointer.fingerDown(79, {0, 0});
    p.frame();
    ASSERT_NE(p.touch(1), nullptr);
    EXPECT_EQ(p.touch(1)->position, Vector2(0, 0));
}

TEST(PointerEmulation, FocusLossCancelsEveryTouchAndLetsTheButtonsGo) {
    Pointer p;
    // Pressed with Ctrl, the mouse takes two touches, which with the one real finger makes the
    // three counted below.
    p.pointer.mouseButton(0, true, {10, 10}, true);
    p.pointer.mouseButton(1, true, {10, 10}, false);
    p.pointer.fingerDown(5, {100, 100});
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 3);
    p.pointer.cancelAll();
    p.frame();
    for (const auto& t : p.input.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    // No release event was sent for either button; cancelAll alone has to let them go, or they
    // would stay held after the window lost focus.
    EXPECT_FALSE(p.input.getMouseButton(0));
    EXPECT_FALSE(p.input.getMouseButton(1));
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
    // A release arriving later changes nothing.
    p.pointer.mouseButton(0, false, {10, 10}, false);
    // The cancelled press is already forgotten, so its late release has no touch to end and must
    // not bring one back.
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
}

}  // namespace
