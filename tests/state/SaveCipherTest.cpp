// The file cipher against known vectors under the game's key, and the
// damaged texts it must refuse.

#include "state/SaveCipher.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using namespace Quillon;

namespace {

// Checks the save cipher in both directions: fixed Base64 vectors, then texts of growing length,
// then input it must refuse. A decrypt result carries plain text on success and a problem on
// refusal, and the tests look at both. The key comes as an optional and is dereferenced unchecked,
// so the game's key text has to be a valid one.
SaveKey gameKey() { return *saveKeyFromText(zarbotest::gameKeyText()); }

TEST(SaveCipher, MatchesKnownVectorsUnderTheGameKey) {
    const struct {
        const char* plain;
        const char* base64;
    } vectors[] = {
        {"coins : 120 : System.Int32", "DKMfDJeiEqo7D8F7XPd8y1d9ymqimbu/ZMMRhHhOG2E="},
        {"12345678", "lC6wGk96g0AKkRjoY8bv1Q=="},  // a whole block gains a whole block of padding
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(encryptSaveText(v.plain, gameKey()), v.base64);
        const DecryptResult back = decryptSaveText(v.base64, gameKey());
        ASSERT_TRUE(back.plain) << back.problem;
        EXPECT_EQ(*back.plain, v.plain);
    }
    // Empty stays empty both ways.
    EXPECT_EQ(encryptSaveText("", gameKey()), "");
    EXPECT_EQ(decryptSaveText("", gameKey()).plain, std::string());
}

TEST(SaveCipher, RoundTripsEveryLengthAndSkipsLineEndsInTheBase64) {
    std::string plain;
    for (int n = 0; n < 40; ++n) {
        const std::string cipher = encryptSaveText(plain, gameKey());
        EXPECT_EQ(decryptSaveText(cipher, gameKey()).plain, plain);
        EXPECT_EQ(decryptSaveText(cipher + "\n", gameKey()).plain, plain);
        // One more byte each round gives lengths 0 to 39, so every remainder of the 8-byte block
        // gets padded. Odd rounds add the non-ASCII byte 0xC3.
        plain += static_cast<char>(n % 2 ? '\xc3' : 'a' + n);
    }
}

TEST(SaveCipher, RefusesDamagedText) {
    const std::string good = encryptSaveText("coins : 120 : System.Int32", gameKey());
    const SaveKey other = *saveKeyFromText("Other123");
    // Eight Base64 characters decode to 6 bytes, short of a block. "abc" fills a single block with
    // its padding, so changing the first characters garbles the padding too.
    const struct {
        const char* name;
        std::string text;
        const SaveKey key;
    } cases[] = {
        {"not Base64", "%%%%", gameKey()},
        {"not a whole block", good.substr(0, 8), gameKey()},
        {"wrong key", good, other},
        {"bad padding", encryptSaveText("abc", gameKey()).replace(0, 4, "AAAA"), gameKey()},
    };
    for (const auto& c : cases) {
        const DecryptResult r = decryptSaveText(c.text, c.key);
        EXPECT_FALSE(r.plain) << c.name;
        EXPECT_FALSE(r.problem.empty()) << c.name;
    }
    // Seven and nine characters are refused, while the eight of "Other123" pass above.
    EXPECT_FALSE(saveKeyFromText("seven77"));
    EXPECT_FALSE(saveKeyFromText("nine99999"));
}

}  // namespace
