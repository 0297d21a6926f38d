// The front end played with the keyboard alone: Tab and the arrows move the
// selection over the buttons on the screen, Return presses the selected one
// as a click would.
#include <string>

#include "tests/scenario/FrontEndScenario.h"

using namespace scenario;

namespace {

class KeyboardScenario : public FrontEndScenario {
protected:
    std::string selected() {
        engine::Selectable* s = runner.engine().eventSystem().selectedSelectable();
        return s ? s->sceneObject().name() : "<nothing>";
    }
    // Presses `key` until the button named `name` is selected (at most a
    // dozen times); the names passed on the way, for the failure message.
    bool moveTo(const std::string& name, engine::KeyCode key, std::string& path) {
        for (int i = 0; i < 12; ++i) {
            pressKey(key);
            path += " > " + selected();
            if (selected() == name) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(KeyboardScenario, FromAFreshSaveTheKeyboardAcceptsThePolicyAndStartsLevelOne) {
    startFrontEnd();
    frames(32);  // the fade in
    ASSERT_TRUE(shown(fec().privacyPolicy));
    std::string path;
    ASSERT_TRUE(moveTo(ui::kAcceptPrivacyButton, engine::KeyCode::Tab, path)) << path;
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::PP)) << "moving presses nothing";
    runner.engine().input().key(engine::KeyCode::Return, true);
    runner.step();
    runner.engine().input().key(engine::KeyCode::Return, false);
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::PP));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 9);
    EXPECT_EQ(fec().pendingSceneTransition(), FrontEndControl::SceneTransition::LoadLevel);
    EXPECT_GT(framesUntilScene(names::levelBuildIndex(0)), 0);
}

TEST_F(KeyboardScenario, TheMenuTheLevelSelectAndTheLevelStartByKeyboard) {
    savedGame();
    startFrontEnd();
    // The starter offer comes up over the menu after a second: its close
    // button is all the keyboard reaches until it goes.
    frames(70);
    std::string path;
    ASSERT_TRUE(moveTo(std::string(ui::kStarterOfferPopup) + " Close Button", engine::KeyCode::Tab, path)) << path;
    pressKey(engine::KeyCode::Return);
    frames(30);
    path.clear();
    ASSERT_TRUE(moveTo(ui::kPlayButton, engine::KeyCode::Tab, path)) << path;
    pressKey(engine::KeyCode::Return);
    ASSERT_TRUE(fec().levelSelectShowing());
    frames(60);
    path.clear();
    // Past the top bar and the area tabs to the first level's picture, then
    // down to PLAY LEVEL.
    ASSERT_TRUE(moveTo(ui::slotPart(0, "Play Button"), engine::KeyCode::Tab, path)) << path;
    path.clear();
    ASSERT_TRUE(moveTo(ui::kPlayLevelButton, engine::KeyCode::DownArrow, path)) << path;
    EXPECT_EQ(path, std::string(" > ") + ui::kPlayLevelButton) << "one step down";
    pressKey(engine::KeyCode::Return);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 9);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), 0);
    EXPECT_GT(framesUntilScene(names::levelBuildIndex(0)), 0);
}

TEST_F(KeyboardScenario, DuringTheTitleAKeySkipsItAndPressesNothingBehindIt) {
    config.title = true;
    savedGame();
    startFrontEnd();
    frames(30);
    ASSERT_TRUE(shown(fec().titleIntro));
    // The cover takes the key as it takes a tap: nothing behind it is
    // selected, so a Return right after the skip has nothing to press.
    pressKey(engine::KeyCode::DownArrow);
    EXPECT_FALSE(shown(fec().titleIntro));
    EXPECT_EQ(selected(), "<nothing>");
    pressKey(engine::KeyCode::Return);
    EXPECT_FALSE(fec().levelSelectShowing());
    EXPECT_FALSE(fec().fadingOut());
    // The menu under it answers the next keys.
    pressKey(engine::KeyCode::Tab);
    EXPECT_NE(selected(), "<nothing>");
}
