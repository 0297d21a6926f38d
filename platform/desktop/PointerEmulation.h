#pragma once
// Desktop players have one pointer and no second finger, while the game's
// rules are written for touch screens. This turns the mouse (and real touch
// fingers, when the screen has them) into the engine's touches:
//
// - the left button drives a touch, so the one-finger rules (drag to pan, tap)
//   work with a mouse;
// - Ctrl with the left button held gives two fingers mirrored about the press
//   point, a pinch that opens as the pointer moves away from where it pressed;
// - each wheel notch plays a short pinch of two fingers under the pointer:
//   spreading for a notch up, closing for a notch down;
// - real fingers become touches of their own.
//
// The touches the mouse makes say so (engine::TouchSource::Mouse); real
// fingers' touches are fingers.
//
// The raw mouse (position, three buttons, wheel) goes to the engine as well.
// Touch ids are the lowest free ones, so the first touch is 0 unless a real
// finger holds it. Positions are engine screen pixels (origin bottom left).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Types.h"

namespace desktop {

class PointerEmulation {
public:
    // Half the distance between the fingers when a wheel pinch starts.
    static constexpr float kWheelPinchHalfGap = 100.0f;
    // How far each finger travels for one wheel notch.
    static constexpr float kWheelPinchTravel = 20.0f;
    // Frames over which a wheel pinch moves, before its fingers come up.
    static constexpr int kWheelPinchFrames = 4;

    explicit PointerEmulation(engine::Input& input) : input_(input) {}

    void mouseMove(engine::Vector2 position);
    // `ctrl` is whether a Control key is held at the press.
    void mouseButton(int button, bool down, engine::Vector2 position, bool ctrl);
    // Notches: above 0 away from the player (spread), below 0 towards.
    void mouseWheel(float notches, engine::Vector2 position);

    // Real fingers; `finger` is the device's id for the finger.
    void fingerDown(std::int64_t finger, engine::Vector2 position);
    void fingerMove(std::int64_t finger, engine::Vector2 position);
    void fingerUp(std::int64_t finger, engine::Vector2 position);
    // The finger's touch is cancelled (it lifts without a release).
    void fingerCancel(std::int64_t finger);

    // The window lost focus: every touch in progress is cancelled and the
    // mouse buttons are let go (their release may never arrive).
    void cancelAll();

    // Once before every engine frame: moves a wheel pinch on by one step.
    void beginFrame();

    // A mouse gesture (drag, two-finger drag or wheel pinch) is in progress.
    bool mouseTouching() const { return !mouseFingers_.empty(); }
    bool wheelPinching() const { return pinch_.has_value(); }

private:
    struct RealFinger {
        std::int64_t device;
        int id;
    };
    struct MouseFinger {
        int id;
        engine::Vector2 position;
    };
    struct WheelPinch {
        engine::Vector2 centre;
        float halfGap;        // now
        float targetHalfGap;  // where the moves lead
        int stepsLeft;        // moves still to make before the fingers lift
        bool down = false;    // the fingers were put down
    };

    int freeId() const;
    void endWheelPinch();
    void endMouseGesture(engine::Vector2 position);

    engine::Input& input_;
    std::vector<RealFinger> real_;
    // The fingers the left button drives: one, or two for a Ctrl drag.
    std::vector<MouseFinger> mouseFingers_;
    engine::Vector2 pressPoint_{0};
    bool leftHeld_ = false;
    bool buttonsHeld_[engine::Input::kMouseButtons]{};
    std::optional<WheelPinch> pinch_;
    std::vector<int> pinchIds_;
};

}  // namespace desktop
