// The analytics events of the front end and the levels, each at its moment,
// through the frame loop: the front end's start, a pick on the map, a level's
// start and its glass, the newest level completed, and the cases that send
// nothing. And the player's privacy choice: with reporting off nothing
// reaches the analytics file, whatever is played, until it is on again.
#include <filesystem>

#include "game/AnalyticsEvents.h"
#include "tests/scenario/LevelScenario.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using Quillon::LevelSelect;
using Events = std::vector<std::string>;

class AnalyticsScenario : public LevelScenario {
protected:
    // Every scene of the run reports to the recording layer.
    void record() { config.analytics = recording; }

    // The events recorded since the last call, one text each.
    Events taken() { return recording->take(); }

    // The lessons of the first levels are done: these runs are not about them.
    static void lessonsDone() {
        for (auto key : {keys::Tut1Complete, keys::Tut2Complete, keys::Tut3Complete}) PlayerPrefs::SetBool(key, true);
    }

    LevelSelect& ls() { return *fec().levelSelect; }

    // A pick on the map, as a level button makes it, played to its end.
    void pick(int level) {
        ls().transitionToLevel(level);
        for (int i = 0; i < 200 && ls().levelTransition() != LevelSelect::LevelTransition::Idle; ++i) runner.step();
    }

    std::vector<std::string> fileLines() {
        std::vector<std::string> out;
        std::ifstream in(services::analyticsFilePath(runner.engine().application().persistentDataPath()));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::shared_ptr<services::RecordingAnalytics> recording = std::make_shared<services::RecordingAnalytics>();
};

TEST_F(AnalyticsScenario, TheFrontEndStartsTheLayerAndAPickOfAnotherLevelIsAStart) {
    record();
    everyLevelBuilt = true;
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 5);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
    });
    startFrontEnd();
    EXPECT_EQ(taken(), Events{"initialise"});
    press(ui::kPlayButton);
    ASSERT_EQ(fec().levelChosen, 5);
    const struct {
        int level;
        Events sent;
    } picks[] = {
        {3, {"start Level 03 3"}},
        {3, {}},  // the level already chosen
        {5, {"start Level 05 5"}},
        {12, {"start Level 12 12"}},
        {12, {}},
        {0, {"start Level 00 0"}},
    };
    for (const auto& p : picks) {
        pick(p.level);
        EXPECT_EQ(fec().levelChosen, p.level);
        EXPECT_EQ(taken(), p.sent) << "pick of level " << p.level;
    }
}

// A level's start is reported when it has loaded the saved game, and the
// glass with it once the first level is done; the glass again each time it
// is switched on, never when switched off, never before the first level is
// done.
TEST_F(AnalyticsScenario, ALevelReportsItsStartAndEachTimeTheGlassIsPrepared) {
    record();
    const struct {
        int level;
        int levelreached;
        Events atStart;
        Events glassOnOffOn;
    } cases[] = {
        {4, 4, {"start Level 04 4", "design Use Mag Glass 4"}, {"design Use Mag Glass 4", "design Use Mag Glass 4"}},
        {2, 4, {"start Level 02 2", "design Use Mag Glass 2"}, {"design Use Mag Glass 2", "design Use Mag Glass 2"}},
        {0, 0, {"start Level 00 0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        startLevel(c.level, [&] {
            PlayerPrefs::SetInt(keys::levelreached, c.levelreached);
            lessonsDone();
        });
        EXPECT_EQ(taken(), c.atStart);
        dismissIntro();
        EXPECT_EQ(taken(), Events{}) << "the intro sends nothing";
        // The HUD's glass button, the pinch and a hint all switch it so.
        control().initMagGlass(false);
        EXPECT_EQ(control().magGlassOn, c.levelreached > 0);
        control().initMagGlass(false);
        EXPECT_FALSE(control().magGlassOn);
        control().initMagGlassFromButton();
        EXPECT_EQ(taken(), c.glassOnOffOn);
    }
}

// The results report the completion of the newest level only, named after
// the level it opens; a replay of an older level reports none.
TEST_F(AnalyticsScenario, OnlyTheNewestLevelsCompletionIsReported) {
    record();
    everyLevelBuilt = true;
    const struct {
        int levelreached;
        int levelnumber;
        Events sent;
    } cases[] = {
        {9, 9, {"complete Level 10 10"}},
        {0, 0, {"complete Level 01 1"}},
        {9, 3, {}},  // a replay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("levelnumber " + std::to_string(c.levelnumber));
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelreached, c.levelreached);
            PlayerPrefs::SetInt(keys::levelnumber, c.levelnumber);
            PlayerPrefs::SetBool(keys::levelcomplete, true);
            PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
            PlayerPrefs::SetInt(keys::levelcoins, 12);
            lessonsDone();
        });
        startFrontEnd();
        ASSERT_TRUE(ls().resultsRunning());
        for (int i = 0; i < 1200 && ls().resultsRunning(); ++i) runner.step();
        ASSERT_FALSE(ls().resultsRunning());
        Events sent = taken();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), "initialise");
        sent.erase(sent.begin());
        EXPECT_EQ(sent, c.sent);
    }
}

// A whole round as a player plays it, through the frame loop: the front end
// starts, two picks on the map, the level loads with its glass, the glass on
// and off, every dog found, the popup left, and the results back in the
// front end. Each event once, at its moment, in order, and nothing else.
TEST_F(AnalyticsScenario, ARoundOfPlayReportsEachEventOnceInOrder) {
    record();
    everyLevelBuilt = true;
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 1);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
        lessonsDone();
    });
    startFrontEnd();
    EXPECT_EQ(taken(), Events{"initialise"});
    press(ui::kPlayButton);
    pick(0);
    pick(1);
    EXPECT_EQ(taken(), (Events{"start Level 00 0", "start Level 01 1"}));

    fec().playLevel();
    ASSERT_GT(framesUntilScene(names::levelBuildIndex(1)), 0);
    frames(1);
    EXPECT_EQ(taken(), (Events{"start Level 01 1", "design Use Mag Glass 1"}));
    dismissIntro();
    control().initMagGlassFromButton();
    control().initMagGlass(false);  // off again: nothing
    EXPECT_EQ(taken(), Events{"design Use Mag Glass 1"});
    frames(64);  // past the glass button's hold on taps

    for (int i = 0; i < dogCount(); ++i) {
        tapDog(i);
        frames(90);
    }
    EXPECT_EQ(otf().totFound, dogCount());
    frames(6 * 64);
    ASSERT_TRUE(shown(otf().allObjectsFoundPopup));
    frames(3 * 64);
    tapAt({60.0f, 60.0f});  // the popup's backdrop: leave
    ASSERT_GT(framesUntilScene(names::kFrontEndBuildIndex, 240), 0);
    frames(1);
    ASSERT_TRUE(ls().resultsRunning());
    for (int i = 0; i < 1200 && ls().resultsRunning(); ++i) runner.step();
    EXPECT_EQ(taken(), (Events{"initialise", "complete Level 02 2"})) << "finding dogs and leaving send nothing";
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 2);
}

// With reporting off, a whole round of play writes nothing: the front end,
// a pick, a level with its glass, a completion. Switched on in the settings,
// the next event is written at once; off again, nothing more.
TEST_F(AnalyticsScenario, WithReportingOffNothingIsWrittenUntilTheToggleTurnsItOn) {
    const auto reportingOff = [] {
        PlayerPrefs::SetBool(keys::privacy, false);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
        lessonsDone();
    };
    savedGame([&] {
        PlayerPrefs::SetInt(keys::levelreached, 4);
        reportingOff();
    });
    startFrontEnd();
    press(ui::kPlayButton);
    pick(2);
    startLevel(4, reportingOff);
    dismissIntro();
    control().initMagGlass(false);
    ASSERT_TRUE(control().magGlassOn);
    savedGame([&] {
        PlayerPrefs::SetInt(keys::levelreached, 3);
        PlayerPrefs::SetInt(keys::levelnumber, 3);
        PlayerPrefs::SetBool(keys::levelcomplete, true);
        PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
        reportingOff();
    });
    startFrontEnd();
    for (int i = 0; i < 1200 && ls().resultsRunning(); ++i) runner.step();
    reloadSavedGame();
    ASSERT_EQ(PlayerPrefs::GetInt(keys::levelreached), 4) << "the completion was played";
    EXPECT_FALSE(fs::exists(services::analyticsFilePath(runner.engine().application().persistentDataPath())));

    // The settings' toggle: on, and the next pick is written; off again, and
    // the one after is not.
    const auto flipReportingAndPick = [&](int level) {
        startFrontEnd();
        press(ui::kSettingsButton);
        press(ui::kPrivacyToggle);
        press(ui::kSettingsCloseButton);
        press(ui::kPlayButton);
        pick(level);
    };
    flipReportingAndPick(1);
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::privacy));
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"level\":\"Level 01\""), std::string::npos) << lines[0];
    flipReportingAndPick(2);
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::privacy));
    lines = fileLines();
    EXPECT_EQ(lines.size(), 2u) << "the front end's start, and no pick";
}

}  // namespace
}  // namespace scenario
