#pragma once
// PNG files of screenshots: RGBA8 pixels with row 0 at the bottom, as OpenGL
// reads them back (the file itself stores the top row first).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, bottom row first

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
    std::uint8_t* at(int x, int y) {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// False when the file cannot be written or the image is malformed.
bool writePng(const std::string& path, const PixelImage& image);
// Nothing when the file is missing or not an image; any image is read as RGBA.
std::optional<PixelImage> readPng(const std::string& path);

// The same in memory: the bytes of a PNG file (empty when the image is
// malformed), and an image from such bytes (nothing when they are not one).
std::string encodePng(const PixelImage& image);
std::optional<PixelImage> decodePng(std::string_view bytes);

}  // namespace desktop
