// The front-end scene played headless through the frame loop: first start,
// privacy policy, level starts and their energy, the settings, energy
// regeneration against a time server of the test's own, the starter offer
// and the free-stuff button.
#include <cmath>
#include <thread>

#include "app/common/GameSettings.h"
#include "content/GameTexts.h"
#include "economy/StoreContainerControl.h"
#include "engine/core/Settings.h"
#include "economy/StoreControl.h"
#include "engine/audio/Audio.h"
#include "frontend/CurrencyBarControl.h"
#include "frontend/LevelSelect.h"
#include "frontend/TitleDogControl.h"
#include "level/Control.h"
#include "motion/InterfaceMotion.h"
#include "platform/services/Analytics.h"
#include "platform/services/Social.h"
#include "services/AdsController.h"
#include "services/RateUs.h"
#include "tests/scenario/EndSceneScenario.h"
#include "tests/scenario/FrontEndScenario.h"

using namespace scenario;

namespace {

// A label that was not wired up gives a text that the comparisons do not expect, so the test fails
// there and does not follow an empty reference.
std::string textOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<no text>"); }


// Plays the title out once, checks that the menu works after it, then restarts with the flag a
// level leaves behind and expects the menu at once.
TEST_F(FrontEndScenario, TheTitleRunsBeforeTheMenuUnlessComingBackFromALevel) {
    config.title = true;
    savedGame();
    startFrontEnd();
    ASSERT_TRUE(shown(fec().titleIntro));
    engine::SceneObject& dogObject = object("Title Dog");
    Quillon::TitleDogControl& dog = *dogObject.getComponent<Quillon::TitleDogControl>();
    engine::CanvasGroup* ui = object(ui::kCanvas).getComponent<engine::CanvasGroup>();
    ASSERT_NE(ui, nullptr);
    frames(2);
    // The whole menu hangs below one canvas group, so its alpha of 0 hides all of it while the
    // title runs.
    EXPECT_FLOAT_EQ(ui->alpha(), 0.0f);

    // The guard stops the wait after 40 * 64 = 2560 frames, 40 seconds of game time; the check
    // below then reports a title that did not end.
    int guard = 0;
    while (dog.titlePhase != Quillon::TitleDogControl::kDone && guard++ < 40 * 64) runner.step();
    ASSERT_EQ(dog.titlePhase, Quillon::TitleDogControl::kDone);
    EXPECT_FLOAT_EQ(ui->alpha(), 1.0f);
    EXPECT_EQ(runner.engine().find("Title Camera"), nullptr) << "its camera is gone";
    EXPECT_NE(runner.engine().find("Title Fade Up"), nullptr);
    // 70 frames are about 1.09 s, a little more than the second the cover takes.
    frames(70);
    EXPECT_EQ(runner.engine().find("Title Fade Up"), nullptr) << "the cover fades away in a second";
    // With its cover gone the title is over: the free-gifts button slides
    // in, and the starter offer comes a second later (Escape closes it).
    EXPECT_FALSE(shown(fec().titleIntro));
    // Both things that follow wait for something from outside: the free-gifts button for an
    // advert, the starter offer for the network time.
    advertsFill();
    ASSERT_TRUE(waitForNetworkTime());
    frames(70);
    // The button has 685 units to go at 1200 a second, which takes 37 frames, so after 70 it
    // stands still and can be compared exactly.
    EXPECT_EQ(fec().freeStuffButton->anchoredPosition().x, FrontEndControl::kFreeStuffShownX);
    EXPECT_TRUE(shown(fec().starterOfferPopup));
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(shown(fec().starterOfferPopup));
    press(ui::kPlayButton);
    EXPECT_TRUE(fec().levelSelectShowing());

    // Back from a level, the front end opens without it.
    killAndRestart();
    // Load, change, save: the flag is added to the game the last run left on the device, and the
    // rest of that save stays as it was.
    PlayerPrefs::loadGameFromDevice();
    PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
    PlayerPrefs::saveGameOnDevice();
    startFrontEnd();
    frames(2);
    EXPECT_FALSE(shown(fec().titleIntro));
    EXPECT_EQ(runner.engine().find("Title Camera"), nullptr);
    EXPECT_FLOAT_EQ(object(ui::kCanvas).getComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    press(ui::kPlayButton);
    EXPECT_TRUE(fec().levelSelectShowing());
}

// A tap (KeyCode::None) or a key during the title.
class TitleSkip : public FrontEndScenario, public testing::WithParamInterface<engine::KeyCode> {};

// Each press is made at the spot or with the key that would do something on the menu, so a press
// that skipped the title and was then passed on would show.
TEST_P(TitleSkip, ATapOrAKeySkipsTheTitleToAWorkingMenuAtOnce) {
    config.title = true;
    savedGame();
    startFrontEnd();
    Quillon::TitleDogControl& dog = *object("Title Dog").getComponent<Quillon::TitleDogControl>();
    frames(30);
    // The phases are numbered in the order they run, so a smaller number means an earlier one.
    // This makes sure that the press comes while the title is still playing, or the test would
    // prove nothing.
    ASSERT_LT(dog.titlePhase, Quillon::TitleDogControl::kTitleFadingIn);
    // The tap lands where the Play button is. If it reached the hidden menu, the level select
    // would open.
    if (GetParam() == engine::KeyCode::None)
        press(ui::kPlayButton);
    else
        pressKey(GetParam());
    EXPECT_EQ(dog.titlePhase, Quillon::TitleDogControl::kDone);
    EXPECT_FALSE(shown(fec().titleIntro));
    EXPECT_EQ(runner.engine().find("Title Camera"), nullptr);
    EXPECT_FLOAT_EQ(object(ui::kCanvas).getComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_TRUE(shown(fec().areaCameras[0])) << "the menu's background is on";
    // The press that skips does nothing else: no level select under the
    // tap, no quit question for Escape.
    EXPECT_FALSE(fec().levelSelectShowing());
    EXPECT_FALSE(shown(fec().quitQuestion));
    press(ui::kPlayButton);
    EXPECT_TRUE(fec().levelSelectShowing());
}

INSTANTIATE_TEST_SUITE_P(Presses, TitleSkip,
                         testing::Values(engine::KeyCode::None, engine::KeyCode::Space, engine::KeyCode::Escape));

TEST_F(FrontEndScenario, TheFirstLevelsTitleIsNotSkippedByATapOrAKey) {
    savedGame([] { PlayerPrefs::SetInt(keys::levelnumber, 0); });
    // The front end is not started in this test, so the scenes have to be registered by hand
    // before a level can be loaded.
    ASSERT_TRUE(Quillon::content::registerGameScenes(runner.engine().sceneManager(), config));
    ASSERT_TRUE(runner.loadScene(names::levelBuildIndex(0)));
    frames(30);
    Quillon::Control& control = *object(names::kLevelControlName).getComponent<Quillon::Control>();
    ASSERT_TRUE(control.titleOn);
    // The level holds its own reference to the title's dog; the checks below read the phase
    // through it.
    ASSERT_TRUE(control.tdc);
    const engine::Vector2 middle(960.0f, 540.0f);
    // Down and up are given in frames of their own, so the level sees a whole tap at the middle of
    // the 1920 x 1080 screen.
    runner.engine().input().touchDown(0, middle);
    runner.step();
    runner.engine().input().touchUp(0, middle);
    runner.step();
    pressKey(engine::KeyCode::Space);
    pressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(control.titleOn);
    // The title may move on through its phases by itself meanwhile; what must not happen is that a
    // press brings it to its end.
    EXPECT_LT(control.tdc->titlePhase, Quillon::TitleDogControl::kDone);
    EXPECT_FALSE(log->contains("Title skipped"));
}

// ---- The back key --------------------------------------------------------------------

enum class Screen {
    Settings,
    LevelSelect,
    MessageOverLevelSelect,
    PolicyInFull,
    Store,
    PrivacyPolicy,
    // The level select as it opens after a completed level, with the results still running; the
    // plain LevelSelect is opened from the menu.
    LevelSelectWithResults,
    Help,
    PrivacyInfoOverSettings,
};

struct BackCase {
    Screen screen;
    bool closes;    // Escape closes it (else it stays)
    bool asksQuit;  // Escape asks whether to quit
};

// The two switches belong together: open() brings a screen up from a fresh start and isOpen()
// tells whether it is there. A new Screen needs a case in both and a line in the table below.
class BackKey : public FrontEndScenario, public testing::WithParamInterface<BackCase> {
protected:
    void open(Screen screen) {
        // The cases that call savedGame() start past the privacy policy. The two about the policy
        // leave it out, because a new game is what shows it.
        switch (screen) {
            case Screen::Settings: savedGame(); startFrontEnd(); press(ui::kSettingsButton); break;
            case Screen::LevelSelect: savedGame(); startFrontEnd(); press(ui::kPlayButton); break;
            case Screen::MessageOverLevelSelect:
                // Level 1, played once, cannot be played again before the lessons.
                savedGame([] {
                    PlayerPrefs::SetInt(keys::levelreached, 2);
                    PlayerPrefs::SetBool(keys::played(0), true);
                });
                startFrontEnd();
                press(ui::kPlayButton);
                // Called directly for level 1. The refusal comes up as a message over the level
                // select, which stays open beneath it.
                fec().levelSelect->selectLevelButton(0);
                break;
            case Screen::PolicyInFull: startFrontEnd(); press(ui::kReadPrivacyButton); break;
            case Screen::Store: savedGame(); startFrontEnd(); press(ui::kHintsStoreButton); break;
            case Screen::PrivacyPolicy: startFrontEnd(); break;
            case Screen::Help: savedGame(); startFrontEnd(); press(ui::kHelpButton); break;
            case Screen::PrivacyInfoOverSettings:
                savedGame();
                startFrontEnd();
                press(ui::kSettingsButton);
                press(ui::kSettingsPrivacyButton);
                break;
            case Screen::LevelSelectWithResults:
                savedGame([] {
                    // The completed level and the return flag together make the front end open on
                    // the level select with the results to play.
                    PlayerPrefs::SetInt(keys::levelreached, 7);
                    PlayerPrefs::SetBool(keys::levelcomplete, true);
                    PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
                });
                startFrontEnd();
                break;
        }
        frames(1);
    }
    // Some of these panels count as open when a lookup by name finds them, others when the front
    // end's own reference to them is shown.
    bool isOpen(Screen screen) {
        switch (screen) {
            case Screen::Settings: return runner.engine().find(ui::kSettingsPanel) != nullptr;
            case Screen::LevelSelect:
            case Screen::LevelSelectWithResults: return fec().levelSelectShowing();
            case Screen::MessageOverLevelSelect:
                return runner.engine().find(ui::kNoReplayTutorialMessage) != nullptr;
            case Screen::PolicyInFull: return shown(fec().privacyPolicyText);
            case Screen::Store: return fec().storeControl->sceneObject().activeInHierarchy();
            case Screen::PrivacyPolicy: return shown(fec().privacyPolicy);
            case Screen::Help: return runner.engine().find(ui::kHelpPanel) != nullptr;
            case Screen::PrivacyInfoOverSettings: return runner.engine().find(ui::kPrivacyInfo) != nullptr;
        }
        return false;
    }
};

TEST_P(BackKey, EscapeClosesThePanelOrGoesBackOneScreen) {
    const BackCase c = GetParam();
    open(c.screen);
    // Without this check a screen that never opened would pass for one that Escape had closed.
    ASSERT_TRUE(isOpen(c.screen));
    pressKey(engine::KeyCode::Escape);
    frames(1);
    // One comparison serves both kinds of case: a screen that closes must be gone, and one that
    // does not must still be there.
    EXPECT_EQ(isOpen(c.screen), !c.closes);
    EXPECT_EQ(shown(fec().quitQuestion), c.asksQuit);
    // Escape may ask the question, but the application quits on the answer, not on the key.
    EXPECT_FALSE(runner.engine().application().quitRequested());
    if (c.screen == Screen::LevelSelect) {
        EXPECT_TRUE(shown(fec().playPanel)) << "back on the menu";
    }
    if (c.screen == Screen::MessageOverLevelSelect) {
        EXPECT_TRUE(fec().levelSelectShowing()) << "one step only";
    }
    if (c.screen == Screen::PrivacyInfoOverSettings) {
        EXPECT_NE(runner.engine().find(ui::kSettingsPanel), nullptr) << "back to the settings";
    }
    if (c.screen == Screen::PolicyInFull) {
        EXPECT_TRUE(shown(fec().privacyPolicy)) << "still to be accepted";
    }
}

// A failing case is named by its place in this list, counted from 0, so case 5 is Help and case 8
// the results.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    testing::Values(BackCase{Screen::Settings, true, false}, BackCase{Screen::LevelSelect, true, false},
                    BackCase{Screen::MessageOverLevelSelect, true, false},
                    BackCase{Screen::PolicyInFull, true, false}, BackCase{Screen::Store, true, false},
                    BackCase{Screen::Help, true, false}, BackCase{Screen::PrivacyInfoOverSettings, true, false},
                    // The first screen of a new game has nothing behind it.
                    BackCase{Screen::PrivacyPolicy, false, true},
                    // The results finish before the level select can be left.
                    BackCase{Screen::LevelSelectWithResults, false, false}));

TEST_F(FrontEndScenario, EscapeOnTheMenuAsksBeforeQuitting) {
    savedGame();
    startFrontEnd();
    pressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(shown(fec().quitQuestion));
    press(ui::kQuitNoButton);
    EXPECT_FALSE(shown(fec().quitQuestion));
    // Escape on the question is "no" as well.
    pressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(shown(fec().quitQuestion));
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(shown(fec().quitQuestion));
    EXPECT_FALSE(runner.engine().application().quitRequested());
    press(ui::kPlayButton);
    EXPECT_TRUE(fec().levelSelectShowing()) << "the menu plays on";
    // This Escape leaves the level select for the menu. The next one, a frame later, is pressed on
    // the menu and so asks the question again.
    pressKey(engine::KeyCode::Escape);
    frames(1);

    pressKey(engine::KeyCode::Escape);
    press(ui::kQuitYesButton);
    EXPECT_TRUE(runner.engine().application().quitRequested());
    // run() is allowed ten frames and does none, since the request to quit is seen before the
    // first.
    EXPECT_EQ(runner.run(10), 0) << "the frame loop stops";
    EXPECT_TRUE(log->contains("Quitting from the menu"));
}

TEST_F(FrontEndScenario, ASocialNetworkThatDoesNotStartIsLoggedAndTheFrontEndGoesOn) {
    // The second argument makes this network fail to start. The test keeps its own pointer so that
    // it can still count the activations afterwards.
    auto social = std::make_shared<services::LocalSocialNetwork>(runner.engine().log(), true);
    config.social = social;
    savedGame();
    startFrontEnd();
    frames(2);
    EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "Social: the social network did not start"));
    EXPECT_EQ(social->activations(), 0);
    press(ui::kPlayButton);
    EXPECT_TRUE(fec().levelSelectShowing());
}

}  // namespace

// One long pass through a new player's first minutes: the defaults, the policy, the fade into
// level 1, and the way back. The later checks build on the earlier ones, for example on the log
// counts, which are never cleared here.
TEST_F(FrontEndScenario, FirstStartWritesTheDefaultsAndAcceptingThePolicyStartsLevelOneAfterTheFade) {
    startFrontEnd();
    EXPECT_EQ(log->count("GAME DATA RESET!"), 1u);
    reloadSavedGame();
    // Read after reloading, so the defaults must have been written to the device and not just set
    // in memory.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 0);
    for (const auto& k : {keys::soundon, keys::vibrationon, keys::notificationson, keys::privacy})
        EXPECT_TRUE(PlayerPrefs::GetBool(k)) << k.str();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::PP));
    EXPECT_TRUE(shown(fec().privacyPolicy));
    EXPECT_EQ(fec().levelChosen, 0);
    EXPECT_EQ(fec().levelCost, 1);
    EXPECT_EQ(textOf(fec().levelName), "City");
    EXPECT_EQ(textOf(fec().versionNumber), "Version " + runner.engine().application().version());

    // Behind the policy the scene fades in from black: 2 a second, 0.5 s.
    EXPECT_FLOAT_EQ(fec().fadeOpacity(), 1.0f - 2.0f * kFrame);
    // Each frame takes 2 / 64 = 1/32 off the opacity. One frame has run, so 30 more leave 1 -
    // 31/32 = 1/32, and the next one reaches 0.
    frames(30);
    EXPECT_GT(fec().fadeOpacity(), 0.0f);
    frames(1);
    EXPECT_EQ(fec().fadeOpacity(), 0.0f);
    // The image is one frame behind the value: the opacity is already 0 while the image still
    // shows the 1/32 from before. It takes another frame for the image to clear.
    EXPECT_EQ(fec().fadeImage->color(), engine::Color::black().withAlpha(1.0f / 32.0f));
    frames(1);
    EXPECT_EQ(fec().fadeImage->color().a, 0.0f);

    press(ui::kAcceptPrivacyButton);
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::PP));
    // The first level costs 1, taken from the 10 of a new game when the policy is accepted, before
    // the level has loaded.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 9);
    EXPECT_TRUE(fec().fadingOut());
    EXPECT_EQ(fec().pendingSceneTransition(), FrontEndControl::SceneTransition::LoadLevel);
    // The fade-out rises to 1.1 at 2 a second: the click frame and 35 more,
    // 0.5625 s, and the level's scene (build index 1) loads at its end.
    EXPECT_EQ(framesUntilScene(names::levelBuildIndex(0)), 35);
    reloadSavedGame();
    EXPECT_GE(PlayerPrefs::GetFloat(keys::etime), 0.0f);
    EXPECT_LT(PlayerPrefs::GetFloat(keys::etime), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString(keys::levelname), "City") << "the pause panel shows the area";
    frames(1);
    engine::SceneObject* level = runner.engine().find(names::kLevelControlName);
    ASSERT_NE(level, nullptr);
    Quillon::Control* control = level->getComponent<Quillon::Control>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->levelNumber, 0);

    // The level hands back (as its quit does); the front end fades in,
    // without the policy, and the whole-run objects are there once each.
    engine::Ref<engine::SceneObject> storeCanvas(runner.engine().findWithTag(names::kStoreTag));
    ASSERT_TRUE(storeCanvas);
    frames(40);
    // Called directly, as no level is played here. The scene change back to the front end is what
    // the next line waits for.
    control->nextLevel();
    ASSERT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
    frames(1);
    EXPECT_EQ(log->count("GAME DATA RESET!"), 1u);
    // The social network starts once in the run; each visit reports the app.
    EXPECT_EQ(log->count("Social: initialised"), 1u);
    EXPECT_EQ(log->count("Social: app activation reported"), 2u);
    EXPECT_FALSE(shown(fec().privacyPolicy));
    EXPECT_FLOAT_EQ(fec().fadeOpacity(), 1.0f - 2.0f * kFrame);
    reloadSavedGame();
    // The flag is used up by this visit. Left set, it would make the next start look like a return
    // from a level.
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::returnToFrontEnd));
    frames(1);
    // These objects outlive the scenes. A second visit that made its own would bring the count to
    // 2.
    for (const char* tag : {names::kStoreTag, names::kAdsTag, names::kNotificationsTag})
        EXPECT_EQ(runner.engine().findAllWithTag(tag).size(), 1u) << tag;
    EXPECT_EQ(runner.engine().findWithTag(names::kStoreTag), storeCanvas.get());
    ASSERT_TRUE(fec().ads);
    // The new front end has to pick up the controllers that are already there, since it did not
    // make them itself.
    EXPECT_EQ(&fec().ads->sceneObject(), runner.engine().findWithTag(names::kAdsTag));
    EXPECT_EQ(fec().scc.get(), storeCanvas->getComponent<Quillon::StoreContainerControl>());
}

TEST_F(FrontEndScenario, TheAreaNameTheLevelGetsIsTheAreasOwnWhateverItsLabelShows) {
    savedGame([] { PlayerPrefs::SetInt(keys::levelreached, 7); });
    startFrontEnd();
    // A label wrapped over two lines still names the same area: the pause
    // panel gets the area's own one-word name.
    fec().levelSelect->areaNames[1]->setText("Samurai\nHills");
    // Level index 7 lies in area 1, whose label has just been changed. A name taken from the label
    // would be saved with its line break and second word.
    fec().playLevel();
    ASSERT_GT(framesUntilScene(names::levelBuildIndex(7)), 0);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetString(keys::levelname), "Samurai");
}

TEST_F(FrontEndScenario, StartingALevelTakesExactlyItsCost) {
    everyLevelBuilt = true;
    struct Case {
        const char* name;
        int levelreached;
        int energy;
        int pick;
        int cost;
        int energyAfter;
        bool replay;
    };
    // A level before levelreached is a replay and costs 1. The level reached costs 3 in the second
    // case, but 1 in the third, which is still among the first levels. In the second case 3 - 3 =
    // 0: having exactly the cost is enough.
    const Case cases[] = {
        {"replay with exactly its cost", 5, 1, 2, 1, 0, true},
        {"frontier with exactly its cost", 5, 3, 5, 3, 0, false},
        {"new level from the tutorial levels", 1, 4, 1, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log checks below look for texts that an earlier case may have written too, so each
        // case starts with an empty log.
        log->clear();
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelreached, c.levelreached);
            PlayerPrefs::SetInt(keys::energy, c.energy);
            PlayerPrefs::SetBool(keys::stickerupdate, true);
        });
        startFrontEnd();
        fec().levelSelect->pickLevel(c.pick);
        EXPECT_EQ(fec().levelCost, c.cost);
        press(ui::kPlayButton);
        ASSERT_TRUE(fec().levelSelectShowing());
        press(ui::kPlayLevelButton);
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.energyAfter);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::replay), c.replay);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), c.pick);
        // The number of the replayed level is written for a replay only; after a frontier start it
        // reads as the default 0.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::replaylevelnumber), c.replay ? c.pick : 0);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::stickerupdate), c.replay);  // a frontier start clears it
        EXPECT_TRUE(log->contains("level chosen = " + std::to_string(c.pick)));
        EXPECT_TRUE(log->contains("level number = " + std::to_string(c.levelreached)));
        EXPECT_TRUE(log->contains(c.replay ? "replay = true" : "replay = false"));
        EXPECT_TRUE(log->contains("level chosen to play = " + std::to_string(c.pick)));
        // A second press during the fade pays nothing more.
        fec().playLevel();
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.energyAfter);
        // The wait also lets the fade finish, so the next case does not start in the middle of a
        // scene change.
        EXPECT_GT(framesUntilScene(names::levelBuildIndex(c.pick)), 0);
    }
}

TEST_F(FrontEndScenario, TooLittleEnergyShowsTheFirstTimePopupOnceThenTheOrdinaryOne) {
    everyLevelBuilt = true;
    // Level 5 costs 3 and there are 2 energy, one too few. The cost above 1 matters, since the
    // first-time popup is kept for such levels.
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 5);
        PlayerPrefs::SetInt(keys::energy, 2);
    });
    startFrontEnd();
    ASSERT_EQ(fec().levelCost, 3);
    press(ui::kPlayButton);
    press(ui::kPlayLevelButton);
    EXPECT_TRUE(runner.engine().find(ui::kOutOfEnergyFirstTimePopup));
    EXPECT_FALSE(runner.engine().find(ui::kOutOfEnergyPopup));
    reloadSavedGame();
    // Showing the popup sets this flag in the save, and the flag is what turns the next refusal
    // into the ordinary popup.
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::firsttimeenergyloss));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 2);

    // A popup's close button is named after the popup itself, so the right one is pressed even
    // with several popups in the scene.
    press(std::string(ui::kOutOfEnergyFirstTimePopup) + " Close Button");
    EXPECT_FALSE(runner.engine().find(ui::kOutOfEnergyFirstTimePopup));
    press(ui::kPlayLevelButton);
    EXPECT_FALSE(runner.engine().find(ui::kOutOfEnergyFirstTimePopup));
    EXPECT_TRUE(runner.engine().find(ui::kOutOfEnergyPopup));
    // 64 frames are a second, longer than the 0.5625 s a fade-out takes. Had a start slipped
    // through, the level would have been loaded by now.
    frames(64);
    EXPECT_EQ(activeScene(), names::kFrontEndBuildIndex);
    EXPECT_FALSE(fec().fadingOut());
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 2);
    // A refused start leaves no trace: the key is not merely false, it was not written at all.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::replay));
    EXPECT_FALSE(log->contains("level chosen to play"));

    // A level costing 1 never shows the first-time popup.
    press(std::string(ui::kOutOfEnergyPopup) + " Close Button");
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 5);
        PlayerPrefs::SetInt(keys::energy, 0);
    });
    startFrontEnd();
    // Level 1 lies behind the level reached, so it is a replay costing 1, and with 0 energy it is
    // refused.
    fec().levelSelect->pickLevel(1);
    fec().playLevel();
    frames(1);
    EXPECT_TRUE(runner.engine().find(ui::kOutOfEnergyPopup));
    EXPECT_FALSE(runner.engine().find(ui::kOutOfEnergyFirstTimePopup));
    reloadSavedGame();
    // The first-time popup is not used up by a cheap level and is still to come for a dearer one.
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::firsttimeenergyloss));
}

TEST_F(FrontEndScenario, WithEveryLevelDoneNothingStartsUntilALevelIsPicked) {
    savedGame([] { PlayerPrefs::SetInt(keys::levelreached, 30); });
    startFrontEnd();
    // Levels are counted from 0, so 30 is one past the last, 29. The front end must cope with a
    // chosen level that does not exist.
    EXPECT_EQ(fec().levelChosen, 30);
    EXPECT_EQ(fec().areaChosen, 5);
    EXPECT_EQ(textOf(fec().levelName), "Town");
    // There is no picture with index 30, so the last level's is shown.
    EXPECT_EQ(fec().levelImage->sprite(), fec().levelImages[29]);
    EXPECT_TRUE(shown(fec().areaCameras[5]));
    EXPECT_FALSE(shown(fec().areaCameras[0]));
    EXPECT_FALSE(shown(fec().stickerButtonDisabled));

    press(ui::kPlayButton);
    press(ui::kPlayLevelButton);
    frames(64);
    EXPECT_EQ(activeScene(), names::kFrontEndBuildIndex);
    EXPECT_TRUE(log->contains("there is no level 30 to start"));
    reloadSavedGame();
    // The start is refused before anything is paid.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);

    // Once a level is picked, it starts as a replay.
    fec().levelSelect->pickLevel(29);
    // With 30 reached, level 29 lies behind it and is a replay: it costs 1 and takes the energy
    // from 10 to 9.
    EXPECT_EQ(fec().levelCost, 1);
    fec().playLevel();
    EXPECT_GT(framesUntilScene(names::levelBuildIndex(29)), 0);
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::replay));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 9);
}

// One table drives the four switches that were there on the front end itself. Each must change the
// save, the shown toggle and, where there is one, the thing it controls.
TEST_F(FrontEndScenario, SettingsTogglesAreSavedAndShown) {
    savedGame();
    startFrontEnd();
    press(ui::kSettingsButton);
    ASSERT_TRUE(runner.engine().find(ui::kSettingsPanel));

    struct Case {
        const char* toggle;
        keys::Key<bool> key;
        // A pointer to a member and not to a toggle, so the table does not depend on one front-end
        // object; it is applied to the current one at each use.
        engine::Ref<engine::Toggle> FrontEndControl::*field;
    };
    const Case cases[] = {
        {ui::kSoundToggle, keys::soundon, &FrontEndControl::soundOnOffToggle},
        {ui::kVibrationToggle, keys::vibrationon, &FrontEndControl::vibrationsOnOffToggle},
        {ui::kNotificationsToggle, keys::notificationson, &FrontEndControl::notificationsOnOffToggle},
        {ui::kPrivacyToggle, keys::privacy, &FrontEndControl::privacyReporting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        // All four start switched on, so the press below always means off.
        EXPECT_TRUE((fec().*(c.field))->isOn());
        press(c.toggle);
        reloadSavedGame();
        EXPECT_FALSE(PlayerPrefs::GetBool(c.key));
        EXPECT_FALSE((fec().*(c.field))->isOn());
    }
    // The sound switch works through the listener's volume, 0 for off and 1 for on, and so mutes
    // every source at once.
    EXPECT_EQ(engine::AudioListener::volume(runner.engine()), 0.0f);
    EXPECT_TRUE(log->contains(" Set Notifications False"));
    // Cancelling belongs to switching off. The count stays at 1 when the switch is turned on again
    // below, which shows that this direction cancels nothing.
    EXPECT_EQ(log->count("every scheduled notification cancelled"), 1u);

    // Sound back on; notifications back on cancel nothing.
    press(ui::kSoundToggle);
    press(ui::kNotificationsToggle);
    EXPECT_EQ(engine::AudioListener::volume(runner.engine()), 1.0f);
    EXPECT_TRUE(log->contains(" Set Notifications True"));
    EXPECT_EQ(log->count("every scheduled notification cancelled"), 1u);

    // Every switch of the panel can be flipped: there is no statistics
    // switch that nothing would ever turn on.
    EXPECT_FALSE(fec().statsOnOffToggle);
    for (engine::Toggle* t : object(ui::kSettingsPanel).getComponentsInChildren<engine::Toggle>())
        EXPECT_TRUE(t->isInteractable()) << t->sceneObject().name();
    // The four above and the reduced-motion and high-contrast switches.
    EXPECT_EQ(object(ui::kSettingsPanel).getComponentsInChildren<engine::Toggle>().size(), 6u);
    // Whatever a toggle shows, the next frame shows the saved value.
    fec().vibrationsOnOffToggle->setIsOnWithoutNotify(true);
    // The toggle was set without telling its listeners, so nothing was saved. The frame has to put
    // the toggle right from the save and not the other way round.
    frames(1);
    EXPECT_FALSE(fec().vibrationsOnOffToggle->isOn());

    // The next visit shows what was saved.
    startFrontEnd();
    EXPECT_TRUE(fec().soundOnOffToggle->isOn());
    EXPECT_FALSE(fec().vibrationsOnOffToggle->isOn());
    EXPECT_TRUE(fec().notificationsOnOffToggle->isOn());
    EXPECT_FALSE(fec().privacyReporting->isOn());
    reloadSavedGame();
    // Showing the saved values on a new visit must not write anything back.
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::vibrationon));
}

// A point comes back every 1200 s, counted from the saved gametime. The first half catches up on
// points that fell due while the game was closed, the second watches the countdown tick.
TEST_F(FrontEndScenario, EnergyComesBackWithNetworkTimeAndTheCountdownShowsIt) {
    // Seven energy, the last point 3700 s ago: three points are due.
    savedGame([] {
        // 3700 s hold three points of 1200 s with 100 s over, and 7 + 3 = 10 just fills the
        // energy.
        PlayerPrefs::SetInt(keys::energy, 7);
        PlayerPrefs::SetLong(keys::gametime, kServerTime - 3700);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
    });
    startFrontEnd();
    // Before the network time has arrived nothing is granted, so the saved value is still shown.
    EXPECT_EQ(textOf(fec().energyUI), "7");
    ASSERT_TRUE(waitForNetworkTime());
    EXPECT_TRUE(log->contains("day = " + std::to_string(kServerDay)));
    EXPECT_EQ(log->count("energy added"), 3u);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
    // The clock moves on by the time of the points granted, 3 * 1200 = 3600, and not to the
    // present. The 100 s left over would otherwise be lost.
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kServerTime - 3700 + 3600);
    EXPECT_EQ(textOf(fec().energyTimerUI), "");
    // The number on the screen is set again in the next frame, so the save has the new energy one
    // frame earlier.
    frames(1);
    EXPECT_EQ(textOf(fec().energyUI), "10");
    // The store's panel got the same time from the front end's fetch.
    ASSERT_TRUE(fec().storeControl);
    EXPECT_GE(fec().storeControl->networkTimeMillis(), kServerTime);

    // Nine energy, one second after the last point.
    savedGame([] {
        // One second into a point leaves 1200 - 1 = 1199 s, shown as 19:59.
        PlayerPrefs::SetInt(keys::energy, 9);
        PlayerPrefs::SetLong(keys::gametime, kServerTime - 1);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
    });
    startFrontEnd();
    ASSERT_TRUE(waitForNetworkTime());
    EXPECT_EQ(textOf(fec().energyTimerUI), "19:59");
    frames(64);  // a second of frames moves the network time on by one
    EXPECT_EQ(textOf(fec().energyTimerUI), "19:58");
}

TEST_F(FrontEndScenario, EnergySpentAfterHoursAtTheTopComesBackAtOnce) {
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 3);
        PlayerPrefs::SetInt(keys::energy, 10);
        PlayerPrefs::SetLong(keys::gametime, kServerTime - 7200);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
    });
    startFrontEnd();
    ASSERT_TRUE(waitForNetworkTime());
    reloadSavedGame();
    // With full energy no points are granted and the saved time is left alone, so the waiting time
    // goes on growing until something is spent.
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kServerTime - 7200);  // full: the clock stood still
    ASSERT_EQ(fec().levelCost, 3);
    press(ui::kPlayButton);
    press(ui::kPlayLevelButton);
    // The start paid 3, and the same frame's regeneration granted the points
    // that fell due while the energy was full.
    EXPECT_EQ(log->count("energy added"), 3u);
    reloadSavedGame();
    // 10 - 3 = 7 after paying, and three points bring it back to 10. More were due after 7200 s,
    // but the energy stops at its top.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
    // The clock ends one point's time behind the server. It has moved on by 6000 s in all, which
    // is more than the 3 * 1200 = 3600 of the points granted, so do not expect the simple sum of
    // the test above here.
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kServerTime - 1200);
    EXPECT_GT(framesUntilScene(names::levelBuildIndex(3)), 0);
}

// What the game does meanwhile, on the machine's clock, is in the offline scenarios.
TEST_F(FrontEndScenario, WithoutNetworkTimeTheFetchIsRetriedEveryFiveSeconds) {
    // In this mode the server does receive the requests, so they can be counted, but its answers
    // do not give a time.
    server.setMode(nettest::FakeTimeServer::Mode::Short);
    savedGame([] {
        PlayerPrefs::SetInt(keys::energy, 5);
        PlayerPrefs::SetLong(keys::gametime, kServerTime - 5000);
    });
    startFrontEnd();
    // Frames slow enough for every fetch to come back before the next is due.
    auto playUntil = [&](float t) {
        // The retry runs on game time while the answer takes real time. Five game seconds are 320
        // frames, and with 300 microseconds each that leaves at least 96 ms for a fetch to come
        // back.
        while (runner.engine().time().time() < t) {
            runner.step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    };
    // The start's fetch (and, when it failed within the first frame, that
    // frame's retry); then one every 5 seconds.
    playUntil(4.9f);
    const int atStart = server.requests();
    EXPECT_GE(atStart, 1);
    EXPECT_LE(atStart, 2);
    playUntil(11.0f);
    // From 4.9 s to 11 s two retries fall due, one about 5 s and one about 10 s, whichever number
    // the start came to.
    EXPECT_EQ(server.requests(), atStart + 2);
    // One failure is logged for each request, so none was dropped in silence and none is still on
    // its way.
    EXPECT_EQ(log->count("Could not get NTP time"), static_cast<std::size_t>(server.requests()));
    EXPECT_TRUE(fec().networkClock().offline());
}

TEST_F(FrontEndScenario, LeavingTheApplicationMakesTheFrontEndFetchAgain) {
    savedGame([] { PlayerPrefs::SetInt(keys::freehint, kServerDay); });
    startFrontEnd();
    ASSERT_TRUE(waitForNetworkTime());
    const int requests = server.requests();
    runner.engine().sendApplicationFocus(false);
    runner.engine().sendApplicationFocus(true);
    // The frames do not count the time spent away, so the old network time is thrown out at once
    // and nothing relies on it until a new answer is in.
    EXPECT_FALSE(fec().networkClock().known());
    ASSERT_TRUE(waitForNetworkTime());
    // Leaving and coming back costs a single fetch, not one for each of the two focus changes.
    EXPECT_EQ(server.requests(), requests + 1);
}

TEST_F(FrontEndScenario, TheStarterOfferIsPresentedOnceAfterASecond) {
    struct Case {
        const char* name;
        // Runs inside savedGame(), after the common settings, so a case may also overwrite those.
        std::function<void()> edit;
        bool presented;
        // The countdown when presented, or a second later (the frames keep
        // the network time running while the test waits); nullptr: not checked.
        const char* countdown;
        const char* countdownASecondLater;
    };
    // The first case is the only one that presents the offer. The others each hold one reason
    // against it: a test build, the pack bought, the time run out, or a return from a level.
    const Case cases[] = {
        {"first visit", [] {}, true, "24:00:00", "23:59:59"},
        {"test build", [] { PlayerPrefs::SetBool(keys::testbuild, true); }, false, nullptr, nullptr},
        {"pack taken", [] { PlayerPrefs::SetBool(keys::starterofferbought, true); }, false, nullptr, nullptr},
        {"offer run out",
         [] {
             // The saved end of the offer is 61 s in the past. Split into parts, -61 s gives 0
             // hours, -1 minute and -1 second, because C++ division and remainder round towards
             // zero; hence the minus signs in the expected text.
             PlayerPrefs::SetBool(keys::starterfirst, true);
             PlayerPrefs::SetLong(keys::gametime, kServerTime - 10);
             PlayerPrefs::SetLong(keys::starter, kServerTime - 61);
         },
         false, "00:-01:-01", "00:-01:-02"},
        {"back from a level",
         [] {
             PlayerPrefs::SetBool(keys::starterfirst, true);
             PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
             PlayerPrefs::SetLong(keys::gametime, kServerTime - 10);
             // The end lies 3600 s ahead, so the countdown goes on from 01:00:00 although the
             // popup is not presented.
             PlayerPrefs::SetLong(keys::starter, kServerTime + 3600);
         },
         false, "01:00:00", "00:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedGame([&] {
            PlayerPrefs::SetInt(keys::freehint, kServerDay);
            c.edit();
        });
        startFrontEnd();
        // Engine time runs on across scene loads: the second counts from here.
        const float started = runner.engine().time().time();
        ASSERT_TRUE(waitForNetworkTime());
        // The frames run on while the test waits for the server, so the second may already be over
        // when the time arrives. The check that the popup is not there yet is made only if it is
        // not.
        const bool early = runner.engine().time().time() < started + 1.0f;
        if (early) {
            EXPECT_FALSE(shown(fec().starterOfferPopup));
        }
        while (runner.engine().time().time() < started + 1.1f) runner.step();
        EXPECT_EQ(shown(fec().starterOfferPopup), c.presented);
        if (c.countdown) {
            const std::string text = textOf(fec().starterOfferTimer);
            EXPECT_TRUE(text == c.countdown || text == c.countdownASecondLater) << text;
            // Presented in this visit, even when the offer ran out at once:
            // it does not come back on the next frames.
            frames(2);
            EXPECT_EQ(shown(fec().starterOfferPopup), c.presented);
        }
        if (c.presented) {
            reloadSavedGame();
            // Presenting the offer is recorded on the device, and the cases above use the same key
            // to stand for a player who has seen it.
            EXPECT_TRUE(PlayerPrefs::GetBool(keys::starterfirst));
            // Closed, it stays closed for the rest of the visit.
            press(std::string(ui::kStarterOfferPopup) + " Close Button");
            frames(64);
            EXPECT_FALSE(shown(fec().starterOfferPopup));
        }
        // A popup left open must not be taken for the next case's, so it is switched off by hand.
        if (fec().starterOfferPopup) fec().starterOfferPopup->setActive(false);
    }
}

// The button comes in when three things hold together: a gift is left, an advert is ready, and the
// level select is closed. The last three cases each take one of them away and expect it to stay
// parked.
TEST_F(FrontEndScenario, TheFreeStuffButtonSlidesInWhileGiftsAndAnAdvertAreThere) {
    struct Case {
        const char* name;
        bool freeHint;
        int ctot;
        bool advert;
        bool levelSelect;
        bool slidesIn;
        int page;  // the store page the button opens
    };
    // A free hint leads to page 2 and takes precedence; without it, free coins lead to page 1. A
    // ctot of 3 means that the coins are used up, as the first case against the second and third
    // shows.
    const Case cases[] = {
        {"free hint left", true, 3, true, false, true, 2},
        {"free coins left", false, 2, true, false, true, 1},
        {"every gift taken", false, 3, true, false, false, 0},
        {"no advert ready", true, 0, false, false, false, 0},
        {"level select showing", true, 0, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        savedGame([&] {
            PlayerPrefs::SetInt(keys::freehint, kServerDay);  // today's gifts were renewed already
            PlayerPrefs::SetBool(keys::freehintavailable, c.freeHint);
            PlayerPrefs::SetInt(keys::ctot, c.ctot);
            // The starter offer would come over the button before the
            // adverts have loaded.
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        // The advert controller lives for the whole run: no advert until the
        // case says so, also once the front end has started the adverts (on
        // its 30th frame).
        adverts->rewardedLoads = services::ScriptedAdverts::Answer::Hold;
        // From the second case on the controller may still have an advert from the case before.
        // Asking for a new one while the answers are held leaves it with none; in the first case
        // there may be no controller yet.
        if (auto* a = runner.engine().findObjectOfType<Quillon::AdsController>()) a->LoadRewardedAd();
        startFrontEnd();
        engine::RectTransform& b = *fec().freeStuffButton;
        EXPECT_EQ(b.anchoredPosition().x, FrontEndControl::kFreeStuffParkedX);
        // 35 frames go past the 30th, on which the front end starts the adverts, so the button is
        // seen to stay parked after that as well.
        frames(35);
        EXPECT_EQ(b.anchoredPosition().x, FrontEndControl::kFreeStuffParkedX);
        if (c.advert) {
            // From here on requests are answered, and the one made right after gets its advert.
            adverts->rewardedLoads = services::ScriptedAdverts::Answer::Fill;
            fec().ads->LoadRewardedAd();
        }
        if (c.levelSelect) press(ui::kPlayButton);
        frames(10);
        if (c.slidesIn) {
            // 1200 units a second, and it stops at exactly -15.
            EXPECT_FLOAT_EQ(b.anchoredPosition().x, -700.0f + 10 * 1200.0f * kFrame);
            // A frame moves the button 1200 / 64 = 18.75 units, so the 685 units take 37 frames.
            // After 10 + 30 = 40 it has stopped at its end.
            frames(30);
            EXPECT_EQ(b.anchoredPosition().x, FrontEndControl::kFreeStuffShownX);
            press(ui::kFreeStuffButton);
            Quillon::StoreControl& store = *fec().storeControl;
            EXPECT_TRUE(store.sceneObject().activeInHierarchy());
            EXPECT_TRUE(store.storeItems[static_cast<std::size_t>(c.page)]->activeInHierarchy());
            EXPECT_TRUE(log->contains("set items " + std::to_string(c.page)));
            // The store lives on across the cases, so left open it would still be showing in the
            // next one.
            store.exitStore();
        } else {
            // The same 40 frames a full slide would need, so a button that is still parked was not
            // just slow.
            frames(30);
            EXPECT_EQ(b.anchoredPosition().x, FrontEndControl::kFreeStuffParkedX);
        }
    }
}

TEST_F(FrontEndScenario, ReadMoreShowsTheGamesOwnPolicyAndTheOutsideServicesOpenNoAddress) {
    startFrontEnd();
    ASSERT_TRUE(shown(fec().privacyPolicy));
    press(ui::kReadPrivacyButton);
    ASSERT_TRUE(shown(fec().privacyPolicyText));
    const std::string policy = object(ui::kPrivacyPolicyInFullText).getComponent<engine::Text>()->text();
    EXPECT_EQ(policy, std::string(Quillon::content::privacyPolicyText())) << "the text the build carries";
    // A few phrases the policy must contain. The name of the analytics file comes from the code
    // that writes it, so renaming the file without changing the policy fails here.
    for (const char* words : {"saved game", "sends none of it", "data folder", "uses no advertising, attribution",
                              services::kAnalyticsFileName})
        EXPECT_NE(policy.find(words), std::string::npos) << words;
    press(ui::kPrivacyPolicyInFullBackButton);
    EXPECT_FALSE(shown(fec().privacyPolicyText));
    EXPECT_TRUE(shown(fec().privacyPolicy));
    // Reading the policy accepts nothing.
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::PP));

    // The settings' privacy information: the game's own page is the same
    // policy; the outside services are not used, and say so.
    killAndRestart();
    // A saved game starts past the policy, which would otherwise cover the settings button.
    savedGame();
    startFrontEnd();
    press(ui::kSettingsButton);
    press(ui::kSettingsPrivacyButton);
    ASSERT_TRUE(shown(fec().privacyInfo));
    const struct {
        const char* button;
        const char* note;
    } services[] = {
        {ui::kAttributionPrivacyButton, "This build uses no attribution service"},
        {ui::kAnalyticsPrivacyButton, "This build uses no analytics service"},
        {ui::kSocialPrivacyButton, "This build uses no social network"},
    };
    for (const auto& service : services) {
        press(service.button);
        EXPECT_NE(fec().privacyServicesNote->text().find(service.note), std::string::npos)
            << fec().privacyServicesNote->text();
    }
    press(ui::kMakerPrivacyButton);
    EXPECT_TRUE(shown(fec().privacyPolicyText));
    // The test's browser records each address it is asked to open. It must be empty after all four
    // privacy buttons and not just the last.
    EXPECT_TRUE(browser->opened().empty()) << "no address is opened";
}

TEST_F(FrontEndScenario, ATestBuildOpensEveryLevelAndStartsLevelsForFree) {
    config.testBuild = true;
    startFrontEnd();
    reloadSavedGame();
    // 30 is one past the last level index, 29, so every level counts as reached.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 30);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::testbuild));
    // Accepting the policy only closes it.
    press(ui::kAcceptPrivacyButton);
    EXPECT_FALSE(shown(fec().privacyPolicy));
    // In an ordinary new game accepting the policy also starts level 1; a test build stays on the
    // menu.
    EXPECT_FALSE(fec().fadingOut());
    fec().levelSelect->pickLevel(12);
    fec().playLevel();
    EXPECT_GT(framesUntilScene(names::levelBuildIndex(12)), 0);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 9);
}

TEST_F(FrontEndScenario, ReturningFromACompletedLevelOpensTheLevelSelectAtOnce) {
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 7);
        PlayerPrefs::SetBool(keys::levelcomplete, true);
        PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
    });
    startFrontEnd();
    EXPECT_TRUE(fec().levelSelectShowing());
    EXPECT_TRUE(shown(fec().homeButton));
    // The results begin with the stickers. This is the first step, seen before any further frame
    // has moved it on.
    EXPECT_EQ(fec().levelSelect->resultsStep(), Quillon::LevelSelect::ResultsStep::StickerRefresh);
    EXPECT_EQ(fec().areaChosen, 1);
    EXPECT_TRUE(log->contains("Update stickers only = False"));
    reloadSavedGame();
    // The completion stays pending until the results have recorded it.
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::levelcomplete));
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::returnToFrontEnd));
    // Home leaves the level select for the main menu.
    press(ui::kHomeButton);
    // Home works while the results are still running, where Escape is held back, as the last
    // BackKey case shows.
    frames(1);
    EXPECT_FALSE(fec().levelSelectShowing());
}

TEST_F(FrontEndScenario, ANearSquareScreenUsesTheNearSquareStore) {
    // 1024 / 768 is about 1.33, against 1.78 for the usual 1920 / 1080. The size is set before the
    // front end starts, because the store and the popup scales are chosen by it.
    runner.setScreenSize(1024, 768);
    savedGame();
    startFrontEnd();
    ASSERT_TRUE(fec().scc);
    // The container holds a store for each screen shape, and the front end must take the
    // near-square one.
    EXPECT_EQ(fec().storeControl.get(), fec().scc->scIPAD.get());
    EXPECT_EQ(fec().starterOfferPopup->transform().localScale(), engine::Vector3(1.4f));
    EXPECT_EQ(fec().notEnoughEnergyPopup->transform().localScale(), engine::Vector3(1.3f));
    EXPECT_EQ(fec().rateUsPopup->transform().localScale(), engine::Vector3(1.3f));
}

TEST_F(FrontEndScenario, EveryTextOfTheFrontEndIsLegibleAndFitsItsBox) {
    savedGame();
    startFrontEnd();
    // Every panel and popup, shown or not, on both canvases.
    int checked = 0;
    // The store has a canvas of its own, so going through the front end's alone would miss its
    // texts.
    for (const char* canvasName : {ui::kCanvas, names::kStoreCanvasName}) {
        engine::SceneObject& canvas = object(canvasName);
        for (engine::Text* t : canvas.getComponentsInChildren<engine::Text>(true)) {
            SCOPED_TRACE(t->sceneObject().name() + ": \"" + t->text() + "\"");
            const engine::Rect box = t->rectTransform()->rect();
            // The size is the one actually used, after any shrinking to fit, so a text cannot pass
            // by becoming too small to read.
            EXPECT_GE(t->resolvedFontSize(), 32);  // on the 1920x1080 reference screen
            EXPECT_LE(t->preferredHeight(), box.height + 1.0f);
            // The lines are measured one by one, since a word too long to wrap can stick out
            // sideways while the height is still right. One unit is allowed for rounding.
            for (const std::string& line : t->layoutEstimate().lines)
                EXPECT_LE(engine::estimateText(line, static_cast<float>(t->resolvedFontSize()), t->bold(), 1.0f, 0.0f)
                              .size.x,
                          box.width + 1.0f)
                    << line;
            ++checked;
        }
    }
    // Guards the loop: with the canvases empty or the lookup broken, nothing would be checked and
    // everything would pass.
    EXPECT_GT(checked, 50);

    // On the main menu, with the free-stuff button slid in, no two things
    // to press overlap.
    advertsFill();
    // 60 frames leave time for the 37 of the slide, so the button is tested where it comes to
    // rest.
    frames(60);
    std::vector<engine::Selectable*> pressable;
    for (engine::Selectable* s : runner.engine().findObjectsOfType<engine::Selectable>())
        if (s->isInteractable()) pressable.push_back(s);
    EXPECT_GE(pressable.size(), 6u);
    expectNoOverlappingButtons(pressable);
}

TEST_F(FrontEndScenario, TheExecutablesSettingsAndBuildListReachTheGame) {
    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    // set() gives back an error when it refuses a value, so false means that the setting was
    // taken.
    ASSERT_FALSE(settings.set("time.server", "127.0.0.1:" + std::to_string(server.port()),
                              engine::SettingSource::CommandLine));
    ASSERT_FALSE(settings.set("build.test", "true", engine::SettingSource::CommandLine));
    const Quillon::content::FrontEndConfig c = Quillon::content::frontEndConfigFromSettings(settings);
    EXPECT_TRUE(c.testBuild);
    EXPECT_FALSE(c.resetLevels);
    EXPECT_EQ(c.timeServer.host, "127.0.0.1");
    EXPECT_EQ(c.timeServer.port, server.port());
    for (const std::string& url :
         {c.makerPrivacyUrl, c.attributionPrivacyUrl, c.analyticsPrivacyUrl, c.socialPrivacyUrl, c.storePageUrl})
        EXPECT_TRUE(services::isWebAddress(url)) << url;

    engine::SceneManager& scenes = runner.engine().sceneManager();
    ASSERT_TRUE(Quillon::content::registerGameScenes(scenes, c));
    // A second registration is refused as a whole, and the count below shows that it added
    // nothing.
    EXPECT_FALSE(Quillon::content::registerGameScenes(scenes, c));  // the indices would be off
    // The front end, 30 levels and the end scene make 32.
    ASSERT_EQ(scenes.sceneCount(), 32);
    EXPECT_EQ(scenes.indexOf(names::kFrontEndSceneName), names::kFrontEndBuildIndex);
    // The code counts levels from 0 and the scene names count from 1, so index 0 is "Level 1" and
    // index 29 is "Level 30".
    EXPECT_EQ(scenes.nameOf(names::levelBuildIndex(0)), "Level 1");
    EXPECT_EQ(scenes.nameOf(names::levelBuildIndex(29)), "Level 30");
    EXPECT_EQ(scenes.indexOf(names::kEndSceneName), names::kEndSceneBuildIndex);

    // The end scene loads by name and hands back to the front end.
    runner.loadScene(names::kEndSceneName);
    frames(1);
    finishEndScene(runner);
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
}

// The same bar is tested in both its places: in the front end, where it follows the front end's
// countdown, and in a level, where the store is its source.
TEST_F(FrontEndScenario, TheCurrencyBarOpensTheStoreOnItsTabAndMirrorsTheCountdown) {
    savedGame([] {
        PlayerPrefs::SetInt(keys::energy, 9);
        PlayerPrefs::SetLong(keys::gametime, kServerTime - 1);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
    });
    startFrontEnd();
    auto* bar = object("Currency Bar").getComponent<Quillon::CurrencyBarControl>();
    ASSERT_NE(bar, nullptr);
    // The bar gets a timer text made for this test, since what is checked is the copying and not
    // the look.
    engine::SceneObject& mirror = runner.engine().createObject("Mirror", &bar->transform());
    bar->currencyBarTimer = mirror.addComponent<engine::Text>();
    // Otherwise the new text could catch the presses meant for the bar's buttons.
    bar->currencyBarTimer->setRaycastTarget(false);
    ASSERT_TRUE(waitForNetworkTime());
    frames(1);
    EXPECT_EQ(bar->currencyBarTimer->text(), "19:59");

    press(ui::kHintsStoreButton);
    Quillon::StoreControl& store = *fec().storeControl;
    EXPECT_TRUE(store.sceneObject().activeInHierarchy());
    // Page 2 is the hints page and page 1 the coins page. The tab and the page must change
    // together, so both are checked.
    EXPECT_TRUE(store.storeItems[2]->activeInHierarchy());
    EXPECT_FALSE(store.storeItems[0]->activeInHierarchy());
    EXPECT_TRUE(store.storeToggleButtons[2]->isOn());
    EXPECT_FALSE(store.storeToggleButtons[1]->isOn());
    // The store's own tab toggles switch pages.
    press(std::string(ui::kStoreWide) + " Tab Coins");
    EXPECT_TRUE(store.storeItems[1]->activeInHierarchy());
    EXPECT_FALSE(store.storeItems[2]->activeInHierarchy());
    press(ui::kStoreCloseButton);
    EXPECT_FALSE(store.sceneObject().activeInHierarchy());

    // In a level, a bar finds the level controller's object and mirrors the
    // store's countdown.
    fec().playLevel();
    ASSERT_GT(framesUntilScene(names::levelBuildIndex(0)), 0);
    // The level's bar needs an object with the level controller's tag to know where it is, so one
    // is made and tagged before the bar is added.
    engine::SceneObject& control = runner.engine().createObject(names::kLevelControlName);
    control.setTag(names::kLevelControlTag);
    engine::SceneObject& levelBar = runner.engine().createObject("Level Currency Bar");
    auto& inLevel = levelBar.addComponent<Quillon::CurrencyBarControl>();
    inLevel.currencyBarTimer = levelBar.addComponent<engine::Text>();
    // Written by hand, so the bar can have this text only by copying it from the store's timer.
    store.bottomTimer->setText("12:34");
    frames(1);
    // The store is the one that was opened in the front end: it has outlived the scene change, and
    // the bar has found it by itself.
    EXPECT_EQ(inLevel.sc.get(), &store);
    EXPECT_EQ(inLevel.currencyBarTimer->text(), "12:34");
}
