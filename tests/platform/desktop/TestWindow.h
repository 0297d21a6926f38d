#pragma once
// A real window for a test: the given size, exact frames, no sound. Null,
// with the reason in `error`, when no window can be opened.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/desktop/DesktopApp.h"

namespace desktoptest {

inline std::unique_ptr<desktop::DesktopApp> openTestWindow(engine::Engine& e, int width, int height,
                                                           std::string& error) {
    desktop::DesktopOptions o;
    o.window.width = width;
    o.window.height = height;
    o.fixedStep = true;
    o.sound = false;
    auto app = std::make_unique<desktop::DesktopApp>(e, o);
    bool noDisplay = false;
    if (!app->open(error, noDisplay)) return nullptr;
    return app;
}

}  // namespace desktoptest
