// The front end and a level started on saved games that are not the plain
// encrypted file of a previous run: a plain file, a damaged file, a file
// under another key. The player keeps every entry that can be read and
// plays on no less than a new game.
#include <filesystem>

#include "level/Control.h"
#include "state/SaveCipher.h"
#include "tests/scenario/FrontEndScenario.h"
#include "tests/support/TestSupport.h"

using namespace scenario;

namespace {

std::string textOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<no text>"); }

class SavedGameScenario : public FrontEndScenario {
protected:
    static std::string folder() { return std::filesystem::path(PlayerPrefs::secureFilePath()).parent_path().string(); }
    static std::string file(const char* name) { return folder() + "/" + name; }

    // A player's progress: the policy accepted, 250 coins, level 3 reached,
    // energy and hints spent, vibration off.
    void progress() {
        savedGame([] {
            PlayerPrefs::SetInt(keys::coins, 250);
            PlayerPrefs::SetInt(keys::levelreached, 3);
            PlayerPrefs::SetInt(keys::energy, 4);
            PlayerPrefs::SetInt(keys::hints, 1);
            PlayerPrefs::SetBool(keys::vibrationon, false);
        });
    }
};

TEST_F(SavedGameScenario, APlainSaveIsPlayedOnAndTheNextSaveEncryptsIt) {
    PlayerPrefs::EnableEncryption(false);
    progress();
    PlayerPrefs::EnableEncryption(true);
    ASSERT_TRUE(zarbotest::fileExists(file("CHS.txt")));
    ASSERT_FALSE(zarbotest::fileExists(file("hr2x.txt")));

    startFrontEnd();
    frames(2);
    EXPECT_EQ(log->count("GAME DATA RESET!"), 0u);
    EXPECT_EQ(textOf(fec().coinsUI), "250");
    EXPECT_EQ(textOf(fec().hintsUI), "1");
    EXPECT_EQ(fec().levelChosen, 3);
    EXPECT_FALSE(shown(fec().privacyPolicy));

    // The first save of the run writes the encrypted form in its place.
    press(ui::kSettingsButton);
    press(ui::kSoundToggle);
    EXPECT_TRUE(zarbotest::fileExists(file("hr2x.txt")));
    EXPECT_FALSE(zarbotest::fileExists(file("CHS.txt")));
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 250);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 4);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::soundon));
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::vibrationon));
}

// What a damaged save still holds is played on; what it lost starts as in a
// new game; the damaged file is kept beside the new one.
TEST_F(SavedGameScenario, ADamagedSaveKeepsWhatReadsAndStartsTheRestAsANewGame) {
    progress();
    const std::string whole = zarbotest::readText(file("hr2x.txt"));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    const std::string plain = PlayerPrefs::Serialize();
    ASSERT_NE(plain.size() % 8, 0u) << "the last cipher block holds the end of the last entry";

    const struct {
        const char* name;
        std::string content;
        bool lost;  // nothing could be read
    } cases[] = {
        // The last entry ("vibrationon", last in the file's order) is cut.
        {"the last Base64 character cut off", whole.substr(0, whole.find_last_not_of('=')), false},
        {"another key", Quillon::encryptSaveText(plain, *Quillon::saveKeyFromText("Other123")), true},
        {"not Base64 at all", "<html>not a save</html>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarbotest::writeText(file("hr2x.txt"), c.content);
        log->clear();
        startFrontEnd();
        frames(2);
        EXPECT_EQ(log->count("GAME DATA RESET!"), 0u);
        EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "The saved game was damaged"));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), c.lost ? 0 : 250);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), c.lost ? 0 : 3);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.lost ? 10 : 4);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), c.lost ? 3 : 1);
        EXPECT_EQ(textOf(fec().hintsUI), c.lost ? "3" : "1");
        for (const auto& k : {keys::soundon, keys::vibrationon, keys::notificationson, keys::privacy})
            EXPECT_TRUE(PlayerPrefs::GetBool(k)) << k.text();
        // The policy is asked for again only when its answer could not be read.
        EXPECT_EQ(shown(fec().privacyPolicy), c.lost);

        // With the policy showing the start has saved already; otherwise
        // the next change does.
        if (!c.lost) {
            press(ui::kSettingsButton);
            press(ui::kSoundToggle);
        }
        reloadSavedGame();
        EXPECT_FALSE(PlayerPrefs::lastLoadWasDamaged());
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.lost ? 10 : 4);
        std::size_t copies = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder()))
            if (e.path().filename().string().rfind("hr2x.txt.damaged-", 0) == 0) {
                ++copies;
                std::filesystem::remove(e.path());
            }
        EXPECT_EQ(copies, 1u);
        progress();
    }
}

// A level started straight on a damaged save plays with no less than a new game.
TEST_F(SavedGameScenario, ALevelStartedOnADamagedSaveHasTheHintsOfANewGame) {
    zarbotest::writeText(file("hr2x.txt"), "<html>not a save</html>");
    ASSERT_TRUE(Quillon::content::registerGameScenes(runner.engine().sceneManager(), config));
    ASSERT_TRUE(runner.loadScene(names::levelBuildIndex(0)));
    frames(2);
    engine::SceneObject* level = runner.engine().find(names::kLevelControlName);
    ASSERT_NE(level, nullptr);
    Quillon::Control* control = level->getComponent<Quillon::Control>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->hintsLeft(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
}

}  // namespace
