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

}  // namespace

std::optional<SaveKey> saveKeyFromText(std::string_view keyText) {
    if (keyText.size() != 8) return std::nullopt;
    SaveKey key{};
    for (std::size_t i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(keyText[i]);
    return key;
}

std::string encryptSaveText(std::string_view plain, const SaveKey& key) {
    if (plain.empty()) return {};
    const std::size_t pad = kBlock - plain.size() % kBlock;  // 1 to 8 bytes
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
    std::vector<std::uint8_t> data(BASE64_DECODE_LENGTH(base64.size()));
    std::size_t length = data.size();
    base64_decode_ctx b64{};
    base64_decode_init(&b64);
    if (!base64_decode_update(&b64, &length, data.data(), base64.size(), base64.data()) ||
        !base64_decode_final(&b64)) {
        result.problem = "the text is not Base64";
        return result;
    }
    data.resize(length);
    if (data.empty()) {
        result.plain.emplace();
        return result;
    }
    if (data.size() % kBlock != 0) {
        result.problem = "the cipher text is " + std::to_string(data.size()) + " bytes, not a whole number of blocks";
        return result;
    }

    des_ctx ctx = makeContext(key);
    SaveKey iv = key;
    cbc_decrypt(&ctx, decryptBlocks, kBlock, iv.data(), data.size(),
                data.data(), data.data());

    const std::size_t pad = data.back();
    bool padOk = pad >= 1 && pad <= kBlock;
    for (std::size_t i = 0; padOk && i < pad; ++i) padOk = data[data.size() - 1 - i] == pad;
    if (!padOk) {
        result.problem = "the padding does not check out (wrong key or damaged text)";
        return result;
    }
    result.plain.emplace(reinterpret_cast<const char*>(data.data()), data.size() - pad);
    return result;
}

}  // namespace Quillon
