#include "platform/desktop/ScriptFeeder.h"

namespace desktop {

void ScriptFeeder::feed(engine::Engine& engine, int frame) {
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame) apply(engine, script_.events[next_++]);
}

void ScriptFeeder::apply(engine::Engine& engine, const headless::ScriptEvent& e) {
    headless::applyScriptEvent(engine, e, fingers_);
}

}  // namespace desktop
