// The preference store: its format rules, its edge cases, its file handling
// and the mends of its faults (atomic save, damaged files, float text).

#include "state/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>

#include "state/SaveCipher.h"
#include "state/SavedKeys.h"
#include "tests/support/StoreFixture.h"

using Quillon::PlayerPrefs;
using Quillon::StoredValue;
using zarbotest::fileExists;
using zarbotest::readText;
using zarbotest::writeText;

namespace {

class PlayerPrefsTest : public ::testing::Test, public zarbotest::StoreFixture {
protected:
    // Empties the table and loads the file, as a scene start does.
    bool reload() {
        // Nothing set earlier may pass for a loaded value. The result is true when the encrypted
        // file was found, even if it is damaged or can't be read, and false when the plain one was
        // loaded.
        PlayerPrefs::DeleteAll();
        return PlayerPrefs::loadGameFromDevice();
    }
    std::vector<std::string> errors() const { return sink->lines(engine::LogLevel::Error); }
};

TEST_F(PlayerPrefsTest, SaveWritesNothingBeforeTheFirstSetAndEverythingAfterIt) {
    // DeleteAll doesn't count as a change: the save after it still writes neither file.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::saveGameOnDevice();
    EXPECT_FALSE(fileExists(securePath()));
    EXPECT_FALSE(fileExists(plainPath()));
    EXPECT_TRUE(sink->contains("Save game on device " + plainPath()));  // logged all the same
    EXPECT_FALSE(sink->contains("HR File saved!"));

    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::saveGameOnDevice();
    ASSERT_TRUE(fileExists(securePath()));

    // Once changed, the store stays changed: every later save rewrites the file.
    std::filesystem::remove(securePath());
    PlayerPrefs::saveGameOnDevice();
    EXPECT_TRUE(fileExists(securePath()));
    EXPECT_TRUE(reload());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
}

// The cut falls at the first blank wherever it stands: " leading" has one at position 0 and so
// keeps nothing, while "a  b c" keeps "a".
TEST_F(PlayerPrefsTest, SetStringKeepsTheTextBeforeTheFirstBlank) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"two words", "two"}, {" leading", ""}, {"single", "single"}, {"", ""}, {"a  b c", "a"}};
    for (const auto& c : cases) {
        PlayerPrefs::SetString("name", c.given);
        EXPECT_EQ(PlayerPrefs::GetString("name"), c.kept) << c.given;
    }
}

TEST_F(PlayerPrefsTest, GettersWithADefaultInsertItAndPlainGettersDoNot) {
    EXPECT_EQ(PlayerPrefs::GetInt("plain"), 0);
    // The -1 tells a missing entry from a stored 0, which GetInt can't do. A stored -1 would look
    // the same as a missing one.
    EXPECT_EQ(PlayerPrefs::GetIntExists("plain"), -1);
    EXPECT_EQ(PlayerPrefs::GetString("plain"), "");
    EXPECT_FALSE(PlayerPrefs::GetBool("plain"));
    EXPECT_EQ(PlayerPrefs::GetLong("plain"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("plain"), 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("plain"));

    // A Get with a default is the first change of the process here: the save writes.
    EXPECT_EQ(PlayerPrefs::GetInt("i", 5), 5);
    // 1 << 40 is 1099511627776, too large for 32 bits, so the value shows that the long keeps its
    // full width through the table and into the file.
    EXPECT_EQ(PlayerPrefs::GetLong("l", 1LL << 40), 1LL << 40);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 0.25f), 0.25f);
    EXPECT_TRUE(PlayerPrefs::GetBool("b", true));
    EXPECT_EQ(PlayerPrefs::GetString("s", "hello"), "hello");
    EXPECT_EQ(PlayerPrefs::GetIntExists("i"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("i", 9), 5);  // present now: the stored value wins

    // With encryption off the save goes to the plain file, whose entries can be compared as text.
    PlayerPrefs::EnableEncryption(false);
    PlayerPrefs::saveGameOnDevice();
    const std::string text = readText(plainPath());
    for (const char* entry : {"i : 5 : System.Int32", "l : 1099511627776 : System.Int64", "f : 0.25 : System.Single",
                              "b : True : System.Boolean", "s : hello : System.String"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry << " in " << text;
    // None of the reads without a default at the top may have left an entry, not even one holding
    // the zero it returned.
    EXPECT_EQ(text.find("plain"), std::string::npos);
}

TEST_F(PlayerPrefsTest, SeparatorsAndBackslashesSurviveASaveAndALoad) {
    // Each semicolon, colon and backslash gets a backslash in front. The backslash itself has to
    // be escaped too, or a text ending in one would swallow the separator that follows it.
    EXPECT_EQ(PlayerPrefs::EscapeNonSeperators("a;b:c\\"), "a\\;b\\:c\\\\");
    EXPECT_EQ(PlayerPrefs::DeEscapeNonSeperators("a\\;b\\:c\\\\"), "a;b:c\\");

    // Keys and values that imitate the format itself: whole separators with their blanks, text
    // that is already escaped, a trailing backslash, an empty key, an empty value and a key that
    // reads like a complete entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"semi;colon", "x;y"},     {"co:lon", "a:b"},           {"back\\slash", "c:\\games\\"},
        {" ; ", " : "},            {"\\;", "\\:"},              {"\\\\;;::", ";\\"},
        {"ends with \\", "\\"},    {"", "empty key"},           {"key with blanks", ""},
        {"x : 1 : System.Int32", "looks ; like : an entry"},
    };
    for (bool encrypted : {true, false}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        // Without this the second pass could find the entries of the first and pass without having
        // parsed anything.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::EnableEncryption(encrypted);
        // Values are stored through Deserialize so that blanks in them stay.
        std::string text;
        for (const auto& [key, value] : cases) {
            if (!text.empty()) text += " ; ";
            text += PlayerPrefs::EscapeNonSeperators(key) + " : " + PlayerPrefs::EscapeNonSeperators(value) +
                    " : System.String";
        }
        PlayerPrefs::Deserialize(text);
        // A set marks the store as changed, which the save needs before it writes. It also adds
        // the one entry by which the final count exceeds the cases.
        PlayerPrefs::SetInt("count", 1);
        PlayerPrefs::saveGameOnDevice();
        reload();
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(PlayerPrefs::HasKey(key)) << key;
            EXPECT_EQ(PlayerPrefs::GetString(key), value) << key;
        }
        EXPECT_EQ(PlayerPrefs::entries().size(), cases.size() + 1);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerPrefsTest, OneTrailingLineEndIsDroppedFromTheFile) {
    const struct {
        const char* content;
        const char* name;  // the text value read back
    } cases[] = {
        {"name : abc : System.String\r\n", "abc"},
        {"name : abc : System.String\n", "abc"},
        {"name : abc : System.String", "abc"},
        {"name : abc\r : System.String", "abc\r"},  // a carriage return alone stays
    };
    for (const auto& c : cases) {
        writeText(plainPath(), c.content);
        EXPECT_FALSE(reload());
        // In the last row the carriage return ends the value but not the file, so the rule for
        // line ends doesn't touch it and it stays part of the text.
        EXPECT_EQ(PlayerPrefs::GetString("name"), c.name);
    }
    EXPECT_TRUE(errors().empty());

    // The same rule applies to the text inside the encrypted file.
    writeText(securePath(), PlayerPrefs::Encrypt("coins : 7 : System.Int32\r\n"));
    // The plain file from the loop is still in the folder. The true result and the coins show that
    // the encrypted one was taken instead.
    EXPECT_TRUE(reload());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
}

TEST_F(PlayerPrefsTest, TheEncryptedFileWinsAndASaveLeavesOnlyOneFile) {
    writeText(plainPath(), "coins : 1 : System.Int32");
    EXPECT_FALSE(reload());
    EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);

    // Both files exist from here on, with different values, so the number read tells which of them
    // was loaded.
    writeText(securePath(), PlayerPrefs::Encrypt("coins : 2 : System.Int32"));
    EXPECT_TRUE(reload());
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
    EXPECT_TRUE(sink->contains(engine::LogLevel::Log, "Load Game From Device " + securePath()));

    PlayerPrefs::SetInt("coins", 3);
    PlayerPrefs::saveGameOnDevice();
    EXPECT_TRUE(fileExists(securePath()));
    // The save writes the file of the current mode and removes the one of the other mode. A stale
    // plain file left here would be loaded again if the encrypted one were ever lost.
    EXPECT_FALSE(fileExists(plainPath()));
    EXPECT_EQ(PlayerPrefs::Decrypt(readText(securePath())), "coins : 3 : System.Int32");

    PlayerPrefs::EnableEncryption(false);
    PlayerPrefs::saveGameOnDevice();
    // The removal matters even more in this direction: the encrypted file wins at a load, so an
    // old one left behind would hide the newer plain save.
    EXPECT_FALSE(fileExists(securePath()));
    EXPECT_EQ(readText(plainPath()), "coins : 3 : System.Int32");
    EXPECT_TRUE(folder.filesStartingWith(".").empty());  // no temporary file left behind
}

TEST_F(PlayerPrefsTest, ReadingThroughAnotherTypeIsATypeMismatch) {
    PlayerPrefs::SetLong("gametime", 5000000000LL);
    EXPECT_EQ(PlayerPrefs::GetInt("gametime"), 0);
    // On a mismatch the default is returned but not inserted, unlike for a missing key. The
    // GetLong further down still finds the original number.
    EXPECT_EQ(PlayerPrefs::GetInt("gametime", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetIntExists("gametime"), -1);
    EXPECT_FALSE(PlayerPrefs::GetBool("gametime"));
    EXPECT_EQ(PlayerPrefs::GetString("gametime"), "");
    EXPECT_EQ(PlayerPrefs::GetLong("gametime"), 5000000000LL);  // unchanged
    // One error for each of the five reads through a wrong type. GetLong matches the entry and
    // adds none.
    EXPECT_EQ(errors().size(), 5u);
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error, "type mismatch"));
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error, "System.Int64"));

    // A setter of another type replaces the entry whatever its type.
    PlayerPrefs::SetBool("gametime", true);
    EXPECT_TRUE(PlayerPrefs::GetBool("gametime"));
}

TEST_F(PlayerPrefsTest, AnEmptyTableGivesAnEmptyFileWhichLoadsAsAnEmptyTable) {
    PlayerPrefs::SetInt("coins", 1);
    // The set before it has marked the store as changed, and emptying the table doesn't undo that,
    // so the save writes a file even though there is nothing to put in it.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::saveGameOnDevice();
    ASSERT_TRUE(fileExists(securePath()));
    // Encrypting no text would still give one 8-byte block of padding. An empty table is written
    // as a file of no bytes instead, and the load has to accept that as an empty game rather than
    // as damage.
    EXPECT_EQ(std::filesystem::file_size(securePath()), 0u);
    EXPECT_EQ(PlayerPrefs::Serialize(), "");
    EXPECT_TRUE(reload());
    EXPECT_TRUE(PlayerPrefs::entries().empty());

    // The encrypted file has to go, or it would win and the plain one would not be read.
    std::filesystem::remove(securePath());
    writeText(plainPath(), "");
    EXPECT_FALSE(reload());
    EXPECT_TRUE(PlayerPrefs::entries().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerPrefsTest, LoadSaveAndParseLogTheirLines) {
    // In UTF-8 é and ü take two bytes each, so the text has two characters fewer than text.size().
    // The first entry has a field too many and the second a type the store doesn't know.
    const std::string text = "a : 1 : System.Int32 : extra ; b : x : System.Decimal ; é : ü : System.String";
    writeText(securePath(), PlayerPrefs::Encrypt(text));
    reload();
    EXPECT_TRUE(sink->contains(engine::LogLevel::Log, "Load Game From Device " + securePath()));
    // The length is counted in characters, not bytes.
    EXPECT_TRUE(sink->contains(engine::LogLevel::Log, "Deserializing Load Data " + std::to_string(text.size() - 2)));
    EXPECT_TRUE(sink->contains(engine::LogLevel::Warning, "PlayerPrefs::Deserialize() parameterContent has 4 elements"));
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error, "Unsupported type: System.Decimal"));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);

    // The entry of an unknown type is kept, reads as a mismatch, and is written back as it was.
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "");
    PlayerPrefs::SetInt("c", 2);
    // The load's own lines are cleared away, so the three counted below come from the save alone.
    sink->clear();
    PlayerPrefs::saveGameOnDevice();
    const auto lines = sink->lines(engine::LogLevel::Log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Save game on device " + plainPath());
    EXPECT_EQ(lines[1], "Save game on device 2");
    EXPECT_EQ(lines[2], "HR File saved!");
    // The extra field of a is dropped, while b keeps its unknown type. Although c was set after
    // the load, it comes before é: the entries are written in key order, not in the order they
    // were added.
    EXPECT_EQ(PlayerPrefs::Decrypt(readText(securePath())),
              "a : 1 : System.Int32 ; b : x : System.Decimal ; c : 2 : System.Int32 ; é : ü : System.String");

    // Flush writes the same without the trace lines.
    sink->clear();
    PlayerPrefs::Flush();
    EXPECT_TRUE(sink->entries().empty());
}

TEST_F(PlayerPrefsTest, AFailedSaveLeavesThePreviousFileAndLogsTheFailure) {
    writeText(plainPath(), "coins : 1 : System.Int32");
    reload();
    PlayerPrefs::SetInt("coins", 2);
    // Made after the load, so the store has no damaged file on record to move aside, and the
    // finished file can't be put in the place of a directory. A directory that is there at load
    // time is handled differently: it is moved away and the save succeeds.
    std::filesystem::create_directory(securePath());  // the target cannot be replaced
    PlayerPrefs::saveGameOnDevice();
    EXPECT_FALSE(PlayerPrefs::lastSaveSucceeded());
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error,
                               "PlayerPrefs::Flush() opening file for writing failed: " + plainPath()));
    EXPECT_FALSE(sink->contains("HR File saved!"));
    // The old plain file may be removed only after the new one is in place. Otherwise a failed
    // save would leave the player with no file at all.
    EXPECT_EQ(readText(plainPath()), "coins : 1 : System.Int32");
    EXPECT_TRUE(folder.filesStartingWith(".").empty());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);  // the table is unchanged

    sink->clear();
    PlayerPrefs::Flush();
    // Flush meets the same failure but logs it as a warning, where saveGameOnDevice logs an error.
    EXPECT_TRUE(sink->contains(engine::LogLevel::Warning,
                               "PlayerPrefs::Flush() opening file for writing failed: " + plainPath()));

    std::filesystem::remove(securePath());
    // The failure isn't final: the table still holds the change, so the next save writes it and
    // then removes the plain file.
    PlayerPrefs::saveGameOnDevice();
    EXPECT_TRUE(PlayerPrefs::lastSaveSucceeded());
    EXPECT_FALSE(fileExists(plainPath()));
}

// Writes decimal commas the way a comma locale would, for iostreams.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(PlayerPrefsTest, FloatsAreWrittenWithADotAndReadWithADotOrAComma) {
    // The locale object takes ownership of the facet, so the new needs no delete. The previous
    // global locale is kept because the setting belongs to the whole process and would leak into
    // other tests.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // This gives null where the German locale isn't installed. Then only the C++ streams use a
    // comma, and the test still covers those.
    const bool commaC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    PlayerPrefs::SetFloat("etime", 1.5f);
    PlayerPrefs::SetFloat("tiny", 1e-5f);
    PlayerPrefs::EnableEncryption(false);
    PlayerPrefs::saveGameOnDevice();
    // Restored before the first check of the text, so a failed expectation can't leave the comma
    // locale in force.
    std::locale::global(previous);
    if (commaC) std::setlocale(LC_NUMERIC, "C");
    const std::string text = readText(plainPath());
    EXPECT_NE(text.find("etime : 1.5 : System.Single"), std::string::npos) << text;
    EXPECT_NE(text.find("tiny : 1e-05 : System.Single"), std::string::npos) << text;

    const struct {
        const char* text;
        float value;
    } good[] = {{"2,25", 2.25f},  {"2.25", 2.25f}, {"-0,5", -0.5f},       {"1E-05", 1e-5f},
                {"1200", 1200.f}, {" 3.5 ", 3.5f}, {"Infinity", INFINITY}, {"+7", 7.f}};
    for (const auto& c : good) {
        // A key that occurs twice is refused, so without this the second text would meet the f of
        // the first one.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Deserialize(std::string("f : ") + c.text + " : System.Single");
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), c.value) << c.text;
    }
    // One comma may stand for the decimal point, but two of them, or a dot and a comma together,
    // are no number. 1e99 is beyond the largest float, about 3.4e38, and is refused rather than
    // turned into infinity.
    for (const char* bad : {"1,2,3", "1.2,5", "abc", "", "1e99"}) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Deserialize(std::string("f : ") + bad + " : System.Single");
        EXPECT_FALSE(PlayerPrefs::HasKey("f")) << bad;
    }
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Deserialize("f : NaN : System.Single");
    // NaN isn't equal even to itself, so an EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("f")));
}

TEST_F(PlayerPrefsTest, NumbersAndBooleansParseAsTheFileWritesThem) {
    PlayerPrefs::Deserialize(
        "i : -2147483648 : System.Int32 ; l : 9223372036854775807 : System.Int64 ; "
        "t : true : System.Boolean ; f :  FALSE  : System.Boolean");
    EXPECT_EQ(PlayerPrefs::GetInt("i"), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::GetLong("l"), INT64_MAX);
    EXPECT_TRUE(PlayerPrefs::GetBool("t"));
    // GetBool also gives false for a missing key, so the entry must be shown to exist before its
    // value means anything.
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
    EXPECT_FALSE(PlayerPrefs::GetBool("f"));
    EXPECT_TRUE(errors().empty());
}

// A damaged file: what parses is kept, the rest is logged, and the file is
// kept beside itself before the first save can replace it.
TEST_F(PlayerPrefsTest, ADamagedFileKeepsWhatParsesAndIsKeptAsideBeforeASave) {
    const Quillon::SaveKey otherKey = *Quillon::saveKeyFromText("Other123");
    const std::string good = "coins : 5 : System.Int32 ; hints : 3 : System.Int32";
    // The row cut short keeps 12 Base64 characters, which carry 9 bytes: one whole cipher block,
    // "coins : ", and no complete entry. 2147483648 is one more than an Int32 can hold. Where
    // hints occurs twice, the first value, 3, stays.
    const struct {
        const char* name;
        bool encrypted;
        std::string content;
        std::vector<std::string> kept;
    } cases[] = {
        {"not Base64", true, "this is not base64!", {}},
        {"another key", true, Quillon::encryptSaveText(good, otherKey), {}},
        {"cut short", true, PlayerPrefs::Encrypt(good).substr(0, 12), {}},
        {"too few fields", false, "coins : 5 : System.Int32 ; garbage ; hints : 3 : System.Int32", {"coins", "hints"}},
        {"two fields", true, PlayerPrefs::Encrypt("coins : 5 ; hints : 3 : System.Int32"), {"hints"}},
        {"bad number", false, "coins : 12x : System.Int32 ; hints : 3 : System.Int32", {"hints"}},
        {"too large", false, "coins : 2147483648 : System.Int32 ; hints : 3 : System.Int32", {"hints"}},
        {"bad boolean", false, "soundon : yes : System.Boolean ; hints : 3 : System.Int32", {"hints"}},
        {"key twice", false, "hints : 3 : System.Int32 ; hints : 9 : System.Int32", {"hints"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the copies counted below belong to this case alone.
        zarbotest::TempFolder dir;
        PlayerPrefs::configure(dir.path(), zarbotest::gameKeyText(), &log);
        sink->clear();
        const std::string path = dir.file(c.encrypted ? "hr2x.txt" : "CHS.txt");
        writeText(path, c.content);

        EXPECT_EQ(reload(), c.encrypted);
        EXPECT_FALSE(errors().empty());
        EXPECT_EQ(PlayerPrefs::entries().size(), c.kept.size());
        for (const auto& key : c.kept) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        if (PlayerPrefs::HasKey("hints")) {
            EXPECT_EQ(PlayerPrefs::GetInt("hints"), 3);
        }
        // Loading alone changes nothing on disk. The copy is made by the save that is about to
        // replace the file.
        EXPECT_TRUE(dir.filesStartingWith(c.encrypted ? "hr2x.txt.damaged-" : "CHS.txt.damaged-").empty());

        PlayerPrefs::SetInt("energy", 10);
        PlayerPrefs::saveGameOnDevice();
        const auto aside = dir.filesStartingWith(c.encrypted ? "hr2x.txt.damaged-" : "CHS.txt.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // The copy must have the original content byte for byte, not just the entries that could
        // be parsed, since it is all that remains of the rest.
        EXPECT_EQ(readText(dir.file(aside[0])), c.content);
        EXPECT_TRUE(sink->contains(engine::LogLevel::Warning, "kept the damaged saved file as " + dir.file(aside[0])));

        // The new file holds what could be read, and later saves make no more copies.
        EXPECT_TRUE(reload());
        // The extra entry is energy. The reload above gives true for the plain cases as well,
        // because the save has written the encrypted file by then.
        EXPECT_EQ(PlayerPrefs::entries().size(), c.kept.size() + 1);
        // The reload found a sound file, so this save has nothing to put aside. Both names are
        // counted together, because the save may have changed which file is in use.
        PlayerPrefs::saveGameOnDevice();
        EXPECT_EQ(dir.filesStartingWith("hr2x.txt.damaged-").size() + dir.filesStartingWith("CHS.txt.damaged-").size(),
                  1u);
    }
}

// CBC decrypts block by block: a damaged encrypted file still gives back
// every entry that lies whole in the cipher blocks before the damage, each
// with its value, and nothing read from the damage itself.
TEST_F(PlayerPrefsTest, ADamagedEncryptedFileGivesBackTheEntriesBeforeTheDamage) {
    PlayerPrefs::DeleteAll();
    Quillon::keys::writeResetEntries(false);
    PlayerPrefs::SetBool("PP", true);
    PlayerPrefs::SetInt("coins", 250);
    PlayerPrefs::SetInt("levelreached", 3);
    PlayerPrefs::SetLong("gametime", 3900000123LL);
    PlayerPrefs::SetFloat("etime", 612.25f);
    PlayerPrefs::SetString("levelname", "Harbour");
    for (int level = 0; level < 3; ++level) PlayerPrefs::SetBool("played" + std::to_string(level), true);
    const std::string plain = PlayerPrefs::Serialize();
    // Taken in the same order as the serialized text, so the entry at index n here is the one that
    // stands at place n in plain.
    const auto saved = PlayerPrefs::entries();  // in the file's order
    const std::string good = PlayerPrefs::Encrypt(plain);
    // The padding adds 1 to 8 bytes, so a text that already fills its blocks gets a whole extra
    // one: 16 plain bytes and 17 both give 24.
    const std::size_t cipherBytes = (plain.size() / 8 + 1) * 8;
    // The plain bytes that still decrypt from a damaged text: those of the
    // whole cipher blocks that its Base64 holds before the damage.
    auto decryptable = [&](const std::string& base64) {
        std::size_t symbols = 0;
        while (symbols < base64.size() &&
               (std::isalnum(static_cast<unsigned char>(base64[symbols])) || base64[symbols] == '+' ||
                base64[symbols] == '/'))
            ++symbols;
        // Four Base64 symbols carry 3 bytes, and a rest of 2 or 3 symbols carries 1 or 2, while a
        // single one carries none. Rounding down to 8 leaves whole cipher blocks: 15 symbols give
        // 9 + 2 = 11 bytes, of which 8 can be decrypted.
        const std::size_t blocks = (symbols / 4 * 3 + (symbols % 4 > 1 ? symbols % 4 - 1 : 0)) / 8 * 8;
        // With every cipher block present the full text comes back without its padding. Otherwise
        // the last block with the padding is missing, and each block that is left is plain text
        // throughout.
        return blocks >= cipherBytes ? plain.size() : blocks;
    };
    const std::size_t middle = good.size() / 8 * 4;  // a whole number of Base64 groups
    std::string lastSymbolCut = good;
    // Cuts from the last character that isn't an equals sign to the end, so the padding signs go
    // along with it: "QUI=" becomes "QU". This costs exactly one cipher byte and so makes the last
    // block incomplete.
    lastSymbolCut.erase(lastSymbolCut.find_last_not_of('='));

    // Some rows can keep every cipher byte, such as the one with a line of noise after the text.
    // All entries are expected back from that one, yet the load must still report the damage.
    const struct {
        const char* name;
        std::string content;
        bool otherKey = false;
    } cases[] = {
        {"the last byte cut off", good.substr(0, good.size() - 1)},
        {"the last Base64 character cut off", lastSymbolCut},
        {"cut inside a block", good.substr(0, middle + 3)},
        {"cut at a group", good.substr(0, middle)},
        {"garbage Base64 from the middle on", good.substr(0, middle) + "%$#!" + good.substr(middle + 4)},
        {"a line of noise after it", good + "\n<html>"},
        {"another key", Quillon::encryptSaveText(plain, *Quillon::saveKeyFromText("Other123")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries of the saved text that end within the bytes that decrypt.
        std::vector<std::pair<std::string, StoredValue>> expected;
        for (std::size_t start = 0; expected.size() < saved.size();) {
            // Separators inside keys and values are escaped, so this finds only the ones between
            // entries. After the last entry find gives npos, and the minimum turns that into the
            // end of the text.
            const std::size_t end = std::min(plain.find(" ; ", start), plain.size());
            // An entry counts only if its last byte can be decrypted. "a : 1 : System.Int32" ends
            // at 20, so 16 bytes are not enough and 24 are, and the next entry then starts at 23.
            // Under another key nothing is expected, so the limit is 0.
            if (end > (c.otherKey ? 0 : decryptable(c.content))) break;
            expected.push_back(saved[expected.size()]);
            start = end + 3;
        }
        writeText(securePath(), c.content);
        sink->clear();
        EXPECT_TRUE(reload());
        EXPECT_TRUE(PlayerPrefs::lastLoadFoundFile());
        EXPECT_TRUE(PlayerPrefs::lastLoadWasDamaged());
        EXPECT_FALSE(errors().empty());
        // Compares keys, values and order, so an entry made up from the damaged part fails the
        // test just as a lost one does.
        EXPECT_EQ(PlayerPrefs::entries(), expected);
    }
    // The table is no mere formality: most of the game survives a cut near its end.
    EXPECT_GE(saved.size(), 15u);
    writeText(securePath(), lastSymbolCut);
    reload();
    // Without its last symbol the text loses one cipher block, which holds at most 7 plain bytes.
    // That can spoil only the last entry, so the limit of two leaves some room.
    EXPECT_GE(PlayerPrefs::entries().size(), saved.size() - 2);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 250);

    // An undamaged file is no damaged load.
    writeText(securePath(), good);
    // The file before it was damaged, so this also shows that the damage mark is taken back by the
    // next good load.
    EXPECT_TRUE(reload());
    EXPECT_FALSE(PlayerPrefs::lastLoadWasDamaged());
    EXPECT_EQ(PlayerPrefs::entries(), saved);
}

// The copy of a damaged file is never readable by more people than the file
// itself, nor than the saves the game writes.
TEST_F(PlayerPrefsTest, TheCopyOfADamagedFileIsNoMoreReadableThanTheFile) {
    // The last column is the mode of the file itself without the bits that a save would not have:
    // 0664 limited to 0644 loses the write permission of the group. For the link it is the mode of
    // the target that counts.
    const struct {
        const char* name;
        unsigned mode;
        bool link;  // the save is a link to a file elsewhere with that mode
        unsigned copy;
    } cases[] = {
        {"private", 0600, false, 0600},
        {"group", 0640, false, 0640},
        {"ordinary", 0644, false, 0644},
        {"writable by the group", 0664, false, 0644},
        {"a link to a private file", 0600, true, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarbotest::TempFolder dir;
        zarbotest::TempFolder elsewhere;
        PlayerPrefs::configure(dir.path(), zarbotest::gameKeyText(), &log);
        const std::string file = c.link ? elsewhere.file("save") : dir.file("hr2x.txt");
        writeText(file, "damaged!");
        // Set explicitly after the file is written, so the umask of the machine running the test
        // has no influence on the mode.
        std::filesystem::permissions(file, static_cast<std::filesystem::perms>(c.mode));
        if (c.link) std::filesystem::create_symlink(file, dir.file("hr2x.txt"));
        reload();
        PlayerPrefs::SetInt("coins", 1);
        PlayerPrefs::saveGameOnDevice();
        const auto aside = dir.filesStartingWith("hr2x.txt.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(dir.file(aside[0])), "damaged!");
        const auto perms = std::filesystem::status(dir.file(aside[0])).permissions();
        // The mask leaves just the read, write and execute bits for owner, group and others to
        // compare.
        EXPECT_EQ(static_cast<unsigned>(perms) & 0777u, c.copy);
    }
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsMovedAsideBeforeASave) {
    std::filesystem::create_directory(securePath());  // exists, but reads fail
    writeText(securePath() + "/inside", "kept");
    // True because something with the name of the encrypted file exists, although nothing could be
    // read from it.
    EXPECT_TRUE(reload());
    EXPECT_FALSE(errors().empty());
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::saveGameOnDevice();
    EXPECT_TRUE(PlayerPrefs::lastSaveSucceeded());
    const auto aside = folder.filesStartingWith("hr2x.txt.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // What can't be read can't be copied either, so the directory itself was moved, with its
    // content still in it. That also frees the name for the new save.
    EXPECT_EQ(readText(folder.file(aside[0]) + "/inside"), "kept");
    EXPECT_EQ(PlayerPrefs::Decrypt(readText(securePath())), "coins : 1 : System.Int32");
}

TEST_F(PlayerPrefsTest, AStoreWithoutAFolderOrAValidKeyRefusesToLoadAndSave) {
    // Five bytes where the key has to have eight. After the refusal the table still takes values,
    // but the save and the load both fail.
    EXPECT_FALSE(PlayerPrefs::configure(folder.path(), "short", &log));
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error, "exactly 8 bytes"));
    EXPECT_FALSE(sink->contains("short"));  // not even a wrong key is logged
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::saveGameOnDevice();
    EXPECT_FALSE(PlayerPrefs::lastSaveSucceeded());
    EXPECT_FALSE(PlayerPrefs::loadGameFromDevice());
    // The empty prefix matches every name, so the refused save has left nothing at all in the
    // folder, not even a temporary file.
    EXPECT_TRUE(folder.filesStartingWith("").empty());
}

TEST_F(PlayerPrefsTest, TheKeyTextIsNeverLogged) {
    const std::string key = zarbotest::gameKeyText();
    // This drives the store through its failure paths: a load that can't decrypt, a save that puts
    // the damaged file aside and a direct Decrypt of nonsense. Each has a reason to log, and none
    // of those lines may hold the key.
    writeText(securePath(), "garbage");
    reload();
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::saveGameOnDevice();
    PlayerPrefs::Decrypt("also garbage");
    for (const auto& e : sink->entries()) EXPECT_EQ(e.line.find(key), std::string::npos) << e.line;
}

}  // namespace
