#pragma once
// Plays an input script (the format zarbo-sim reads, see
// platform/headless/Script.h) into a running engine: before each frame the
// events of that frame go to the engine exactly as zarbo-sim feeds them, so a
// script drives the window the same way it drives a headless run.

#include <cstddef>

#include "engine/core/Engine.h"
#include "platform/headless/Script.h"

namespace desktop {

class ScriptFeeder {
public:
    ScriptFeeder() = default;
    explicit ScriptFeeder(headless::Script script) : script_(std::move(script)) {}

    // Feeds the events of frame `frame` (counting from 1) and any earlier
    // ones not fed yet.
    void feed(engine::Engine& engine, int frame);
    std::size_t eventsLeft() const { return script_.events.size() - next_; }
    int lastFrame() const { return script_.lastFrame(); }

private:
    void apply(engine::Engine& engine, const headless::ScriptEvent& e);

    headless::Script script_;
    std::size_t next_ = 0;
    engine::Vector2 fingers_[10]{};  // last place of each finger, for an "up" without one
};

}  // namespace desktop
