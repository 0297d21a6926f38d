#pragma once
// The whole picture of a frame: the cameras' 3D scene, then every canvas on
// top, into the window's default framebuffer. Needs the GL context current
// from init to destruction.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/GpuCache.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"

namespace desktop {

struct FrameStats {
    SceneStats scene;
    UiStats ui;
    double cpuMilliseconds = 0;  // time spent issuing the frame's drawing
};

class Renderer {
public:
    // `fontSetting`: the ui.font setting (a font file or a family; empty for
    // fontconfig's sans-serif).
    Renderer(engine::Log& log, const std::string& fontSetting);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False (with the reason) when the shaders are refused.
    bool init(std::string& error);
    void render(engine::Engine& engine, int width, int height);
    // The default framebuffer's pixels as drawn so far (opaque).
    PixelImage readPixels(int width, int height) const;

    SceneRenderer& scene() { return scene_; }
    FontLibrary& fonts() { return fonts_; }
    GpuCache& cache() { return *cache_; }
    const FrameStats& stats() const { return stats_; }

private:
    FontLibrary fonts_;
    std::unique_ptr<GpuCache> cache_;
    SceneRenderer scene_;
    UiRenderer ui_;
    FrameStats stats_;
};

}  // namespace desktop
