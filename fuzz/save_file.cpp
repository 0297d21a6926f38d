// Fuzzes the saved-game load with arbitrary file content, read both as the
// plain file and as the encrypted one. Besides no crash and no sanitizer
// report, it checks that whatever loaded saves and loads back to the same
// text, and that the cipher gives back what it was given.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "state/PlayerPrefs.h"

using Quillon::PlayerPrefs;

namespace {

// Any 8-byte key does; the fuzzer exercises the code, not a secret.
constexpr const char* kFuzzKey = "Fuzz8key";

bool hasUnsupportedEntries() {
    for (const auto& [key, value] : PlayerPrefs::entries())
        if (std::holds_alternative<Quillon::UnsupportedValue>(value)) return true;
    return false;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_save_file: %s\n", what);
    std::abort();
}

void checkRoundTrip() {
    const std::string first = PlayerPrefs::Serialize();
    const std::string cipher = PlayerPrefs::Encrypt(first);
    if (PlayerPrefs::Decrypt(cipher) != first) fail("the cipher did not give back its input");
    // Entries of an unknown type are written back as read, and a tag of
    // unusual text may not come back the same; the game's own types must.
    if (hasUnsupportedEntries()) return;
    PlayerPrefs::DeleteAll();
    if (!PlayerPrefs::loadFromContent(cipher, true)) fail("a saved table did not load whole");
    if (PlayerPrefs::Serialize() != first) fail("a saved table loaded back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool configured = PlayerPrefs::configure("/nonexistent-zarbo-fuzz", kFuzzKey, nullptr);
    if (!configured) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    for (bool encrypted : {false, true}) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::loadFromContent(content, encrypted);
        checkRoundTrip();
    }
    return 0;
}
