#pragma once
// The desktop back end's frame loop: the same engine frame as the headless
// runner, with a window, the renderer, the sound device and real input
// around it. Each frame: window and input events, the input script's events
// for the frame, one engine step (which draws through a render hook), an
// optional screenshot, the swap, and the wait that keeps the engine's target
// frame rate.
//
// The window's close button (and SIGINT/SIGTERM) tells the game it is paused,
// so it saves, and ends the loop before another frame is stepped. Focus loss
// and gain reach the game as onApplicationFocus, minimising and restoring as
// onApplicationPause (the game does not step while minimised). F11 switches
// full screen; Escape reaches the game as KeyCode::Escape, its back action.
//
// A real-time window (no fixed step) with automatic quality in the display
// options watches its frame times and lowers the 3D view's quality when
// they stay too long (AutoQuality), saying so in the log.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/desktop/AudioOutput.h"
#include "platform/desktop/AutoQuality.h"
#include "platform/desktop/PointerEmulation.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/ScriptFeeder.h"
#include "platform/desktop/Window.h"

union SDL_Event;

namespace desktop {

// A PNG of one frame's picture, taken before its swap.
struct ScreenshotRequest {
    int frame = 0;
    std::string file;
};

// Told of every engine step: a recording of the game played, a replay of
// one.
class StepWatcher {
public:
    virtual ~StepWatcher() = default;
    // Before the next frame is stepped (its input is in); may change the
    // frame's length.
    virtual void beforeStep(float& seconds) = 0;
    virtual void afterStep() = 0;
};

struct DesktopOptions {
    WindowOptions window;
    // The ui.font setting: a font file or family; empty for fontconfig's
    // sans-serif.
    std::string font;
    // Pictures of chosen frames, in any order; the run fails when the game
    // ends before one of them.
    std::vector<ScreenshotRequest> screenshots;
    // Quits after this many frames (0: when the player or the game quits).
    int frames = 0;
    // Every frame advances the game by one frame at the target rate, however
    // long it took, so scripted runs and screenshots come out the same.
    bool fixedStep = false;
    // With a fixed step: the next frame starts as soon as one is drawn,
    // without waiting for the target rate. A scripted run then plays the
    // same game in less time; real input (which arrives in real time) would
    // land on other frames.
    bool unpaced = false;
    bool sound = true;
    // A window in real time lowers the quality when frames run long, if the
    // display options ask for it; a recorded or replayed game keeps its
    // quality, so that both draw the same.
    bool automaticQuality = true;
    // The player's mouse, fingers and keys, and the window's focus, reach the
    // game; a replay in the window plays only what it recorded.
    bool realInput = true;
};

class DesktopApp {
public:
    DesktopApp(engine::Engine& engine, DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window, the renderer and the sound device. False, with the
    // reason, when there is no window to be had; `noDisplay` when no display
    // could be reached at all.
    bool open(std::string& error, bool& noDisplay);
    // `asQueued`: see ScriptFeeder.
    void setScript(headless::Script script, bool asQueued = false) {
        feeder_ = ScriptFeeder(std::move(script), asQueued);
    }
    // Feeds the script's events up to `frame` without a step (the input a
    // recording holds after its last frame).
    void feedScriptThrough(int frame) { feeder_.feed(engine_, pointer_, frame); }
    void setStepWatcher(StepWatcher* watcher) { watcher_ = watcher; }

    // Runs frames until the window closes, the game quits or the frame count
    // is reached. Returns the process's exit code: 0, or 1 when the
    // screenshot could not be written.
    int run();
    // One frame; false when the loop should end.
    bool frame();

    // The next frame's picture is kept (read back before the swap).
    void captureNextFrame() { captureNext_ = true; }
    const PixelImage& capturedFrame() const { return captured_; }

    int framesRun() const { return frames_; }
    std::size_t scriptEventsLeft() const { return feeder_.eventsLeft(); }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    PointerEmulation& pointer() { return pointer_; }
    const AutoQuality& quality() const { return quality_; }
    // Seconds of the last frame, from one frame's start to the next.
    double lastFrameSeconds() const { return lastFrameSeconds_; }

private:
    void handle(const SDL_Event& e);
    void updateScreen();
    engine::Vector2 toScreen(float windowX, float windowY) const;
    void quitFromWindow(const char* why);
    void setMinimised(bool minimised);

    engine::Engine& engine_;
    DesktopOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    AudioOutput audio_;
    AutoQuality quality_;
    PointerEmulation pointer_;
    ScriptFeeder feeder_;
    StepWatcher* watcher_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int frames_ = 0;
    int scenesLoaded_ = 0;
    int width_ = 0, height_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool screenshotFailed_ = false;
    bool captureNext_ = false;
    PixelImage captured_;
    std::chrono::steady_clock::time_point last_{};
    std::chrono::steady_clock::time_point deadline_{};
    double lastFrameSeconds_ = 0;
};

}  // namespace desktop
