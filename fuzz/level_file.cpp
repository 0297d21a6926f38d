// Fuzzes the level file reader with arbitrary text. Besides no crash and no
// sanitizer report, it checks that the reader always answers one way: a
// level, or an error that names the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "content/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Quillon::content::LevelFileResult r = Quillon::content::readLevelFile("level02.json", text);
    if (r.level.has_value() == !r.error.empty() || (!r && r.error.rfind("level02.json: ", 0) != 0)) {
        std::fprintf(stderr, "fuzz_level_file: neither a level nor an error naming the file\n");
        std::abort();
    }
    return 0;
}
