#pragma once
// The cipher of the saved-game file: DES in CBC mode with PKCS#7 padding,
// key and initialisation vector both the 8 bytes of the file key, wrapped in
// one line of standard Base64. Empty text stays empty in both directions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon {

using SaveKey = std::array<std::uint8_t, 8>;

// The key's bytes from its text; nothing unless the text is exactly 8 bytes.
std::optional<SaveKey> saveKeyFromText(std::string_view keyText);

// Base64 of the DES-CBC encryption of `plain` (any bytes).
std::string encryptSaveText(std::string_view plain, const SaveKey& key);

struct DecryptResult {
    std::optional<std::string> plain;  // nothing when the text is damaged
    std::string problem;               // why, when it is
    // When the text is damaged: what still decrypts. CBC decrypts block by
    // block, so every whole cipher block before the damage (a cut, a
    // character that is not Base64) gives its plain bytes back; the padding
    // is dropped when the last block still carries it. The text may end
    // inside an entry, and under a wrong key it is noise.
    std::string recovered;
};

// Undoes encryptSaveText. Blanks and line ends in the Base64 text are
// skipped; anything else that is not Base64, a length that is not a whole
// number of cipher blocks, or padding that does not check out is refused,
// and what can still be read is put into `recovered`.
DecryptResult decryptSaveText(std::string_view base64, const SaveKey& key);

}  // namespace Quillon
