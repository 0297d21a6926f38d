#pragma once
// Plays an input script (the format zarbo-sim reads, see
// platform/headless/Script.h) into a running game window: before each frame
// the events of that frame go in through the same layer as the real devices
// (PointerEmulation), so a scripted mouse does in the window what a player's
// mouse does: a left drag is a finger, Ctrl with the left button pinches,
// the wheel plays a pinch under the pointer. Scripted fingers are fingers on
// the touch screen. Keys, pause and focus go to the engine as zarbo-sim feeds
// them, and a lost focus lets go of every touch as the window's does.

#include <cstddef>
#include <optional>

#include "engine/core/Engine.h"
#include "platform/desktop/PointerEmulation.h"
#include "platform/headless/Script.h"

namespace desktop {

class ScriptFeeder {
public:
    ScriptFeeder() = default;
    // `asQueued`: the events are what reached the engine (a recording of a
    // game played), so they go to it as they stand, past the pointer layer.
    explicit ScriptFeeder(headless::Script script, bool asQueued = false)
        : script_(std::move(script)), asQueued_(asQueued) {}

    // Feeds the events of frame `frame` (counting from 1) and any earlier
    // ones not fed yet, pointer events through `pointer`.
    void feed(engine::Engine& engine, PointerEmulation& pointer, int frame);
    std::size_t eventsLeft() const { return script_.events.size() - next_; }
    int lastFrame() const { return script_.lastFrame(); }

private:
    void apply(engine::Engine& engine, PointerEmulation& pointer, const headless::ScriptEvent& e);

    headless::Script script_;
    std::size_t next_ = 0;
    headless::ScriptFingers fingers_{};  // last place of each finger, for an "up" without one
    // Where the scripted mouse last was (the wheel pinches there); before any
    // mouse event, the middle of the screen.
    std::optional<engine::Vector2> mouse_;
    bool leftControl_ = false, rightControl_ = false;
    bool asQueued_ = false;
};

}  // namespace desktop
