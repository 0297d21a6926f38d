#pragma once
// A real window for a test: the given size, exact frames, no sound. Null,
// with the reason in `error`, when no window can be opened.

#include <gtest/gtest.h>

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

// A test with a real window of 640 × 360 pixels, stepping exact frames,
// without sound.
class WindowTest : public ::testing::Test {
public:
    static constexpr int kWidth = 640, kHeight = 360;
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        std::string error;
        app_ = openTestWindow(*engine_, kWidth, kHeight, error);
        ASSERT_TRUE(app_) << error;
    }
    void TearDown() override {
        app_.reset();
        engine_.reset();
    }

protected:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<desktop::DesktopApp> app_;
};

}  // namespace desktoptest
