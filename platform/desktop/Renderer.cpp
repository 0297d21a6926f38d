/*
 * Draws a frame by running the scene renderer and then the interface renderer over one shared GPU
 * cache, and collects their statistics. init() must have succeeded first, because it creates the
 * cache that render() and cache() dereference.
 */
#include "platform/desktop/Renderer.h"

#include <chrono>

namespace desktop {

Renderer::Renderer(engine::Log& log, const std::string& fontSetting) : fonts_(log, fontSetting), ui_(fonts_) {}

Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
    cache_ = std::make_unique<GpuCache>();
    if (!scene_.init(error)) {
        error = "the 3D shaders were refused: " + error;
        return false;
    }
    if (!ui_.init(*cache_, error)) {
        error = "the interface shaders were refused: " + error;
        return false;
    }
    return true;
}

void Renderer::render(engine::Engine& engine, int width, int height) {
    const auto start = std::chrono::steady_clock::now();
    cache_->collect();
    // The scene comes first because it clears the window's framebuffer, or copies its smaller
    // picture over it; an interface drawn earlier would be lost.
    scene_.render(engine, *cache_, width, height);
    ui_.render(engine, *cache_, width, height);
    stats_.scene = scene_.stats();
    stats_.ui = ui_.stats();
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

PixelImage Renderer::readPixels(int width, int height) const {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the frame only until the buffers are swapped, so the pixels must be
    // read before that.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // What is on the screen is opaque, whatever alpha the blending left.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace desktop
