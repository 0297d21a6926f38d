// An outside check of the saved-game file: the openssl command line decrypts
// what the game writes, and the game loads what openssl encrypts.

#include <gtest/gtest.h>

#include "state/PlayerPrefs.h"
#include "tests/support/StoreFixture.h"

using Quillon::PlayerPrefs;

namespace {

class OpensslCrossCheck : public ::testing::Test, public zarbotest::StoreFixture {
protected:
    void SetUp() override {
        // The game's key text serves as both the DES key and the initial vector. The command line
        // takes both as hexadecimal.
        const std::string hex = zarbotest::hexOf(zarbotest::gameKeyText());
        const std::string base = "openssl enc -des-cbc -K " + hex + " -iv " + hex + " -base64 -A";
        // DES lives in OpenSSL 3's legacy provider; older versions have it built in.
        for (const std::string& providers : {std::string(" -provider legacy -provider default"), std::string()}) {
            // The command line without the provider options is tried second, for a version that
            // rejects them. The status of a pipeline is that of its last command, here openssl,
            // and the output is checked as well.
            const auto probe = zarbotest::runCommand("printf x | " + base + providers + " 2>/dev/null");
            if (probe.status == 0 && !probe.output.empty()) {
                openssl_ = base + providers;
                return;
            }
        }
        // A skip during SetUp keeps the test body from running, so the tests never see an empty
        // openssl_.
        GTEST_SKIP() << "no openssl command with DES-CBC on this machine";
    }

    // The command without a direction: as it stands it encrypts, and with -d added it decrypts.
    std::string openssl_;
};

TEST_F(OpensslCrossCheck, OpensslDecryptsWhatTheGameSaves) {
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetBool("soundon", true);
    PlayerPrefs::SetLong("gametime", 3900000123LL);
    PlayerPrefs::SetFloat("etime", 612.25f);
    // Has separators and a backslash but no blank, since SetString would cut the text there.
    PlayerPrefs::SetString("levelname", "Harbour;Docks:\\North");
    for (int level = 0; level < 30; ++level) PlayerPrefs::SetBool("played" + std::to_string(level), level % 2 == 0);
    PlayerPrefs::saveGameOnDevice();
    const std::string expected = PlayerPrefs::Serialize();

    const auto decrypted = zarbotest::runCommand(openssl_ + " -d -in '" + securePath() + "'");
    ASSERT_EQ(decrypted.status, 0);
    EXPECT_EQ(decrypted.output, expected);
}

TEST_F(OpensslCrossCheck, TheGameLoadsWhatOpensslEncrypts) {
    // The doubled backslash is one in the file, so the text there is a\;b and must load as a;b,
    // not end the entry at the semicolon.
    const std::string plain =
        "coins : 75 : System.Int32 ; hints : 2 : System.Int32 ; etime : 0.5 : System.Single ; "
        "noads : True : System.Boolean ; rateust : -12 : System.Int64 ; levelname : a\\;b : System.String";
    const std::string plainFile = folder.file("plain-input");
    zarbotest::writeText(plainFile, plain);
    // openssl ends its Base64 line with a line feed; the load copes with it.
    const auto encrypted = zarbotest::runCommand(openssl_ + " -in '" + plainFile + "' -out '" + securePath() + "'");
    ASSERT_EQ(encrypted.status, 0);

    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::loadGameFromDevice());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 75);
    EXPECT_EQ(PlayerPrefs::GetInt("hints"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("etime"), 0.5f);
    EXPECT_TRUE(PlayerPrefs::GetBool("noads"));
    EXPECT_EQ(PlayerPrefs::GetLong("rateust"), -12);
    EXPECT_EQ(PlayerPrefs::GetString("levelname"), "a;b");
    // Exactly the six entries written above: the line feed openssl adds must not turn into one
    // more.
    EXPECT_EQ(PlayerPrefs::entries().size(), 6u);
    EXPECT_TRUE(sink->lines(engine::LogLevel::Error).empty());
}

}  // namespace
