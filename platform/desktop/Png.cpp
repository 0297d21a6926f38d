#include "platform/desktop/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace desktop {

namespace {
// Swaps the order of the rows (bottom-first to top-first and back).
std::vector<std::uint8_t> flipRows(const std::uint8_t* rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                    rgba + row * static_cast<std::size_t>(height - 1 - y), row);
    return out;
}
}  // namespace

bool writePng(const std::string& path, const PixelImage& image) {
    if (image.empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return false;
    const std::vector<std::uint8_t> topFirst = flipRows(image.rgba.data(), image.width, image.height);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, topFirst.data(), image.width * 4) != 0;
}

std::optional<PixelImage> readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba = flipRows(data, w, h);
    stbi_image_free(data);
    return image;
}

}  // namespace desktop
