/*
 * Keeps a texture's size, its RGBA bytes and a change counter in step. The pixel buffer is always
 * resized together with the width and height, and the edits made here raise `version_` once they
 * have taken effect. A render target takes a separate path throughout: its buffer stays empty, so
 * reading or writing its pixels is refused early.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {
// Clamping keeps the value within a byte and the added half rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, std::string textureName, Color fillColor) : name(std::move(textureName)) {
    resize(width, height, fillColor);
}

TexturePtr Texture::create(int width, int height, std::string name, Color fill) {
    return std::make_shared<Texture>(width, height, std::move(name), fill);
}

TexturePtr Texture::renderTarget(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    // The flag must be set before `resize`, which would otherwise allocate and fill pixels.
    t->renderTarget_ = true;
    t->resize(width, height);
    return t;
}

void Texture::resize(int width, int height, Color fillColor) {
    // Negative sizes become 0, which leaves an empty buffer.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (renderTarget_) {
        pixels_.clear();
        ++version_;
        return;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    // `fill` raises the version, so this path does not do it itself.
    fill(fillColor);
}

void Texture::fill(Color c) {
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<long>(i));
    ++version_;
}

void Texture::setPixel(int x, int y, Color c) {
    if (renderTarget_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Four bytes per pixel, row by row: at width 4, pixel (2, 1) starts at (1 * 4 + 2) * 4 = 24.
    // Widening before multiplying avoids int overflow on large textures.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
    ++version_;
}

Color Texture::getPixel(int x, int y) const {
    if (renderTarget_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color::rgb8(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

bool Texture::setPixels(std::vector<std::uint8_t> rgba) {
    // A render target is refused even for an empty vector, whose size would match.
    if (renderTarget_ || rgba.size() != pixels_.size()) return false;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

}  // namespace engine
