// The adverts played headless through the frame loop: the one advert
// controller of the run, started by the front end, over the scripted
// advertising layer (and, at the end, over the desktop's house adverts):
// the interstitial on leaving a level, the rewards of a rewarded advert, the
// game's sound while one plays and the no-advert popup.

#include "tests/scenario/LevelScenario.h"

#include "app/common/GameSettings.h"
#include "content/GameScenes.h"
#include "content/HouseAdverts.h"
#include "engine/core/Settings.h"
#include "economy/StoreControl.h"
#include "engine/audio/Audio.h"
#include "services/AdsController.h"

namespace scenario {
namespace {

using Quillon::AdsController;
using services::ScriptedAdverts;

// The first level after the officer's lessons.
constexpr int kPlainLevel = 4;

// Shared ground of the advert tests. A test first brings the front end up, since ads() throws
// until a controller exists, and then scripts the loaded advert through `adverts`. That layer
// hands out its newest advert, so a test keeps its own copy before a step that makes the
// controller load another.
class Adverts : public LevelScenario {
protected:
    // A saved game past the lessons, edited by `edit`; the front end loaded
    // and run past its 30th frame, so that the advert controller has started
    // the layer and both adverts have loaded (the layer fills every load).
    void frontEndWithAdverts(const std::function<void()>& edit = {}, bool rewardedFills = true) {
        // The answers have to be in place before the front end starts, because the controller asks
        // for both adverts within the frames run below.
        adverts->interstitialLoads = ScriptedAdverts::Answer::Fill;
        adverts->rewardedLoads = rewardedFills ? ScriptedAdverts::Answer::Fill : ScriptedAdverts::Answer::Hold;
        // `edit` runs after the lessons' flags are written, so a test can override them as well as
        // add to them.
        savedGame([&] {
            PlayerPrefs::SetBool(keys::Tut1Complete, true);
            PlayerPrefs::SetBool(keys::Tut2Complete, true);
            PlayerPrefs::SetBool(keys::Tut3Complete, true);
            if (edit) edit();
        });
        startFrontEnd();
        // The day's renewal of the free gifts comes with network time: before
        // the rewards, so that it does not undo one.
        ASSERT_TRUE(waitForNetworkTime());
        // Forty frames clear the 30th with some to spare. The assertion above leaves only this
        // helper when it fails; the calling test goes on.
        frames(40);
    }

    // Looked up afresh at each call, so the result holds across scene loads. It throws instead of
    // asserting because the ASSERT macros work only in functions that return void; GoogleTest
    // reports the exception as a failure.
    AdsController& ads() {
        // A copy that came with a front end loaded again goes at the end of
        // its first frame.
        std::vector<AdsController*> all;
        // Copies already marked for destruction are still found until their frame ends, so they
        // are left out before counting.
        for (AdsController* a : runner.engine().findObjectsOfType<AdsController>())
            if (!a->sceneObject().destroyPending()) all.push_back(a);
        if (all.size() != 1) throw std::runtime_error("not exactly one advert controller");
        return *all.front();
    }

    // The level `kPlainLevel` started from the front end already loaded,
    // with the saved game edited by `edit`.
    void levelFromFrontEnd(const std::function<void()>& edit = {}) {
        startLevel(kPlainLevel, [&] {
            PlayerPrefs::SetBool(keys::Tut1Complete, true);
            PlayerPrefs::SetBool(keys::Tut2Complete, true);
            PlayerPrefs::SetBool(keys::Tut3Complete, true);
            if (edit) edit();
        });
        // With the intro gone, a test can go straight on to the HUD or to quitLevel.
        dismissIntro();
    }

    // Leaves the level as a player would: a tap on the middle of the pause button, then one on the
    // button whose text reads "quit". The search goes by the text, so it does not depend on the
    // name of the button's object.
    void quitLevel() {
        tapAt(engine::screenRect(*hud().pauseButton).center());
        for (engine::Text* t : control().pauseMenu->getComponentsInChildren<engine::Text>()) {
            std::string label = t->text();
            // Lower case makes "Quit" and "QUIT" match alike. The cast to unsigned char is needed
            // because std::tolower is undefined for negative char values.
            for (char& ch : label) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (label != "quit") continue;
            // The text sits on the button or somewhere below it, so the button is sought upwards.
            // A matching text without a button is passed over and the search goes on.
            if (auto* b = t->sceneObject().getComponentInParent<engine::Button>()) {
                tapAt(engine::screenRect(b->sceneObject()).center());
                return;
            }
        }
        FAIL() << "no quit button on the pause panel";
    }

    // Goes through the canvas's transform, which finds the popup while it is hidden too. Null when
    // the store canvas is not in the loaded scene, or the popup is not under it.
    engine::SceneObject* noAdvertPopup() {
        engine::SceneObject* canvas = runner.engine().find(names::kStoreCanvasName);
        if (!canvas) return nullptr;
        engine::Transform* p = canvas->transform().find(names::kNoAdsAvailableName);
        return p ? &p->sceneObject() : nullptr;
    }
    // False both for a hidden popup and for a missing one. A test that needs to tell them apart
    // checks noAdvertPopup() for null first.
    bool noAdvertPopupShown() {
        engine::SceneObject* p = noAdvertPopup();
        return p && p->activeInHierarchy();
    }
    float volume() { return runner.engine().audio().masterVolume(); }
};

// ---- The one controller of the run ---------------------------------------------------

TEST_F(Adverts, OneControllerLivesThroughEveryFrontEndVisitAndReloadsBothAdverts) {
    frontEndWithAdverts();
    // Counts are exact here, so a second start of the layer or a doubled request in the first
    // visit would show.
    EXPECT_EQ(adverts->initialisations, 1);
    EXPECT_EQ(logged("Ads Initialised"), 1);
    ASSERT_EQ(adverts->interstitialRequests.size(), 1u);
    ASSERT_EQ(adverts->rewardedRequests.size(), 1u);
    // The units and the keyword are the settings'.
    EXPECT_EQ(adverts->interstitialRequests[0].unit, config.advertSettings.interstitialUnit);
    EXPECT_EQ(adverts->interstitialRequests[0].keyword, config.advertSettings.keyword);
    EXPECT_EQ(adverts->rewardedRequests[0].unit, config.advertSettings.rewardedUnit);
    EXPECT_TRUE(ads().isAdReady());
    EXPECT_TRUE(ads().rewardedAdAvailable());
    // Kept aside before the second visit, so that the check further down asks the first advert and
    // not its replacement.
    auto firstInterstitial = adverts->interstitial;

    // A second visit brings a second copy, which removes itself; the front
    // end holds the survivor, and both adverts are loaded anew.
    AdsController* survivor = &ads();
    // The saved game and the layer's answers stay as they were; only the front end is loaded
    // again.
    startFrontEnd();
    frames(40);
    // Compares addresses: the same controller has to survive, not merely one of the same kind.
    EXPECT_EQ(&ads(), survivor);
    EXPECT_EQ(fec().ads.get(), survivor);
    // The surviving controller starts the layer again on each visit, so the count goes from 1 to 2
    // although no second controller remains.
    EXPECT_EQ(adverts->initialisations, 2);
    EXPECT_EQ(adverts->interstitialRequests.size(), 2u);
    EXPECT_TRUE(firstInterstitial->destroyed()) << "the old interstitial is let go first";
    EXPECT_TRUE(ads().isAdReady());
}

// Follows the values all the way: text set as on the command line, parsed into the front end's
// config, then seen in the requests that reach the layer.
TEST_F(Adverts, TheUnitsKeywordAndRewardComeFromTheSettings) {
    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    // set() gives back something that tests true when it refuses a value, hence the ASSERT_FALSE;
    // the key is printed to show which one it was.
    for (auto [key, value] : {std::pair{"ads.interstitial_unit", "unit-between-levels"},
                              std::pair{"ads.rewarded_unit", "unit-for-rewards"}, std::pair{"ads.keyword", "dogs"},
                              std::pair{"ads.reward_amount", "35.9"}, std::pair{"ads.fill_rate", "0.25"}})
        ASSERT_FALSE(settings.set(key, value, engine::SettingSource::CommandLine)) << key;
    Quillon::content::FrontEndConfig fromSettings = Quillon::content::frontEndConfigFromSettings(settings);
    // The fraction survives the settings: 35.9 stays 35.9 here, and the cut to whole coins comes
    // only when a reward is paid.
    EXPECT_DOUBLE_EQ(fromSettings.advertSettings.rewardAmount, 35.9);
    EXPECT_DOUBLE_EQ(fromSettings.advertSettings.fillRate, 0.25);
    // The config is replaced as a whole below, so what the fixture needs is carried over first:
    // its time server, no title and the scripted layer.
    fromSettings.timeServer = config.timeServer;
    fromSettings.title = false;
    fromSettings.adverts = adverts;
    config = fromSettings;
    frontEndWithAdverts();
    ASSERT_EQ(adverts->interstitialRequests.size(), 1u);
    EXPECT_EQ(adverts->interstitialRequests[0].unit, "unit-between-levels");
    EXPECT_EQ(adverts->interstitialRequests[0].keyword, "dogs");
    ASSERT_EQ(adverts->rewardedRequests.size(), 1u);
    EXPECT_EQ(adverts->rewardedRequests[0].unit, "unit-for-rewards");
    EXPECT_EQ(adverts->rewardedRequests[0].keyword, "") << "a plain request";
}

TEST_F(Adverts, AFailedLoadIsLoggedAndNotTriedAgainUntilTheNextFrontEndVisit) {
    adverts->loadError = "No fill.";
    savedGame();
    // Set here by hand and not through frontEndWithAdverts, which would overwrite both answers
    // with Fill or Hold.
    adverts->interstitialLoads = ScriptedAdverts::Answer::Fail;
    adverts->rewardedLoads = ScriptedAdverts::Answer::Fail;
    startFrontEnd();
    // Sixty frames leave about thirty after the controller's start, room for a second try to show
    // up in the counts below.
    frames(60);
    EXPECT_EQ(logged("interstitial ad failed to load an ad with error : No fill."), 1);
    EXPECT_EQ(logged("Rewarded ad failed to load an ad with error : No fill."), 1);
    EXPECT_EQ(adverts->interstitialRequests.size(), 1u);
    EXPECT_EQ(adverts->rewardedRequests.size(), 1u);
    EXPECT_FALSE(ads().isAdReady());
    EXPECT_FALSE(ads().rewardedAdAvailable());
}

// ---- The interstitial on leaving a level -----------------------------------------------

struct InterstitialCase {
    // Becomes the end of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    // Written to the saved game before the level starts.
    int levelReached;
    bool noAds;
    bool plays;
};

class Interstitial : public Adverts, public testing::WithParamInterface<InterstitialCase> {};

TEST_P(Interstitial, PlaysOnLeavingOnlyFromFiveLevelsWithoutNoAdsAndTheFrontEndComesAfterItCloses) {
    const InterstitialCase c = GetParam();
    frontEndWithAdverts();
    ASSERT_TRUE(ads().isAdReady());
    // The advert loaded in the front end is the one shown on leaving the level, so it is taken
    // here, before the controller replaces it.
    auto shown = adverts->interstitial;
    levelFromFrontEnd([&] {
        PlayerPrefs::SetInt(keys::levelreached, c.levelReached);
        PlayerPrefs::SetBool(keys::noads, c.noAds);
    });
    quitLevel();
    if (!c.plays) {
        // framesUntilScene gives the number of frames it took, or -1 when the scene did not come
        // within the limit. The advert case below waits 300 frames, twice this limit, so a slow
        // fade cannot pass for waiting.
        EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex, 150), 0);
        EXPECT_FALSE(shown->shown());
        EXPECT_EQ(logged("Showing interstitial ad."), 0);
        return;
    }
    // The level waits faded out for as long as the advert is on the screen.
    EXPECT_EQ(framesUntilScene(names::kFrontEndBuildIndex, 300), -1);
    EXPECT_TRUE(shown->onScreen());
    EXPECT_EQ(logged("Showing interstitial ad."), 1);
    EXPECT_EQ(logged("Interstitial ad full screen content opened."), 1);
    // Only this close lets the game go on; the scripted advert stays on the screen until it is
    // told.
    shown->close();
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex, 3), 0) << "the front end loads right after the close";
    EXPECT_EQ(logged("Interstitial ad full screen content closed."), 1);
    // One request from the first visit and one after the close. The front end just loaded has not
    // yet run the frames after which it would ask for its own.
    EXPECT_EQ(adverts->interstitialRequests.size(), 2u) << "a new interstitial is asked for after each one";
    // The request to go back is used up once the front end has loaded.
    EXPECT_FALSE(ads().returnToFrontEnd);
}

// Four and five levels pin the limit from both sides. The last case has enough levels, so only the
// no-adverts purchase can hold the advert back.
INSTANTIATE_TEST_SUITE_P(Cases, Interstitial,
                         testing::Values(InterstitialCase{"four_levels", 4, false, false},
                                         InterstitialCase{"five_levels", 5, false, true},
                                         InterstitialCase{"twelve_levels", 12, false, true},
                                         InterstitialCase{"five_levels_no_ads", 5, true, false}),
                         [](const testing::TestParamInfo<InterstitialCase>& i) { return std::string(i.param.name); });

// No close ever comes from an advert that did not open, so the failure itself has to send the
// player on. Six levels reached is enough for the advert to be tried.
TEST_F(Adverts, AnInterstitialThatFailsToOpenStillTakesThePlayerToTheFrontEnd) {
    frontEndWithAdverts();
    adverts->interstitial->failToOpenWith = "Internal error.";
    levelFromFrontEnd([] { PlayerPrefs::SetInt(keys::levelreached, 6); });
    quitLevel();
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex, 150), 0);
    EXPECT_EQ(logged("Interstitial ad failed to open full screen content with error : Internal error."), 1);
}

// ---- The rewarded advert ---------------------------------------------------------------

enum class Where { FrontEnd, Level };
// With None the controller chooses by where the player is: energy in the front end, a hint in a
// level.
enum class Flag { None, FreeHint, FreeCoins };
// FailedToOpen has a loaded advert that refuses to show; NoneLoaded has no advert at all. Both
// bring the popup, but they treat the flag differently.
enum class Outcome { Watched, ClosedEarly, FailedToOpen, NoneLoaded };

// One row of the reward table: the place, the flag set before asking, how the advert ends and what
// must have changed afterwards.
struct RewardCase {
    const char* name;
    Where where;
    Flag flag;
    Outcome outcome;
    int coins, hints, energy;  // what the saved game gains
    bool popup;                // the no-advert popup shows
    bool flagAfter;            // the flag is still set afterwards
};

class Reward : public Adverts, public testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, EachAskPaysItsOneRewardAndNothingWhenNotWatchedToTheEnd) {
    const RewardCase c = GetParam();
    // Used for the front end and again for the level, so both start from the same amounts. The
    // subtractions further down rely on these very numbers: 100 coins, 2 hints, 1 energy.
    auto edit = [] {
        PlayerPrefs::SetInt(keys::coins, 100);
        PlayerPrefs::SetInt(keys::hints, 2);
        PlayerPrefs::SetInt(keys::energy, 1);
        PlayerPrefs::SetBool(keys::freehintavailable, true);
    };
    // For NoneLoaded the rewarded load is held, so the controller has nothing to show when asked.
    frontEndWithAdverts(edit, c.outcome != Outcome::NoneLoaded);
    engine::Ref<engine::SceneObject> firstTime;
    if (c.where == Where::Level) {
        levelFromFrontEnd(edit);
    } else if (Quillon::StoreControl* s = fec().storeControl.get()) {
        // The popup is opened by hand to see that an energy reward closes it. Without a store
        // control or popup, firstTime stays empty and that check is skipped.
        firstTime = s->outOfEnergyFirstTimePopup;
        if (firstTime) firstTime->setActive(true);
    }
    // Taken before the show, because a new advert is loaded afterwards. In the NoneLoaded case it
    // is never used.
    auto advert = adverts->rewarded;
    const std::size_t loadsBefore = adverts->rewardedRequests.size();
    if (c.outcome == Outcome::FailedToOpen) advert->failToOpenWith = "Internal error.";

    AdsController& a = ads();
    if (c.flag == Flag::FreeHint) a.freeHint = true;
    if (c.flag == Flag::FreeCoins) a.freeCoins = true;
    if (c.where == Where::Level && c.flag == Flag::None)
        hud().getFreeHint();  // the HUD's offer when the hints ran out
    else
        a.ShowRewardedAd();
    // Lets an open failure or the popup come through before the outcome is played.
    frames(2);
    if (c.outcome == Outcome::Watched) {
        // The reward comes before the close, as the layer reports it. The 20.7 pays 20 coins, but
        // a hint is still 1 and energy still 3, whatever the amount.
        advert->reward("coins", 20.7);
        advert->close();
    } else if (c.outcome == Outcome::ClosedEarly) {
        // A close with no reward before it is what tells the controller that the advert was left
        // early.
        advert->close();
    }
    frames(2);

    // Reads back what was really saved, so a reward held only in memory would not count.
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins) - 100, c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints) - 2, c.hints);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy) - 1, c.energy);
    // The saved game began with a free hint available; being paid the hint uses it up.
    if (c.hints > 0) {
        EXPECT_FALSE(PlayerPrefs::GetBool(keys::freehintavailable));
    }
    EXPECT_EQ(noAdvertPopupShown(), c.popup);
    // Looks at the flag this case set. With no flag the left side is false, so such rows must have
    // flagAfter false.
    EXPECT_EQ(c.flag == Flag::FreeCoins ? a.freeCoins : c.flag == Flag::FreeHint ? a.freeHint : false, c.flagAfter);
    // In the other cases the coins flag must not have come up by itself.
    EXPECT_FALSE(c.flag != Flag::FreeCoins && a.freeCoins);
    if (c.energy > 0 && firstTime) {
        EXPECT_FALSE(firstTime->activeInHierarchy()) << "the energy popup goes";
    }
    // A new rewarded advert is asked for after each one shown.
    const std::size_t more = c.outcome == Outcome::NoneLoaded ? 0u : 1u;
    // An advert that failed to open counts as shown here: it is spent, and a new one is asked for.
    EXPECT_EQ(adverts->rewardedRequests.size(), loadsBefore + more);
    // The sound is back whatever the outcome, including the ones where nothing played.
    EXPECT_FLOAT_EQ(volume(), 1.0f);
}

// The flag is kept when an advert was there but did not pay, so the next one still can. It is
// cleared when none was loaded: compare closed_early_pays_nothing_and_keeps_the_flag with
// none_loaded_shows_the_popup_and_clears_the_flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reward,
    testing::Values(
        // name, where, flag, outcome, coins, hints, energy, popup, flag after
        RewardCase{"free_coins_pay_the_amount_cut", Where::FrontEnd, Flag::FreeCoins, Outcome::Watched, 20, 0, 0, false, false},
        RewardCase{"free_hint_in_the_store", Where::FrontEnd, Flag::FreeHint, Outcome::Watched, 0, 1, 0, false, false},
        RewardCase{"front_end_without_a_flag_pays_energy", Where::FrontEnd, Flag::None, Outcome::Watched, 0, 0, 3, false, false},
        RewardCase{"hud_hint_in_a_level", Where::Level, Flag::None, Outcome::Watched, 0, 1, 0, false, false},
        RewardCase{"a_level_pays_a_hint_whatever_the_hint_flag", Where::Level, Flag::FreeHint, Outcome::Watched, 0, 1, 0, false, false},
        RewardCase{"free_coins_in_a_level_still_pay_coins", Where::Level, Flag::FreeCoins, Outcome::Watched, 20, 0, 0, false, false},
        RewardCase{"closed_early_pays_nothing_and_keeps_the_flag", Where::FrontEnd, Flag::FreeCoins, Outcome::ClosedEarly, 0, 0, 0, false, true},
        RewardCase{"closed_early_in_a_level", Where::Level, Flag::None, Outcome::ClosedEarly, 0, 0, 0, false, false},
        RewardCase{"failed_to_open_pays_nothing", Where::FrontEnd, Flag::FreeHint, Outcome::FailedToOpen, 0, 0, 0, true, true},
        RewardCase{"none_loaded_shows_the_popup_and_clears_the_flag", Where::FrontEnd, Flag::FreeCoins, Outcome::NoneLoaded, 0, 0, 0, true, false},
        RewardCase{"none_loaded_for_the_hint", Where::FrontEnd, Flag::FreeHint, Outcome::NoneLoaded, 0, 0, 0, true, false}),
    [](const testing::TestParamInfo<RewardCase>& i) { return std::string(i.param.name); });

// ---- The game's sound while a rewarded advert plays -----------------------------------

struct VolumeCase {
    const char* name;
    bool soundOn;
    bool failsToOpen;
    // The master volume once the advert has gone: 1 with the player's sound on, 0 with it off.
    float after;
};

class Volume : public Adverts, public testing::WithParamInterface<VolumeCase> {};

TEST_P(Volume, TheGameIsSilentWhileARewardedAdvertPlaysAndItsSoundComesBackAfter) {
    const VolumeCase c = GetParam();
    frontEndWithAdverts([&] { PlayerPrefs::SetBool(keys::soundon, c.soundOn); });
    auto advert = adverts->rewarded;
    if (c.failsToOpen) advert->failToOpenWith = "Internal error.";
    ads().freeCoins = true;
    ads().ShowRewardedAd();
    // Checked with no frame in between: the call itself silences the game, even for an advert that
    // then fails to open. The frames further down bring the sound back.
    EXPECT_FLOAT_EQ(volume(), 0.0f);
    if (!c.failsToOpen) {
        frames(30);
        EXPECT_FLOAT_EQ(volume(), 0.0f) << "silent for as long as it plays";
        advert->reward("coins", 5);
        advert->close();
    }
    frames(2);
    EXPECT_FLOAT_EQ(volume(), c.after);
}

// The last case shows that the sound returns to the player's own setting and not simply to full.
INSTANTIATE_TEST_SUITE_P(Cases, Volume,
                         testing::Values(VolumeCase{"closed", true, false, 1.0f},
                                         VolumeCase{"failed_to_open", true, true, 1.0f},
                                         VolumeCase{"sound_off_stays_off", false, false, 0.0f}),
                         [](const testing::TestParamInfo<VolumeCase>& i) { return std::string(i.param.name); });

// ---- The no-advert popup -----------------------------------------------------------------

TEST_F(Adverts, TheNoAdvertPopupShowsAgainEachTimeNoAdvertIsReady) {
    // The empty braces mean no edit of the saved game; false holds the rewarded load back.
    frontEndWithAdverts({}, false);
    ASSERT_FALSE(ads().rewardedAdAvailable());
    // Needed before the next check, which would also pass if the popup did not exist.
    ASSERT_NE(noAdvertPopup(), nullptr);
    EXPECT_FALSE(noAdvertPopupShown());
    ads().ShowRewardedAd();
    frames(1);
    EXPECT_TRUE(noAdvertPopupShown());
    EXPECT_FLOAT_EQ(volume(), 1.0f) << "nothing played, nothing silenced";
    // Closed by the player, and asked again: it comes back.
    press(std::string(names::kNoAdsAvailableName) + " Close Button");
    EXPECT_FALSE(noAdvertPopupShown());
    ads().ShowRewardedAd();
    frames(1);
    EXPECT_TRUE(noAdvertPopupShown());
}

// ---- The desktop's house adverts ---------------------------------------------------------

class HouseAdverts : public Adverts {
protected:
    // Without a scripted layer in the config the front end falls back on the house adverts. A fill
    // rate of 1 loads every advert and 0 loads none; the amount of 20.7 takes the 100 coins to 120
    // when paid.
    void useHouseAdverts(double fillRate) {
        config.adverts = nullptr;
        config.advertSettings.rewardAmount = 20.7;
        config.advertSettings.fillRate = fillRate;
        savedGame([] { PlayerPrefs::SetInt(keys::coins, 100); });
        startFrontEnd();
        frames(40);
    }
    // Frames until `ok` holds, at most `seconds` of game time.
    bool until(const std::function<bool()>& ok, float seconds) {
        // The loop steps 64 frames to a second, so 3 seconds are 192 steps. The condition is tried
        // before each step and once more after the last, and a condition that already holds costs
        // no frame.
        for (int i = 0; i < static_cast<int>(seconds * 64.0f); ++i) {
            if (ok()) return true;
            runner.step();
        }
        return ok();
    }
    bool on(const char* name) { return runner.engine().find(name) != nullptr; }
    // Loads the saved game again first, so the number is the one on disk.
    int coins() {
        reloadSavedGame();
        return PlayerPrefs::GetInt(keys::coins);
    }
};

TEST_F(HouseAdverts, ARewardedHouseAdvertPaysOnlyWhenWatchedToTheEnd) {
    namespace n = Quillon::content::houseAdvertNames;
    useHouseAdverts(1.0);
    ASSERT_TRUE(until([&] { return ads().rewardedAdAvailable(); }, 3.0f)) << "loads after a short delay";

    // Closed early: the player is asked, and closing anyway pays nothing.
    ads().freeCoins = true;
    ads().ShowRewardedAd();
    frames(2);
    ASSERT_TRUE(on(n::kPanel));
    EXPECT_TRUE(on(n::kCountdown));
    // The button can be pressed while the countdown runs, but then it brings the question and
    // leaves the advert open.
    press(n::kCloseButton);
    ASSERT_TRUE(on(n::kEarlyClose));
    press(n::kKeepWatchingButton);
    EXPECT_FALSE(on(n::kEarlyClose));
    EXPECT_TRUE(on(n::kPanel));
    press(n::kCloseButton);
    press(n::kCloseAnywayButton);
    frames(2);
    EXPECT_FALSE(on(n::kPanel));
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(ads().freeCoins) << "the next advert pays the coins";
    EXPECT_FLOAT_EQ(volume(), 1.0f);

    // Watched to the end: the countdown runs out and the close pays.
    ASSERT_TRUE(until([&] { return ads().rewardedAdAvailable(); }, 3.0f)) << "a new one is loaded";
    // freeCoins is not set again: it is still up from the advert closed early, and this one pays
    // it.
    ads().ShowRewardedAd();
    // The extra second is slack for the frames around the end of the countdown.
    ASSERT_TRUE(until([&] { return !on(n::kCountdown); }, Quillon::content::kHouseRewardedSeconds + 1.0f));
    press(n::kCloseButton);
    frames(2);
    EXPECT_FALSE(on(n::kPanel));
    EXPECT_EQ(coins(), 120);
    EXPECT_FALSE(ads().freeCoins);
}

TEST_F(HouseAdverts, TheBackKeyWorksTheAdvertAndNotTheMenuBelowIt) {
    namespace n = Quillon::content::houseAdvertNames;
    useHouseAdverts(1.0);
    ASSERT_TRUE(until([&] { return ads().rewardedAdAvailable(); }, 3.0f));
    ads().freeCoins = true;
    ads().ShowRewardedAd();
    frames(2);
    // The key takes the mildest step open to it: the first press asks, the second drops the
    // question, and after the countdown a third closes the advert and pays.
    pressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(on(n::kEarlyClose)) << "the player is asked before a reward is lost";
    EXPECT_FALSE(shown(fec().quitQuestion)) << "the menu below does not take the key";
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(on(n::kEarlyClose));
    EXPECT_TRUE(on(n::kPanel)) << "the back key never throws the reward away";
    ASSERT_TRUE(until([&] { return !on(n::kCountdown); }, Quillon::content::kHouseRewardedSeconds + 1.0f));
    pressKey(engine::KeyCode::Escape);
    frames(2);
    EXPECT_FALSE(on(n::kPanel));
    EXPECT_FALSE(shown(fec().quitQuestion));
    // The third press counted as a full watch: 100 and the 20 of the reward.
    EXPECT_EQ(coins(), 120);

    // The no-advert popup goes with the back key, like the store's others.
    ads().showNoAdsAvailable();
    frames(1);
    ASSERT_TRUE(noAdvertPopupShown());
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(noAdvertPopupShown());
    EXPECT_FALSE(shown(fec().quitQuestion));
}

TEST_F(HouseAdverts, AHouseInterstitialCanBeClosedOnlyOnceItsCountdownEnds) {
    namespace n = Quillon::content::houseAdvertNames;
    useHouseAdverts(1.0);
    ASSERT_TRUE(until([&] { return ads().isAdReady(); }, 3.0f));
    ads().showAd(false);
    frames(2);
    EXPECT_TRUE(on(n::kPanel));
    // Unlike the rewarded advert, which has its close button from the start, this one has none
    // until the countdown is over.
    EXPECT_FALSE(on(n::kCloseButton));
    ASSERT_TRUE(until([&] { return on(n::kCloseButton); }, Quillon::content::kHouseInterstitialSeconds + 1.0f));
    press(n::kCloseButton);
    // Closing loads the front end again, even though the advert was shown from there.
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex, 5), 0);
    EXPECT_FALSE(on(n::kPanel));
}

TEST_F(HouseAdverts, WithAFillRateOfNothingNoAdvertLoadsAndTheNoAdvertPopupShows) {
    useHouseAdverts(0.0);
    // Over three seconds at 64 frames each, the time in which the other tests see an advert load,
    // so the layer has surely answered.
    frames(200);
    EXPECT_FALSE(ads().isAdReady());
    EXPECT_FALSE(ads().rewardedAdAvailable());
    // Exactly one line: the failed load is not repeated during the 200 frames.
    EXPECT_EQ(logged("Rewarded ad failed to load an ad with error : No fill: no house rewarded advert to show right now."),
              1);
    ads().ShowRewardedAd();
    frames(1);
    EXPECT_TRUE(noAdvertPopupShown());
}

}  // namespace
}  // namespace scenario
