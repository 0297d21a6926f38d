/*
 * Collects raw events in a queue and once a frame plays them into the state that the game reads.
 * The back end functions only append, so nothing the game sees changes until beginFrame runs.
 * beginFrame clears last frame's one-frame flags, applies events in order until one has to wait
 * for the next frame, then rebuilds the touch list from the fingers and derives the mouse buttons
 * from the real mouse and the first touch together. The getters read that result and stay the same
 * until the next beginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    // Reached only by a value outside the enum.
    return "?";
}

void Input::queue(const Event& e) {
    queue_.push_back(e);
    // The watcher sees the event when it is queued, which may be frames before it is applied.
    if (watcher_) watcher_(e);
}

void Input::touchDown(int id, Vector2 p, TouchSource source) { queue({EventKind::TouchDown, id, p, false, 0.0f, source}); }
void Input::touchMove(int id, Vector2 p) { queue({EventKind::TouchMove, id, p}); }
void Input::touchUp(int id, Vector2 p) { queue({EventKind::TouchUp, id, p}); }
void Input::touchCancel(int id) { queue({EventKind::TouchCancel, id}); }
void Input::mouseMove(Vector2 p) { queue({EventKind::MouseMove, 0, p}); }
void Input::mouseButton(int button, bool down) {
    // beginFrame uses the button number as an array index without checking it, so a number out of
    // range has to be dropped here.
    if (button >= 0 && button < kMouseButtons) queue({EventKind::MouseButton, button, {}, down});
}
void Input::mouseWheel(float delta) { queue({EventKind::Wheel, 0, {}, false, delta}); }
void Input::key(KeyCode k, bool down) {
    const int i = static_cast<int>(k);
    // Drops None (0) as well as codes that don't fit the arrays, so getKey(None) stays false.
    if (i > 0 && i < kKeys) queue({EventKind::Key, i, {}, down});
}

const Touch& Input::touch(int index) const {
    static const Touch none{};
    // An index out of range gives a default touch, with finger 0 and phase Began, so callers
    // should go by touchCount.
    return index >= 0 && index < touchCount() ? touches_[static_cast<std::size_t>(index)] : none;
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouseHeld_[static_cast<std::size_t>(b)]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mouseDown_[static_cast<std::size_t>(b)]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouseUp_[static_cast<std::size_t>(b)]; }
// The modulo keeps a code out of range from reading past the array.
bool Input::getKey(KeyCode k) const { return keyHeld_[static_cast<std::size_t>(k) % kKeys]; }
bool Input::getKeyDown(KeyCode k) const { return keyDown_[static_cast<std::size_t>(k) % kKeys]; }
bool Input::getKeyUp(KeyCode k) const { return keyUp_[static_cast<std::size_t>(k) % kKeys]; }

// Must run once per frame, before the game reads input: each call ends the "down" and "up" flags
// of the one before.
void Input::beginFrame() {
    // Fingers that ended last frame are gone; the rest start as stationary.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ending; }),
                   fingers_.end());
    for (auto& f : fingers_) {
        // The movement of this frame is measured from here.
        f.lastFramePosition = f.position;
        f.phase = TouchPhase::Stationary;
    }
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    scroll_ = 0;

    // These mark what has already changed in this frame. A press and release of button 0 queued
    // together show the press now, and the release waits for the next call.
    std::array<bool, kMouseButtons> buttonChanged{};
    std::array<bool, kKeys> keyChanged{};
    std::vector<int> fingersChanged;  // fingers that began or ended this frame
    auto findFinger = [&](int id) {
        return std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    };

    // Apply events in order; stop at the first one that would change a
    // finger, button or key a second time this frame, and keep the rest.
    while (!queue_.empty()) {
        // Copied, because pop_front below destroys the original.
        const Event e = queue_.front();
        bool conflict = false;
        switch (e.kind) {
            case EventKind::TouchDown:
            case EventKind::TouchUp:
            case EventKind::TouchCancel:
                // Began and ended share one list, so a lift waits if the finger went down this
                // frame, and a new touch with the same id waits if the old one has just lifted.
                conflict = std::find(fingersChanged.begin(), fingersChanged.end(), e.id) != fingersChanged.end();
                break;
            case EventKind::TouchMove: {
                auto it = findFinger(e.id);
                // A move for a finger that has lifted may belong to its next touch, so it waits
                // until the old one is gone.
                conflict = it != fingers_.end() && it->ending;
                break;
            }
            case EventKind::MouseButton: conflict = buttonChanged[static_cast<std::size_t>(e.id)]; break;
            case EventKind::Key: conflict = keyChanged[static_cast<std::size_t>(e.id)]; break;
            default: break;
        }
        // Stops instead of skipping: everything behind the waiting event waits too, which keeps
        // the order in which things happened.
        if (conflict) break;
        queue_.pop_front();

        switch (e.kind) {
            case EventKind::TouchDown: {
                auto it = findFinger(e.id);
                // The finger keeps its first source and position.
                if (it != fingers_.end()) break;  // already down: ignore
                fingers_.push_back({e.id, e.position, e.position, TouchPhase::Began, e.source});
                fingersChanged.push_back(e.id);
                break;
            }
            case EventKind::TouchMove: {
                auto it = findFinger(e.id);
                // A move without a finger down, such as a mouse pointer merely passing over, makes
                // no touch.
                if (it == fingers_.end()) break;
                it->position = e.position;
                // Only a stationary finger turns to Moved. One that began this frame stays Began,
                // though its position and delta do take in the move.
                if (it->phase == TouchPhase::Stationary && it->position != it->lastFramePosition)
                    it->phase = TouchPhase::Moved;
                break;
            }
            case EventKind::TouchUp:
            case EventKind::TouchCancel: {
                auto it = findFinger(e.id);
                if (it == fingers_.end()) break;
                // A cancel carries no position, so the finger ends where it was last seen.
                if (e.kind == EventKind::TouchUp) it->position = e.position;
                it->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                it->ending = true;
                fingersChanged.push_back(e.id);
                break;
            }
            case EventKind::MouseMove: mousePosition_ = e.position; break;
            case EventKind::MouseButton: {
                const auto b = static_cast<std::size_t>(e.id);
                // A repeated press or release changes nothing and raises no flag.
                if (realMouse_[b] == e.down) break;
                realMouse_[b] = e.down;
                buttonChanged[b] = true;
                break;
            }
            // Several wheel events in one frame add up.
            case EventKind::Wheel: scroll_ += e.amount; break;
            case EventKind::Key: {
                const auto k = static_cast<std::size_t>(e.id);
                if (keyHeld_[k] == e.down) break;
                keyHeld_[k] = e.down;
                (e.down ? keyDown_ : keyUp_)[k] = true;
                keyChanged[k] = true;
                break;
            }
        }
    }

    // Fingers keep the order in which they went down, so touches_[0] is the one that has been
    // listed longest.
    touches_.clear();
    for (const auto& f : fingers_)
        touches_.push_back({f.id, f.position, f.position - f.lastFramePosition, f.phase, f.source});

    // The first touch drives mouse button 0 and the mouse position.
    if (!touches_.empty()) mousePosition_ = touches_[0].position;
    const bool touchPressed = !touches_.empty() && touches_[0].phase != TouchPhase::Ended &&
                              touches_[0].phase != TouchPhase::Canceled;
    for (std::size_t b = 0; b < static_cast<std::size_t>(kMouseButtons); ++b) {
        const bool before = mouseHeld_[b];
        // Real mouse and touch are joined before comparing with the last frame, so a touch that
        // starts while button 0 is held gives no second press, and the release comes when both
        // have let go.
        const bool now = realMouse_[b] || (b == 0 && touchPressed);
        mouseHeld_[b] = now;
        if (now && !before) mouseDown_[b] = true;
        if (!now && before) mouseUp_[b] = true;
    }
}

}  // namespace engine
