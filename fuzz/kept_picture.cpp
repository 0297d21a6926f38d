// Fuzzes the reading of a kept picture of a place (any bytes may sit in the
// data folder under its name). Besides no crash and no sanitizer report, it
// checks that an image read back always holds all of its pixels.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/desktop/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = desktop::decodePng(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image && (image->empty() || image->rgba.size() != static_cast<std::size_t>(image->width) *
                                                              static_cast<std::size_t>(image->height) * 4)) {
        std::fprintf(stderr, "fuzz_kept_picture: an image without all of its pixels\n");
        std::abort();
    }
    return 0;
}
