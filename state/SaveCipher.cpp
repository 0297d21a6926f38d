/*
 * Turns the saved game's text into encrypted Base64 and back, with Nettle doing the DES-CBC and
 * the strict Base64 work. encryptSaveText pads, encrypts and encodes; decryptSaveText undoes those
 * steps in reverse and, at the first one that fails, sets `problem` and leaves `plain` unset. When
 * Base64 decoding or the block count fails, recover reads the text again with this file's own
 * lenient decoder, which keeps the bytes before the damage. No state is kept between calls.
 */
#include "state/SaveCipher.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>
#include <vector>

namespace Quillon {

namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

des_ctx makeContext(const SaveKey& key) {
    des_ctx ctx{};
    // The result only says whether the key is weak; the schedule is set either way.
    des_set_key(&ctx, key.data());
    return ctx;
}

// Nettle's CBC takes the block cipher through a type-erased function.
void encryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void decryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// The padding length when the last block of `data` carries valid PKCS#7
// padding, else 0.
std::size_t paddingOf(const std::vector<std::uint8_t>& data) {
    if (data.empty()) return 0;
    const std::size_t pad = data.back();
    // Padding of n bytes is n times the value n, so a last byte of 3 needs two more 3s before it.
    // A value outside 1 to 8 cannot be padding, and the size test keeps the loop below from
    // reading before the start.
    if (pad < 1 || pad > kBlock || pad > data.size()) return 0;
    for (std::size_t i = 0; i < pad; ++i)
        if (data[data.size() - 1 - i] != pad) return 0;
    return pad;
}

// The length must be a multiple of 8, as CBC works on whole blocks; both callers make sure of it
// before calling.
void decryptInPlace(std::vector<std::uint8_t>& data, const SaveKey& key) {
    des_ctx ctx = makeContext(key);
    SaveKey iv = key;  // cbc_decrypt overwrites its IV
    cbc_decrypt(&ctx, decryptBlocks, kBlock, iv.data(), data.size(), data.data(), data.data());
}

int base64Symbol(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The bytes of the Base64 text up to its first character that is not
// Base64 (or its padding), blanks and line ends skipped; a last group cut
// short still gives the bytes it holds whole.
std::vector<std::uint8_t> base64Prefix(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const int symbol = base64Symbol(c);
        // "=" has no symbol value either, so padding ends the loop and the count left over tells
        // how many bytes the last group holds.
        if (symbol < 0) break;
        bits = (bits << 6) | static_cast<std::uint32_t>(symbol);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Two symbols hold 12 bits, so shifting by 4 gives one byte; three hold 18, so shifts by 10
    // and then 2 give two. A single symbol has only 6 bits and gives nothing.
    if (count >= 2) out.push_back(static_cast<std::uint8_t>(bits >> (6 * count - 8)));
    if (count == 3) out.push_back(static_cast<std::uint8_t>(bits >> 2));
    return out;
}

// Decrypts every whole cipher block that the damaged text still holds.
void recover(std::string_view base64, const SaveKey& key, DecryptResult& result) {
    std::vector<std::uint8_t> data = base64Prefix(base64);
    // Taken before the cut below: 21 bytes become 16, and the last block left is then not the
    // text's real end. Its final bytes are content that could look like padding, so none is
    // dropped.
    const bool wholeBlocks = data.size() % kBlock == 0;
    data.resize(data.size() - data.size() % kBlock);
    decryptInPlace(data, key);
    const std::size_t pad = wholeBlocks ? paddingOf(data) : 0;
    result.recovered.assign(reinterpret_cast<const char*>(data.data()), data.size() - pad);
}

}  // namespace

std::optional<SaveKey> saveKeyFromText(std::string_view keyText) {
    if (keyText.size() != 8) return std::nullopt;
    SaveKey key{};
    for (std::size_t i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(keyText[i]);
    return key;
}

std::string encryptSaveText(std::string_view plain, const SaveKey& key) {
    if (plain.empty()) return {};
    // Text that already fills its blocks gets a whole block more, so that the last byte is padding
    // in every case: 13 bytes get 3, 16 bytes get 8.
    const std::size_t pad = kBlock - plain.size() % kBlock;  // 1 to 8 bytes
    // Every byte starts as the padding value; the copy then overwrites all but the last `pad` of
    // them.
    std::vector<std::uint8_t> data(plain.size() + pad, static_cast<std::uint8_t>(pad));
    std::memcpy(data.data(), plain.data(), plain.size());

    des_ctx ctx = makeContext(key);
    SaveKey iv = key;  // cbc_encrypt overwrites its IV
    cbc_encrypt(&ctx, encryptBlocks, kBlock, iv.data(), data.size(),
                data.data(), data.data());

    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    base64_encode_raw(out.data(), data.size(), data.data());
    return out;
}

DecryptResult decryptSaveText(std::string_view base64, const SaveKey& key) {
    DecryptResult result;
    if (base64.empty()) {
        result.plain.emplace();
        return result;
    }
    // This size is an upper bound. The decoder puts the real byte count into `length`, and the
    // buffer is cut to it once decoding has succeeded.
    std::vector<std::uint8_t> data(BASE64_DECODE_LENGTH(base64.size()));
    std::size_t length = data.size();
    base64_decode_ctx b64{};
    base64_decode_init(&b64);
    if (!base64_decode_update(&b64, &length, data.data(), base64.size(), base64.data()) ||
        !base64_decode_final(&b64)) {
        result.problem = "the text is not Base64";
        recover(base64, key, result);
        return result;
    }
    data.resize(length);
    // Text of blanks and line ends alone decodes to nothing and counts as an empty save, not as
    // damage.
    if (data.empty()) {
        result.plain.emplace();
        return result;
    }
    if (data.size() % kBlock != 0) {
        result.problem = "the cipher text is " + std::to_string(data.size()) + " bytes, not a whole number of blocks";
        recover(base64, key, result);
        return result;
    }

    decryptInPlace(data, key);
    const std::size_t pad = paddingOf(data);
    // encryptSaveText adds at least one byte of padding, so 0 can only mean failure. The data is
    // already decrypted here, so all of it is kept without going through recover.
    if (pad == 0) {
        result.problem = "the padding does not check out (wrong key or damaged text)";
        result.recovered.assign(reinterpret_cast<const char*>(data.data()), data.size());
        return result;
    }
    result.plain.emplace(reinterpret_cast<const char*>(data.data()), data.size() - pad);
    return result;
}

}  // namespace Quillon
