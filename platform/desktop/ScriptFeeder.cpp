#include "platform/desktop/ScriptFeeder.h"

#include <algorithm>

namespace desktop {

using headless::ScriptAction;

void ScriptFeeder::feed(engine::Engine& engine, int frame) {
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame) apply(engine, script_.events[next_++]);
}

void ScriptFeeder::apply(engine::Engine& engine, const headless::ScriptEvent& e) {
    engine::Input& input = engine.input();
    const auto finger = static_cast<std::size_t>(std::clamp(e.finger, 0, 9));
    switch (e.action) {
        case ScriptAction::TouchDown:
            fingers_[finger] = e.position;
            input.touchDown(e.finger, e.position);
            break;
        case ScriptAction::TouchMove:
            fingers_[finger] = e.position;
            input.touchMove(e.finger, e.position);
            break;
        case ScriptAction::TouchUp:
            if (e.hasPosition) fingers_[finger] = e.position;
            input.touchUp(e.finger, fingers_[finger]);
            break;
        case ScriptAction::TouchCancel: input.touchCancel(e.finger); break;
        case ScriptAction::MouseDown:
        case ScriptAction::MouseUp:
            input.mouseMove(e.position);
            input.mouseButton(e.button, e.action == ScriptAction::MouseDown);
            break;
        case ScriptAction::MouseMove: input.mouseMove(e.position); break;
        case ScriptAction::Scroll: input.mouseWheel(e.amount); break;
        case ScriptAction::KeyDown: input.key(e.key, true); break;
        case ScriptAction::KeyUp: input.key(e.key, false); break;
        case ScriptAction::Pause: engine.sendApplicationPause(true); break;
        case ScriptAction::Resume: engine.sendApplicationPause(false); break;
        case ScriptAction::Focus: engine.sendApplicationFocus(true); break;
        case ScriptAction::Unfocus: engine.sendApplicationFocus(false); break;
    }
}

}  // namespace desktop
