#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (functions through
// libepoxy), vsync when the driver allows it, resizable, full screen on
// request (the desktop's own resolution, so nothing changes mode).

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace desktop {

struct WindowOptions {
    std::string title = "Where's Zarbo";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for benchmarks: draw without showing
};

class Window {
public:
    enum class Failure { None, NoDisplay, NoContext };

    // Null when it cannot be opened: `failure` says whether no display could
    // be reached at all, `error` gives SDL's reason.
    static std::unique_ptr<Window> open(const WindowOptions& options, Failure& failure, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const;
    // Pixels of the framebuffer (more than the window's size on HiDPI screens).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    void swap();
    bool vsync() const { return vsync_; }
    // "renderer, version" of the GL driver.
    std::string driver() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // to go back to from full screen
};

}  // namespace desktop
