/*
 * Plays scripted input into the engine frame by frame. feed() takes the due events in order and
 * hands each to apply(), which either queues it on the engine as recorded or sends touches and
 * mouse events through the pointer layer and the rest to the engine. The last finger and mouse
 * places and the held Ctrl keys carry over between events, since later ones depend on them.
 */
#include "platform/desktop/ScriptFeeder.h"

#include <algorithm>

namespace desktop {

using headless::ScriptAction;

void ScriptFeeder::feed(engine::Engine& engine, PointerEmulation& pointer, int frame) {
    // Stops at the first event of a later frame, so the events must stand in frame order. Events
    // of skipped frames are caught up here: a call for frame 5 after one for frame 3 also plays
    // frame 4.
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame)
        apply(engine, pointer, script_.events[next_++]);
}

void ScriptFeeder::apply(engine::Engine& engine, PointerEmulation& pointer, const headless::ScriptEvent& e) {
    if (asQueued_) {
        headless::applyScriptEvent(engine, e, fingers_);
        return;
    }
    // The number indexes fingers_, so a finger of 12 becomes 9 and a negative one 0.
    const int finger = std::clamp(e.finger, 0, 9);
    engine::Vector2& fingerAt = fingers_[static_cast<std::size_t>(finger)];
    const auto mouseAt = [&] {
        if (!mouse_) {
            const engine::Screen& s = engine.screen();
            mouse_ = engine::Vector2(static_cast<float>(s.width()) / 2.0f, static_cast<float>(s.height()) / 2.0f);
        }
        return *mouse_;
    };
    switch (e.action) {
        case ScriptAction::TouchDown:
            fingerAt = e.position;
            pointer.fingerDown(finger, e.position);
            break;
        case ScriptAction::TouchMove:
            fingerAt = e.position;
            pointer.fingerMove(finger, e.position);
            break;
        case ScriptAction::TouchUp:
            if (e.hasPosition) fingerAt = e.position;
            pointer.fingerUp(finger, fingerAt);
            break;
        case ScriptAction::TouchCancel: pointer.fingerCancel(finger); break;
        case ScriptAction::MouseDown:
        case ScriptAction::MouseUp:
            mouse_ = e.position;
            pointer.mouseButton(e.button, e.action == ScriptAction::MouseDown, e.position,
                                leftControl_ || rightControl_);
            break;
        case ScriptAction::MouseMove:
            mouse_ = e.position;
            pointer.mouseMove(e.position);
            break;
        case ScriptAction::Scroll: pointer.mouseWheel(e.amount, mouseAt()); break;
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp: {
            const bool down = e.action == ScriptAction::KeyDown;
            // Mouse buttons read these flags, so a Ctrl press must come before the click it
            // changes.
            if (e.key == engine::KeyCode::LeftControl) leftControl_ = down;
            if (e.key == engine::KeyCode::RightControl) rightControl_ = down;
            headless::applyScriptEvent(engine, e, fingers_);
            break;
        }
        case ScriptAction::Unfocus:
            // As the window does when it loses focus.
            pointer.cancelAll();
            headless::applyScriptEvent(engine, e, fingers_);
            break;
        case ScriptAction::Pause:
        case ScriptAction::Resume:
        case ScriptAction::Focus: headless::applyScriptEvent(engine, e, fingers_); break;
    }
}

}  // namespace desktop
