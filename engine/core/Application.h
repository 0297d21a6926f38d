#pragma once
// What the game knows of the application it runs in, and of the screen.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/SystemClock.h"

namespace engine {

class Application {
public:
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    void setPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }
    const std::string& version() const { return version_; }
    void setVersion(std::string v) { version_ = std::move(v); }
    // Frames per second the back end aims at (60 by default).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool isFocused() const { return focused_; }
    bool isPaused() const { return paused_; }
    bool quitRequested() const { return quitRequested_; }
    void quit() { quitRequested_ = true; }
    // Opens an address in the system browser, through the handler the
    // platform installed; false when no handler took it.
    bool openURL(const std::string& url) const { return urlOpener_ ? urlOpener_(url) : false; }
    void setUrlOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }
    // The machine's calendar clock (the system's, unless one was set).
    const SystemClock& systemClock() const { return *systemClock_; }
    // The same, for holders that may outlive a change of clock.
    std::shared_ptr<const SystemClock> sharedSystemClock() const { return systemClock_; }
    void setSystemClock(std::shared_ptr<const SystemClock> clock) {
        systemClock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }

private:
    friend class Engine;
    std::string persistentDataPath_ = ".";
    std::string version_ = "0.1.0";
    int targetFrameRate_ = 60;
    bool focused_ = true;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::function<bool(const std::string&)> urlOpener_;
    std::shared_ptr<const SystemClock> systemClock_ = std::make_shared<SystemClock>();
};

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    bool fullScreen() const { return fullScreen_; }
    // Set by the back end when the window or the display changes.
    void setSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    void setDpi(float d) { dpi_ = d; }
    void setFullScreen(bool f) { fullScreen_ = f; }

private:
    int width_ = 1280;
    int height_ = 720;
    float dpi_ = 96;
    bool fullScreen_ = false;
};

}  // namespace engine
