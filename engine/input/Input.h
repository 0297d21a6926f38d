#pragma once
// Touches, mouse and keys as the game sees them in one frame. Back ends queue
// raw events at any time; the engine turns them into this frame's state at the
// start of the frame. Screen positions are pixels, origin bottom left, y up.
//
// A press and a release that arrive in the same frame are shown on two
// frames, so that "went down" and "came up" are each true on exactly one
// frame. As on phones, the first touch also drives mouse button 0 and the
// mouse position.
//
// Every touch says what made it: a finger on the screen, or a mouse pointer
// that a desktop back end turns into touches. A finger covers what lies under
// it and a mouse pointer covers nothing, which the game may allow for (where
// it lays the magnifying glass).

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class TouchSource { Finger, Mouse };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    Vector2 position{0};
    Vector2 deltaPosition{0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
    TouchSource source = TouchSource::Finger;
};

enum class KeyCode {
    None, Escape, Back, Space, Return, Tab, F11, LeftControl, RightControl, A, D, S, W, Plus, Minus,
    UpArrow, DownArrow, LeftArrow, RightArrow, LeftShift, RightShift
};

class Input {
public:
    static constexpr int kMouseButtons = 3;

    // Back end side: queue raw events (main thread).
    // A touch keeps the source it went down with until it lifts.
    void touchDown(int fingerId, Vector2 position, TouchSource source = TouchSource::Finger);
    void touchMove(int fingerId, Vector2 position);
    void touchUp(int fingerId, Vector2 position);
    void touchCancel(int fingerId);
    void mouseMove(Vector2 position);
    void mouseButton(int button, bool down);
    void mouseWheel(float delta);
    void key(KeyCode key, bool down);

    // Engine side: builds this frame's state from the queued events.
    void beginFrame();

    // Game side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return mousePosition_; }
    float mouseScrollDelta() const { return scroll_; }
    bool getKey(KeyCode k) const;
    bool getKeyDown(KeyCode k) const;
    bool getKeyUp(KeyCode k) const;
    // The first touch, or else the left mouse button.
    bool primaryPointerHeld() const { return touchCount() > 0 || getMouseButton(0); }
    Vector2 primaryPointerPosition() const { return touchCount() > 0 ? touches_[0].position : mousePosition_; }
    // The first touch is a mouse pointer's (false with no touch).
    bool primaryTouchIsMouse() const { return touchCount() > 0 && touches_[0].source == TouchSource::Mouse; }
    bool touchSupported = true;
    bool multiTouchEnabled = true;

    // One raw event as a back end queued it.
    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Wheel, Key };
    struct Event {
        EventKind kind;
        int id = 0;  // finger, button or key
        Vector2 position{0};
        bool down = false;
        float amount = 0;
        TouchSource source = TouchSource::Finger;
    };
    // Told of every event as it is queued (a recording of the game played
    // keeps them); none when unset.
    using QueueWatcher = std::function<void(const Event&)>;
    void watchQueue(QueueWatcher watcher) { watcher_ = std::move(watcher); }

private:
    void queue(const Event& e);
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastFramePosition;
        TouchPhase phase;
        TouchSource source;
        bool ending = false;
    };
    static constexpr int kKeys = 32;

    QueueWatcher watcher_;
    std::deque<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vector2 mousePosition_{0};
    float scroll_ = 0;
    std::array<bool, kMouseButtons> realMouse_{};
    std::array<bool, kMouseButtons> mouseHeld_{};
    std::array<bool, kMouseButtons> mouseDown_{};
    std::array<bool, kMouseButtons> mouseUp_{};
    std::array<bool, kKeys> keyHeld_{};
    std::array<bool, kKeys> keyDown_{};
    std::array<bool, kKeys> keyUp_{};
};

}  // namespace engine
