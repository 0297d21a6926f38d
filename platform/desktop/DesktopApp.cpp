/*
 * Runs the game in a desktop window: open() creates the window, renderer and sound, and run()
 * repeats frame() until something ends it. A frame handles window events, picks a time step, feeds
 * input, steps the engine, takes screenshots, swaps the buffers and waits for the target rate.
 * Drawing happens inside the engine's step through a hook registered by open(). The frame counter
 * ties these together, numbering scripted input, screenshots and the frame limit from 1.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <thread>

#include "platform/desktop/Keys.h"

namespace desktop {

// The engine is held by reference and its input is passed to the pointer handler, so it must
// outlive this object.
DesktopApp::DesktopApp(engine::Engine& engine, DesktopOptions options)
    : engine_(engine), options_(std::move(options)), pointer_(engine.input()) {}

// The engine keeps the render hook after this object is gone; clearing the shared flag makes the
// hook return before it touches freed members.
DesktopApp::~DesktopApp() {
    *alive_ = false;
    // The audio thread stops before anything it reads goes; the renderer's GL
    // objects go while the context still exists.
    audio_.close();
    renderer_.reset();
    window_.reset();
}

// On failure whatever was created is released again, and noDisplay tells a missing display apart
// from other errors.
bool DesktopApp::open(std::string& error, bool& noDisplay) {
    noDisplay = false;
    Window::Failure failure = Window::Failure::None;
    window_ = Window::open(options_.window, failure, error);
    if (!window_) {
        noDisplay = failure == Window::Failure::NoDisplay;
        return false;
    }
    renderer_ = std::make_unique<Renderer>(engine_.log(), options_.font);
    if (!renderer_->init(error)) {
        renderer_.reset();
        window_.reset();
        return false;
    }
    // Sets width_ and height_, which the log line below and the render hook use.
    updateScreen();
    engine_.log().log("Window: " + std::to_string(width_) + "x" + std::to_string(height_) + ", " + window_->driver() +
                      (window_->vsync() ? ", vsync" : ", no vsync"));
    // The result is ignored on purpose: without a device the game carries on silently.
    if (options_.sound) audio_.open(engine_);

    // Drawing is the last part of the engine's frame.
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer covers a destroyed app and the flag one being destroyed. Testing the
    // pointer first keeps the hook from reading members of a dead object.
    engine_.addRenderHook([this, alive](engine::Engine& e) {
        const auto live = alive.lock();
        if (!live || !*live || !renderer_) return;
        // A scene that has just started applied the saved options again.
        if (options_.automaticQuality && e.display().automaticQuality) quality_.limit(e.display());
        renderer_->render(e, width_, height_);
    });
    return true;
}

// Uses the drawable size in pixels, which on high-density displays can exceed the window size. The
// minimum of 1 keeps later divisions by the size valid.
void DesktopApp::updateScreen() {
    window_->drawableSize(width_, height_);
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    engine::Screen& screen = engine_.screen();
    screen.setSize(width_, height_);
    screen.setFullScreen(window_->fullscreen());
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_->sdl());
    // When the display or its density is unknown, the screen keeps the value it had.
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) screen.setDpi(dpi);
}

// Turns window coordinates, with y down, into drawable pixels with y up. In an 800x600 window with
// a 1600x1200 drawable, (100, 50) becomes (201, 1099).
engine::Vector2 DesktopApp::toScreen(float x, float y) const {
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    const float sx = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f;
    // The middle of the pixel, with y up from the bottom.
    return {(x + 0.5f) * sx, static_cast<float>(height_) - (y + 0.5f) * sy};
}

void DesktopApp::quitFromWindow(const char* why) {
    // One click on the close button can bring both a window close and a quit event; the second
    // must not log or pause again.
    if (quit_) return;
    engine_.log().log(std::string("Window: ") + why + " after frame " + std::to_string(frames_) + "; quitting");
    // The game saves when it hears of the pause.
    if (!engine_.application().isPaused()) engine_.sendApplicationPause(true);
    quit_ = true;
}

void DesktopApp::setMinimised(bool minimised) {
    // Several window events mean "visible again"; passing on real changes alone keeps pause and
    // resume messages paired.
    if (minimised == minimised_) return;
    minimised_ = minimised;
    audio_.setPaused(minimised);
    engine_.sendApplicationPause(minimised);
}

void DesktopApp::handle(const SDL_Event& e) {
    engine::Input& input = engine_.input();
    // During a replay, device input is dropped so that it cannot disturb the scripted input.
    // Closing, resizing and Escape still work.
    if (!options_.realInput) {
        const bool closing = e.type == SDL_QUIT ||
                             (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
        const bool sizing = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        if (closing) quitFromWindow("closed");
        if (sizing) updateScreen();
        if (closing || e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_ESCAPE) return;
        // Escape ends a replay in the window.
        quitFromWindow("Escape pressed during the replay");
        return;
    }
    switch (e.type) {
        case SDL_QUIT: quitFromWindow("closed"); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != window_->id()) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quitFromWindow("closed"); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateScreen(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) {
                        focused_ = true;
                        engine_.sendApplicationFocus(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused_) {
                        focused_ = false;
                        // Buttons and fingers held now may never be let go here.
                        pointer_.cancelAll();
                        engine_.sendApplicationFocus(false);
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: setMinimised(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: setMinimised(false); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // The system repeats a held key; passing those on would look like new presses.
            if (down && e.key.repeat) break;
            if (down && e.key.keysym.sym == SDLK_F11) {
                window_->setFullscreen(!window_->fullscreen());
                updateScreen();
            }
            const engine::KeyCode k = keyFromSdl(e.key.keysym.sym);
            if (k != engine::KeyCode::None) input.key(k, down);
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events. Finger events are handled separately, so
            // accepting these would count a touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger's echo
            pointer_.mouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Buttons are numbered 0 left, 1 right and 2 middle; others are ignored.
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) break;
            const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            pointer_.mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                 toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), ctrl);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // With natural scrolling SDL reports the opposite sign, so it is turned back to the
            // physical direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            pointer_.mouseWheel(notches, toScreen(static_cast<float>(x), static_cast<float>(y)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window with y down: (0.25, 0.25) on
            // 800x600 becomes (200, 450).
            const engine::Vector2 p{e.tfinger.x * static_cast<float>(width_),
                                    static_cast<float>(height_) - e.tfinger.y * static_cast<float>(height_)};
            if (e.type == SDL_FINGERDOWN) pointer_.fingerDown(e.tfinger.fingerId, p);
            if (e.type == SDL_FINGERMOTION) pointer_.fingerMove(e.tfinger.fingerId, p);
            if (e.type == SDL_FINGERUP) pointer_.fingerUp(e.tfinger.fingerId, p);
            break;
        }
        default: break;
    }
}

// Returns false when the loop should end. Quitting through the window ends it before another
// engine step, while a quit requested by the game still gets its screenshots and swap.
bool DesktopApp::frame() {
    using Clock = std::chrono::steady_clock;
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) handle(e);
    if (quit_) return false;
    if (minimised_) {
        // A minimised game waits, as a phone game does in the background.
        if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        // Moving the clock on keeps the minimised time out of the next frame's step.
        last_ = Clock::now();
        return !quit_;
    }

    const Clock::time_point now = Clock::now();
    const int fps = engine_.application().targetFrameRate();
    const double period = fps > 0 ? 1.0 / fps : 1.0 / 60.0;
    // The first frame has no predecessor to measure from, so it takes one nominal period; its
    // recorded length of 0 keeps it from being judged for quality.
    double seconds = frames_ == 0 ? period : std::chrono::duration<double>(now - last_).count();
    lastFrameSeconds_ = frames_ == 0 ? 0.0 : seconds;
    last_ = now;
    if (options_.fixedStep) seconds = period;
    // Only frames in real time say how fast this machine is: a fixed step
    // (tests, scripted runs) says nothing.
    if (engine_.sceneManager().loadCount() != scenesLoaded_) {
        // A changed load count restarts the settling time before this frame is judged, so a
        // scene's slow first frames do not lower the quality.
        scenesLoaded_ = engine_.sceneManager().loadCount();
        quality_.sceneLoaded();
    }
    if (!options_.fixedStep && options_.automaticQuality && engine_.display().automaticQuality &&
        lastFrameSeconds_ > 0)
        if (const auto step = quality_.observe(lastFrameSeconds_, period, engine_.display())) {
            engine_.log().log(AutoQuality::message(*step));
            // Applied before the step, so the frame about to be drawn already uses the lower
            // level.
            quality_.limit(engine_.display());
        }

    pointer_.beginFrame();
    // The counter rises after the step, so the frame now starting is number frames_ + 1.
    feeder_.feed(engine_, pointer_, frames_ + 1);
    float stepSeconds = static_cast<float>(seconds);
    if (watcher_) watcher_->beforeStep(stepSeconds);
    engine_.step(stepSeconds);
    ++frames_;
    if (watcher_) watcher_->afterStep();

    bool more = !engine_.application().quitRequested();
    // Pixels are read before the swap, because the back buffer's contents are undefined
    // afterwards.
    if (captureNext_) {
        captured_ = renderer_->readPixels(width_, height_);
        captureNext_ = false;
    }
    for (const ScreenshotRequest& shot : options_.screenshots) {
        if (shot.frame != frames_) continue;
        const PixelImage image = renderer_->readPixels(width_, height_);
        if (writePng(shot.file, image)) {
            engine_.log().log("Screenshot: frame " + std::to_string(frames_) + " written to " + shot.file);
        } else {
            engine_.log().error("Screenshot: cannot write " + shot.file);
            screenshotFailed_ = true;
        }
    }
    // A limit of 0 or less means the game runs until it is closed or asks to quit.
    if (options_.frames > 0 && frames_ >= options_.frames) more = false;
    window_->swap();

    // Keep the target rate when the swap does not wait for the display; the
    // last frame waits for nothing.
    if (more && fps > 0 && !(options_.fixedStep && options_.unpaced)) {
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const Clock::time_point after = Clock::now();
        // Counting from the previous deadline evens out small delays: with a 20 ms step, a
        // deadline of 100 and the time now 115, the next is 120 and the wait 5 ms. After a stall
        // until 500 it becomes 480, not 120, so the game does not rush through a backlog of
        // frames.
        deadline_ = frames_ == 1 ? after + step : std::max(deadline_ + step, after - step);
        if (deadline_ > after) std::this_thread::sleep_until(deadline_);
    }
    return more;
}

// The result is an exit code: 1 when a requested screenshot was not reached or could not be
// written, otherwise 0.
int DesktopApp::run() {
    while (frame()) {
    }
    bool missed = false;
    for (const ScreenshotRequest& shot : options_.screenshots) {
        // Frames up to the last one had their turn in frame(); a write failure there is remembered
        // in screenshotFailed_.
        if (shot.frame <= frames_) continue;
        engine_.log().error("Screenshot: the game ended after frame " + std::to_string(frames_) + ", before frame " +
                            std::to_string(shot.frame) + " (" + shot.file + ")");
        missed = true;
    }
    if (missed) return 1;
    return screenshotFailed_ ? 1 : 0;
}

}  // namespace desktop
