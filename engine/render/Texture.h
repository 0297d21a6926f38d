#pragma once
// A picture as data: RGBA8 pixels, row 0 at the bottom (as the screen's y
// grows upward). The engine only holds it; the back end uploads it again
// whenever `version()` changes. A render target has a size and no pixels:
// a camera draws into it and materials or images show it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, std::string name = {}, Color fill = Color::white());

    static TexturePtr create(int width, int height, std::string name = {}, Color fill = Color::white());
    // A texture a camera renders into; it keeps no pixels here.
    static TexturePtr renderTarget(int width, int height, std::string name = {});

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    // Sampled through a chain of smaller copies (built by the back end), so
    // that a repeating surface seen far away or at a grazing angle does not
    // shimmer.
    bool mipmaps = false;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    std::uint64_t version() const { return version_; }

    // Resizes and fills every pixel (a render target only changes size).
    void resize(int width, int height, Color fill = Color::white());
    void fill(Color c);
    // Outside the texture: set does nothing, get reads clear.
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
    // width × height × 4 bytes, rows bottom first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Replaces every pixel; false (and no change) when the size is wrong.
    bool setPixels(std::vector<std::uint8_t> rgba);
    // Tells the back end the pixels changed after an edit through
    // `editPixels`.
    std::vector<std::uint8_t>& editPixels() { return pixels_; }
    void markChanged() { ++version_; }

private:
    int width_ = 0;
    int height_ = 0;
    bool renderTarget_ = false;
    std::uint64_t version_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
