/*
 * Reads and writes PNG data through the stb libraries, turning the rows over on the way, since stb
 * has the top row first and PixelImage the bottom one. Both writers check the image and flip a
 * copy; both readers ask stb for four channels and pass its buffer to fromTopFirst. Failures are
 * told only by the return value.
 */
#include "platform/desktop/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <limits>

namespace desktop {

namespace {
// Swaps the order of the rows (bottom-first to top-first and back).
std::vector<std::uint8_t> flipRows(const std::uint8_t* rgba, int width, int height) {
    // For a 2x3 image a row is 8 bytes, and output row 0 is copied from offset 16, the last input
    // row.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                    rgba + row * static_cast<std::size_t>(height - 1 - y), row);
    return out;
}
// Keeps flipRows and stb from reading past the pixels: a 2x3 image must hold exactly 24 bytes.
bool wellFormed(const PixelImage& image) {
    return !image.empty() &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Takes over stb's buffer, which must not be null, and frees it once the rows are copied.
PixelImage fromTopFirst(stbi_uc* data, int w, int h) {
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba = flipRows(data, w, h);
    stbi_image_free(data);
    return image;
}
}  // namespace

bool writePng(const std::string& path, const PixelImage& image) {
    if (!wellFormed(image)) return false;
    const std::vector<std::uint8_t> topFirst = flipRows(image.rgba.data(), image.width, image.height);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, topFirst.data(), image.width * 4) != 0;
}

std::optional<PixelImage> readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    return fromTopFirst(data, w, h);
}

std::string encodePng(const PixelImage& image) {
    std::string out;
    if (!wellFormed(image)) return out;
    const std::vector<std::uint8_t> topFirst = flipRows(image.rgba.data(), image.width, image.height);
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // Clearing drops whatever was appended before a failure, so the caller never gets part of a
    // file.
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, topFirst.data(), image.width * 4))
        out.clear();
    return out;
}

std::optional<PixelImage> decodePng(std::string_view bytes) {
    // stb takes the length as an int, so a larger size must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    return fromTopFirst(data, w, h);
}

}  // namespace desktop
