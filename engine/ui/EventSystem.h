#pragma once
// The interface event system: which graphics lie under a screen point, and
// clicks on buttons and toggles.

namespace engine {

class Engine;

class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    // Called by the engine once a frame, after the pending starts and before
    // the updates: dispatches presses, releases and clicks.
    void processInput();

private:
    Engine& engine_;
};

}  // namespace engine
