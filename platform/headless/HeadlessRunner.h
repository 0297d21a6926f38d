#pragma once
// The headless back end: the game's frame loop without a window. It makes an
// engine, gives it a data folder and a screen size, loads a scene of the
// build list and steps it frame by frame at a fixed frame time, feeding
// scripted touches, clicks, keys and application pause and focus events at
// the frames the script names. Tests, benchmarks and zarbo-sim run on it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/headless/Script.h"

namespace headless {

class HeadlessRunner {
public:
    HeadlessRunner();
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    engine::Engine& engine() { return *engine_; }

    void setDataPath(const std::string& path) { engine_->application().setPersistentDataPath(path); }
    void setScreenSize(int width, int height) { engine_->screen().setSize(width, height); }
    void setSeed(std::uint64_t seed) { engine_->random().seed(seed); }
    // Seconds of every frame; must be above 0 (anything else is refused with
    // an error line, and the frame time stays). Frames longer than the
    // engine's longest frame raise that limit, so the time stays exact.
    bool setFrameTime(float seconds);
    float frameTime() const { return frameTime_; }
    // Lines of the engine's log go to standard output.
    void logToConsole();

    // Adds a scene to the build list; returns its build index.
    int addScene(std::string name, engine::SceneBuilder builder);
    // Loads a scene at once, before the next frame. `scene` is a build index
    // or a scene name; false (with an error line) when there is no such scene.
    bool loadScene(const std::string& scene);
    bool loadScene(int buildIndex);

    // The events to feed. Events before the next frame are dropped.
    void setScript(Script script);

    // Runs `frames` frames, feeding each frame's events first. Stops early
    // when the game asks to quit. Returns the frames run.
    int run(int frames);
    // One frame.
    void step();
    // One frame of `seconds`, which the engine takes as a real frame time
    // (no longer than its longest frame), as a window's frame is.
    void stepBy(float seconds);
    // Feeds the script's events up to and including `frame` without
    // stepping (what reached the game after its last frame).
    void feedThrough(int frame);
    // Frames run so far.
    int frame() const { return frame_; }
    // Events of the script not fed yet.
    std::size_t eventsLeft() const { return script_.events.size() - nextEvent_; }

private:
    void feed(const ScriptEvent& e);

    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::LogSink> console_;
    Script script_;
    std::size_t nextEvent_ = 0;
    float frameTime_ = 1.0f / 60.0f;
    int frame_ = 0;
    // Last place of each finger, for an "up" without a position.
    engine::Vector2 fingers_[10]{};
};

}  // namespace headless
