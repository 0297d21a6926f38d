// The level select and the level results of the real front-end scene,
// played headless through the frame loop with presses on its buttons: the
// results after a completed frontier level (sticker and coin count-up, the
// pay-in, the stamp, the new "levelreached", the welcome screen, the starter
// offer, the rating prompt), locks, costs and replay limits, area switching,
// the end-scene path, the level grid's fade and the analytics lines.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/LevelData.h"
#include "content/LevelFiles.h"
#include "engine/anim/Animator.h"
#include "frontend/LevelSelect.h"
#include "platform/services/Analytics.h"
#include "services/AdsController.h"
#include "services/RateUs.h"
#include "tests/scenario/EndSceneScenario.h"
#include "tests/scenario/FrontEndScenario.h"

using namespace scenario;
using Quillon::LevelSelect;
using Step = Quillon::LevelSelect::ResultsStep;
using Transition = Quillon::FrontEndControl::SceneTransition;
namespace content = Quillon::content;

namespace {

std::string textOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<no text>"); }

class LevelSelectScenario : public FrontEndScenario {
protected:
    // The rules of the level select hold for every level, built or not yet.
    LevelSelectScenario() { everyLevelBuilt = true; }

    LevelSelect& ls() { return *fec().levelSelect; }

    // A saved game with the starter offer out of the way and `edit` on top.
    void savedGameWithoutOffer(const std::function<void()>& edit = {}) {
        savedGame([&] {
            PlayerPrefs::SetBool(keys::starterofferbought, true);
            PlayerPrefs::SetInt(keys::freehint, kServerDay);
            if (edit) edit();
        });
    }

    // The front end as a level hands back after its frontier level `level`
    // was completed with `coins` earned.
    void returnFromCompletedLevel(int level, int coins, const std::function<void()>& edit = {}) {
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelreached, level);
            PlayerPrefs::SetInt(keys::levelnumber, level);
            PlayerPrefs::SetBool(keys::levelcomplete, true);
            PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
            // The offer was presented before: this visit shows it only
            // through the results.
            PlayerPrefs::SetBool(keys::starterfirst, true);
            PlayerPrefs::SetInt(keys::levelcoins, coins);
            PlayerPrefs::SetInt(keys::freehint, kServerDay);
            if (edit) edit();
        });
        startFrontEnd();
    }

    // Steps frames until the results are over; false after `limit` frames.
    bool runResults(int limit = 1200) {
        for (int i = 0; i < limit && ls().resultsRunning(); ++i) runner.step();
        return !ls().resultsRunning();
    }

    void pressSlot(int slot) { press(ui::slotPart(slot, "Play Button")); }
    void pressArea(int area) { press(ui::areaToggleName(area)); }

    engine::SceneObject* slotObject(const std::vector<engine::Ref<engine::SceneObject>>& list, int slot) {
        return list.at(static_cast<std::size_t>(slot)).get();
    }
    bool slotShown(const std::vector<engine::Ref<engine::SceneObject>>& list, int slot) {
        engine::SceneObject* o = slotObject(list, slot);
        return o && o->activeInHierarchy();
    }

    // The analytics file's progression events, each line checked as JSON.
    std::vector<nlohmann::json> progressionEvents() {
        std::ifstream in(services::analyticsFilePath(runner.engine().application().persistentDataPath()));
        std::vector<nlohmann::json> out;
        std::string line;
        while (std::getline(in, line)) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            if (!j.is_discarded() && j.value("event", "") == "progression") out.push_back(j);
        }
        return out;
    }
};

TEST_F(LevelSelectScenario, ResultsCountThirtySevenCoinsStampTheLevelAndRaiseTheFrontier) {
    returnFromCompletedLevel(3, 37, [] {
        PlayerPrefs::SetInt(keys::coins, 5);
        PlayerPrefs::SetBool(keys::first(3), true);
        PlayerPrefs::SetInt(keys::minutesplayed, 2);
        PlayerPrefs::SetInt(keys::secondsplayed, 15);
        for (int i : {0, 3, 5, 11}) PlayerPrefs::SetInt(keys::sticker(0, i), 1);
        PlayerPrefs::SetInt(keys::sticker(1, 0), 1);  // another area's: not counted
    });
    // The level select shows at once, with the results running.
    ASSERT_TRUE(fec().levelSelectShowing());
    EXPECT_TRUE(shown(fec().homeButton));
    EXPECT_EQ(fec().areaChosen, 0);
    EXPECT_FALSE(shown(ls().playButton));

    // Input waits while the results run.
    press(ui::areaToggleName(0));
    pressSlot(3);
    EXPECT_EQ(fec().pendingSceneTransition(), Transition::None);
    EXPECT_TRUE(log->contains("results running: play button ignored"));

    // The count-up: the stickers one by one, then the coins 10, 20, 30 and
    // then one at a time.
    std::vector<std::string> stickers, coins;
    while (ls().resultsRunning() && ls().resultsStep() <= Step::CoinCountUp) {
        const std::string s = textOf(ls().stickersLevelUI), c = textOf(ls().coinsLevelUI);
        if (stickers.empty() || stickers.back() != s) stickers.push_back(s);
        if (coins.empty() || coins.back() != c) coins.push_back(c);
        runner.step();
    }
    EXPECT_EQ(stickers, (std::vector<std::string>{"0/12", "1/12", "2/12", "3/12", "4/12"}));
    EXPECT_EQ(coins, (std::vector<std::string>{"0", "10", "20", "30", "31", "32", "33", "34", "35", "36", "37"}));
    EXPECT_EQ(textOf(ls().levelCost[3]), "1");
    EXPECT_TRUE(log->contains("all dogs found label"));

    // The pay-in: 10, 10, 10, then 1 at a time, 0.2 s apart, into "coins";
    // the slot's coins fly to the wallet meanwhile.
    ASSERT_EQ(ls().resultsStep(), Step::PayIn);
    std::vector<int> paid;
    std::vector<float> times;
    int before = PlayerPrefs::GetInt(keys::coins);
    while (ls().resultsStep() == Step::PayIn) {
        runner.step();
        const int now = PlayerPrefs::GetInt(keys::coins);
        if (now != before) {
            paid.push_back(now - before);
            times.push_back(runner.engine().time().time());
            before = now;
        }
    }
    EXPECT_EQ(paid, (std::vector<int>{10, 10, 10, 1, 1, 1, 1, 1, 1, 1}));
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.2f - 1e-4f);
        EXPECT_LE(times[i] - times[i - 1], 0.2f + kFrame);
    }
    EXPECT_TRUE(slotShown(ls().coinsTotup, 3));
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 42);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::stickers(0)), 4);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::stickers(3)), 4);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::secrets(3)), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::minutesplayed(3)), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::secondsplayed(3)), 15);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 3);  // not before the stamp

    // Two seconds later the stamp lands, with its thump.
    while (ls().resultsStep() == Step::Stamp) runner.step();
    EXPECT_TRUE(slotShown(ls().allDogsFoundLabels, 3));
    EXPECT_EQ(slotObject(ls().allDogsFoundLabels, 3)->getComponent<engine::Animator>()->currentState(),
              Quillon::levelSelectStates::kStamp);
    EXPECT_TRUE(slotShown(ls().firstTimeBadges, 3));
    EXPECT_TRUE(shown(ls().playButton));
    frames(7);
    EXPECT_TRUE(ls().thump->isPlaying());
    // The burst's coins have all reached the wallet and hidden themselves.
    auto* burst = slotObject(ls().coinsTotup, 3)->getComponent<Quillon::CoinZoomControl>();
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->coinZooms.empty());
    for (auto& coin : burst->coinZooms) EXPECT_FALSE(coin->activeSelf()) << coin->name();
    EXPECT_EQ(&burst->mainUICoin->transform(), fec().coinsUI->transform().parent());
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 4);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::alllevelscomplete));

    // The close: level 4 is the frontier now, and the starter offer shows.
    ASSERT_TRUE(runResults());
    EXPECT_TRUE(log->contains("new area pending = False"));
    EXPECT_TRUE(shown(fec().starterOfferPopup));
    EXPECT_TRUE(fec().levelSelectShowing());
    EXPECT_FALSE(slotShown(ls().levelPadLocks, 4));
    EXPECT_TRUE(slotObject(ls().playButtons, 4)->getComponent<engine::Animator>()->enabled());
    EXPECT_EQ(textOf(ls().levelCost[4]), "3");
    EXPECT_EQ(burst->mainUICoin->transform().localScale(), engine::Vector3(1.0f));

    // One level-complete event, for the new frontier.
    const std::vector<nlohmann::json> events = progressionEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "complete");
    EXPECT_EQ(events[0]["level"], "Level 04");
    EXPECT_EQ(events[0]["score"], 4);
    fec().starterOfferPopup->setActive(false);
}

// The game killed while the results run, at each point of them, and started
// again on the same saved game: what the results had not recorded yet runs
// again, and every coin and energy point is paid in exactly once.
TEST_F(LevelSelectScenario, ResultsStoppedByAKillRunAgainWithoutPayingTwice) {
    struct Case {
        const char* when;
        int level;
        std::function<bool()> cut;
        bool runsAgain;
    };
    const auto phase = [this] { return ls().resultsStep(); };
    const Case cases[] = {
        {"during the coin count-up", 3,
         [&] { return phase() == Step::CoinCountUp && textOf(ls().coinsLevelUI) != "0"; }, true},
        {"while the coins are paid in", 3,
         [&] {
             return phase() == Step::PayIn && PlayerPrefs::GetInt(keys::coins) > 5 &&
                    PlayerPrefs::GetInt(keys::coins) < 42;
         },
         true},
        {"before the stamp", 3, [&] { return phase() == Step::Stamp; }, true},
        {"after the stamp", 3, [&] { return phase() == Step::Close; }, false},
        {"after the stamp of an area's last level", 4, [&] { return phase() == Step::Close; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        killAndRestart();
        returnFromCompletedLevel(c.level, 37, [] {
            PlayerPrefs::SetInt(keys::coins, 5);
            PlayerPrefs::SetInt(keys::energy, 6);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        ASSERT_EQ(phase(), Step::StickerRefresh);
        int frame = 0;
        while (ls().resultsRunning() && !c.cut() && frame++ < 1200) runner.step();
        ASSERT_TRUE(c.cut()) << "results ended at step " << static_cast<int>(phase());

        killAndRestart();
        startFrontEnd();
        EXPECT_EQ(ls().resultsRunning(), c.runsAgain);
        EXPECT_EQ(fec().levelSelectShowing(), c.runsAgain);
        if (c.runsAgain) {
            ASSERT_TRUE(runResults());
            EXPECT_TRUE(slotShown(ls().allDogsFoundLabels, c.level % 5));
        }
        const int reached = c.level + 1;
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 42);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), reached);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), reached % 5 == 0 ? 9 : 6);
        EXPECT_FALSE(PlayerPrefs::GetBool(keys::levelcomplete));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelcoins), 0);

        // Started once more, the front end shows no results at all.
        killAndRestart();
        startFrontEnd();
        EXPECT_FALSE(ls().resultsRunning());
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 42);
    }
}

TEST_F(LevelSelectScenario, TheResultsCloseWithTheWelcomeScreenTheStarterOfferOrTheRatingPrompt) {
    struct Case {
        int level;
        bool packTaken;
        int welcomeArea;  // -1: none
        bool starterOffer;
        bool ratingPrompt;
    };
    const Case cases[] = {
        {0, false, -1, true, false}, {3, false, -1, true, false}, {2, true, -1, false, false},
        {4, false, 1, false, false}, {9, false, 2, false, false}, {7, false, -1, false, false},
        {18, false, -1, false, true}, {22, false, -1, false, true}, {29, false, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("completed level " + std::to_string(c.level));
        log->clear();
        returnFromCompletedLevel(c.level, 0, [&] {
            PlayerPrefs::SetBool(keys::starterofferbought, c.packTaken);
            PlayerPrefs::SetInt(keys::energy, 6);
        });
        // With network time known, the rating prompt can show.
        ASSERT_TRUE(waitForNetworkTime());
        ASSERT_TRUE(runResults());
        ASSERT_TRUE(fec().rateUsPopup);
        EXPECT_EQ(fec().rateUsPopup->sceneObject().activeInHierarchy(), c.ratingPrompt);
        reloadSavedGame();
        const int reached = c.level + 1;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), reached);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::alllevelscomplete), reached == 30);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.welcomeArea >= 0 ? 9 : 6);
        EXPECT_EQ(shown(fec().starterOfferPopup), c.starterOffer);
        EXPECT_EQ(log->contains("rating prompt offered at levelreached = " + std::to_string(reached)),
                  c.ratingPrompt);
        for (int a = 0; a < names::kAreaCount; ++a)
            EXPECT_EQ(shown(fec().areaWelcomes[static_cast<std::size_t>(a)]), a == c.welcomeArea) << a;
        if (c.welcomeArea >= 0) {
            EXPECT_EQ(fec().areaChosen, c.welcomeArea);
            EXPECT_TRUE(shown(fec().areaCameras[static_cast<std::size_t>(c.welcomeArea)]));
            EXPECT_FALSE(shown(fec().playPanel));
            EXPECT_FALSE(shown(fec().mainMenuCurrencyBar));
            EXPECT_FALSE(fec().levelSelectShowing());
            // Continue: the level select comes back with the new area.
            press(ui::welcomeName(c.welcomeArea) + " Continue Button");
            frames(1);
            EXPECT_FALSE(shown(fec().areaWelcomes[static_cast<std::size_t>(c.welcomeArea)]));
            EXPECT_TRUE(fec().levelSelectShowing());
            EXPECT_TRUE(shown(fec().mainMenuCurrencyBar));
            EXPECT_TRUE(ls().areaSelectToggles[static_cast<std::size_t>(c.welcomeArea)]->isOn());
        } else if (reached < 30) {
            EXPECT_EQ(fec().areaChosen, reached / 5);
        }
        if (fec().starterOfferPopup) fec().starterOfferPopup->setActive(false);
    }
}

TEST_F(LevelSelectScenario, ResultsWithNothingToStampGiveTheMapBack) {
    returnFromCompletedLevel(6, 12, [] { PlayerPrefs::SetInt(keys::levelnumber, 2); });
    // An area toggle pressed while the results run changes nothing.
    ASSERT_EQ(fec().areaChosen, 1);
    pressArea(0);
    EXPECT_EQ(fec().areaChosen, 1);
    EXPECT_TRUE(ls().areaSelectToggles[1]->isOn());
    EXPECT_FALSE(ls().areaSelectToggles[0]->isOn());
    EXPECT_TRUE(log->contains("results running: area toggle ignored"));
    ASSERT_TRUE(runResults());
    EXPECT_TRUE(log->contains("was played, not the frontier 6; no stamp"));
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 12);  // what was earned is paid all the same
    EXPECT_TRUE(progressionEvents().empty());
    pressSlot(1);
    EXPECT_EQ(fec().pendingSceneTransition(), Transition::LoadLevel);

    // A completion reported with every level done has nothing to count;
    // the coins are paid in at once.
    returnFromCompletedLevel(30, 5);
    ASSERT_TRUE(runResults());
    EXPECT_TRUE(log->contains("results for level 30, which does not exist; results skipped, 5 coins paid in"));
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 30);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 5);
    EXPECT_TRUE(progressionEvents().empty());
}

TEST_F(LevelSelectScenario, SlotsShowLocksCostsStampsAndBadges) {
    struct Case {
        const char* name;
        int levelreached;
        std::function<void()> edit;
        int area;
        const char* locks;    // per slot: L locked, - open
        const char* stamps;   // S stamped
        const char* costs;    // the cost texts
        const char* badges;   // cost badges shown: E
        int animated;         // the slot whose play button animates, or -1
        int browsable;        // areas 0 .. browsable - 1 can be chosen
    };
    const Case cases[] = {
        {"a first start", 0, {}, 0, "-LLLL", "-----", "11133", "E----", 0, 1},
        {"the frontier in the second area", 7, {}, 1, "---LL", "SS---", "11333", "EEE--", 2, 2},
        {"a completed area, stickers missing", 12, {}, 0, "-----", "SSSSS", "11111", "EEEEE", -1, 3},
        {"a completed area with every sticker", 12,
         [] {
             for (int i = 0; i < 12; ++i) PlayerPrefs::SetInt(keys::sticker(0, i), 1);
         },
         0, "-----", "SSSSS", "11111", "-----", -1, 3},
        {"every level done", 30, {}, 5, "-----", "SSSSS", "11111", "EEEEE", -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedGameWithoutOffer([&] {
            PlayerPrefs::SetInt(keys::levelreached, c.levelreached);
            PlayerPrefs::SetBool(keys::first(c.area * 5 + 1), true);
            if (c.edit) c.edit();
        });
        startFrontEnd();
        press(ui::kPlayButton);
        if (fec().areaChosen != c.area) pressArea(c.area);
        ASSERT_EQ(fec().areaChosen, c.area);
        for (int s = 0; s < 5; ++s) {
            SCOPED_TRACE("slot " + std::to_string(s));
            const int level = c.area * 5 + s;
            EXPECT_EQ(slotShown(ls().levelPadLocks, s), c.locks[s] == 'L');
            EXPECT_EQ(slotShown(ls().playButtons, s), c.locks[s] != 'L');
            EXPECT_EQ(slotShown(ls().allDogsFoundLabels, s), c.stamps[s] == 'S');
            EXPECT_EQ(slotShown(ls().energyContainers, s), c.badges[s] == 'E');
            EXPECT_EQ(textOf(ls().levelCost[static_cast<std::size_t>(s)]), std::string(1, c.costs[s]));
            EXPECT_EQ(slotShown(ls().firstTimeBadges, s), s == 1);
            EXPECT_EQ(slotObject(ls().playButtons, s)->getComponent<engine::Animator>()->enabled(), s == c.animated);
            EXPECT_EQ(textOf(ls().dogsToFindValues[static_cast<std::size_t>(s)]),
                      "x" + std::to_string(content::dogsInLevel(level)));
            EXPECT_EQ(textOf(ls().slotLevelNames[static_cast<std::size_t>(s)]), "Level " + std::to_string(level + 1));
            EXPECT_EQ(ls().levelImage[static_cast<std::size_t>(s)]->sprite(),
                      fec().levelImages[static_cast<std::size_t>(level)]);
            if (c.stamps[s] == 'S') {
                EXPECT_EQ(slotObject(ls().allDogsFoundLabels, s)->getComponent<engine::Animator>()->currentState(),
                          Quillon::levelSelectStates::kStampCompleted);
            }
        }
        for (int a = 0; a < 6; ++a)
            EXPECT_EQ(ls().areaSelectToggles[static_cast<std::size_t>(a)]->isInteractable(), a < c.browsable) << a;
    }
}

TEST_F(LevelSelectScenario, APlayButtonStartsItsLevelOrRefusesIt) {
    enum class Outcome { Starts, EndScene, FirstLevelsMessage, AllFoundMessage, Nothing };
    struct Case {
        const char* name;
        int levelreached;
        std::function<void()> edit;
        int level;
        Outcome outcome;
        int alldone;  // afterwards
    };
    auto allStickers = [](int areas) {
        for (int a = 0; a < areas; ++a)
            for (int i = 0; i < 12; ++i) PlayerPrefs::SetInt(keys::sticker(a, i), 1);
    };
    const Case cases[] = {
        {"the frontier", 7, {}, 7, Outcome::Starts, 0},
        {"a replay", 7, {}, 4, Outcome::Starts, 0},
        {"a locked level", 7, {}, 8, Outcome::Nothing, 0},
        {"level 1 again before the lessons", 5, [] { PlayerPrefs::SetBool(keys::played(0), true); }, 0,
         Outcome::FirstLevelsMessage, 0},
        {"level 2 again before the lessons", 5, [] { PlayerPrefs::SetBool(keys::played(1), true); }, 1,
         Outcome::FirstLevelsMessage, 0},
        {"level 3 again before the lessons", 5, [] { PlayerPrefs::SetBool(keys::played(2), true); }, 2,
         Outcome::Starts, 0},
        {"level 1 again after the lessons", 5,
         [] {
             PlayerPrefs::SetBool(keys::played(0), true);
             PlayerPrefs::SetBool(keys::Tut3Complete, true);
         },
         0, Outcome::Starts, 0},
        {"level 1 again in a test build", 5,
         [] {
             PlayerPrefs::SetBool(keys::played(0), true);
             PlayerPrefs::SetBool(keys::testbuild, true);
         },
         0, Outcome::Starts, 0},
        {"level 1 never passed its intro", 5, {}, 0, Outcome::Starts, 0},
        {"nothing left to find", 7, [&] { allStickers(1); }, 3, Outcome::AllFoundMessage, 0},
        {"the frontier of an area with every sticker", 7, [&] { allStickers(2); }, 7, Outcome::Starts, 0},
        {"everything done", 30, [] { PlayerPrefs::SetBool(keys::alllevelscomplete, true); }, 27, Outcome::EndScene,
         1},
        {"everything and every sticker", 30,
         [&] {
             PlayerPrefs::SetBool(keys::alllevelscomplete, true);
             allStickers(6);
         },
         27, Outcome::EndScene, 2},
        {"after the end scene", 30,
         [] {
             PlayerPrefs::SetBool(keys::alllevelscomplete, true);
             PlayerPrefs::SetInt(keys::alldone, 1);
         },
         27, Outcome::Starts, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedGameWithoutOffer([&] {
            PlayerPrefs::SetInt(keys::levelreached, c.levelreached);
            if (c.edit) c.edit();
        });
        startFrontEnd();
        press(ui::kPlayButton);
        if (fec().areaChosen != c.level / 5) pressArea(c.level / 5);
        ASSERT_EQ(fec().areaChosen, c.level / 5);
        if (c.outcome == Outcome::Nothing) {
            // The locked slot has no play button to press.
            EXPECT_FALSE(slotShown(ls().playButtons, c.level % 5));
            ls().selectLevelButton(c.level % 5);
            frames(1);
        } else {
            pressSlot(c.level % 5);
        }
        const bool firstMessage = runner.engine().find(ui::kNoReplayTutorialMessage) != nullptr;
        const bool allFoundMessage = runner.engine().find(ui::kNoReplayAllFoundMessage) != nullptr;
        EXPECT_EQ(firstMessage, c.outcome == Outcome::FirstLevelsMessage);
        EXPECT_EQ(allFoundMessage, c.outcome == Outcome::AllFoundMessage);
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::alldone), c.alldone);
        switch (c.outcome) {
            case Outcome::Starts:
                EXPECT_EQ(fec().pendingSceneTransition(), Transition::LoadLevel);
                EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), c.level);
                EXPECT_EQ(PlayerPrefs::GetBool(keys::replay), c.level < c.levelreached);
                EXPECT_GT(framesUntilScene(names::levelBuildIndex(c.level)), 0);
                break;
            case Outcome::EndScene:
                EXPECT_EQ(fec().pendingSceneTransition(), Transition::LoadEndScene);
                EXPECT_FALSE(PlayerPrefs::HasKey(keys::levelnumber));
                EXPECT_GT(framesUntilScene(names::kEndSceneBuildIndex), 0);
                break;
            default:
                EXPECT_EQ(fec().pendingSceneTransition(), Transition::None);
                EXPECT_FALSE(PlayerPrefs::HasKey(keys::levelnumber));
                break;
        }
        if (firstMessage) press(std::string(ui::kNoReplayTutorialMessage) + " Close Button");
        if (allFoundMessage) press(std::string(ui::kNoReplayAllFoundMessage) + " Close Button");
    }
}

TEST_F(LevelSelectScenario, AreaTogglesSwitchTheShownAreaUpToTheFrontiersArea) {
    savedGameWithoutOffer([] {
        PlayerPrefs::SetInt(keys::levelreached, 12);
        PlayerPrefs::SetInt(keys::sticker(1, 4), 1);
        PlayerPrefs::SetInt(keys::sticker(1, 9), 1);
        PlayerPrefs::SetBool(keys::newstickersavailable, true);
    });
    startFrontEnd();
    press(ui::kPlayButton);
    EXPECT_EQ(fec().areaChosen, 2);
    frames(1);
    EXPECT_EQ(textOf(ls().levelName), "Pirates 3.3");
    EXPECT_TRUE(shown(ls().stickerNotification));
    EXPECT_TRUE(shown(ls().areaDogs[2]));

    pressArea(1);
    EXPECT_EQ(fec().areaChosen, 1);
    EXPECT_EQ(fec().levelChosen, 12);  // browsing picks nothing
    EXPECT_EQ(textOf(ls().levelName), "Samurai 2");  // level 13 is not in this area
    EXPECT_EQ(textOf(fec().levelName), "Samurai");
    EXPECT_TRUE(ls().areaSelectToggles[1]->isOn());
    EXPECT_FALSE(ls().areaSelectToggles[2]->isOn());
    EXPECT_EQ(ls().levelImage[0]->sprite(), fec().levelImages[5]);
    // The area's sticker counter, and only its own.
    EXPECT_TRUE(shown(ls().stickerStats[1]));
    EXPECT_EQ(textOf(ls().stickerCounts[1]), "2/12");
    EXPECT_EQ(ls().stickerStats[1]->getComponent<engine::Animator>()->currentState(),
              Quillon::levelSelectStates::kStickerCountIn);
    EXPECT_FALSE(shown(ls().stickerStats[2]));
    EXPECT_EQ(ls().stickerStats[2]->getComponent<engine::Animator>()->currentState(),
              Quillon::levelSelectStates::kStickerCountOut);
    EXPECT_TRUE(shown(ls().areaDogs[1]));
    EXPECT_FALSE(shown(ls().areaDogs[2]));
    // The dog stands inside its window, which shows what the level select's
    // camera draws there.
    frames(1);
    const engine::Rect window = engine::screenRect(object("Area Dog Window"));
    const engine::Vector2 dogAt(
        ls().levelSelectCamera->worldToScreenPoint(ls().areaDogs[1]->transform().position() + engine::Vector3(0, 0.1f, 0)));
    EXPECT_TRUE(window.contains(dogAt)) << dogAt.x << ", " << dogAt.y;
    EXPECT_EQ(object("Area Dog Window").getComponent<engine::Image>()->sprite()->texture,
              ls().levelSelectCamera->targetTexture());

    // Beyond the frontier's area nothing can be chosen.
    pressArea(3);
    EXPECT_EQ(fec().areaChosen, 1);
    EXPECT_FALSE(ls().areaSelectToggles[3]->isOn());

    // The sticker book opens from level 4 on; until its tutorial is done it
    // fades in with its hint.
    EXPECT_TRUE(shown(ls().stickerBook));
    EXPECT_FALSE(shown(ls().stickerBookBlack));
    EXPECT_TRUE(shown(ls().stickerBookFinger));
    EXPECT_GT(ls().stickerBook->getComponent<engine::CanvasGroup>()->alpha(), 0.0f);

    // Every button of the level select and the currency bar over it can be
    // pressed on its own (the screen covers the main menu's).
    std::vector<engine::Selectable*> pressable;
    for (const char* root : {ui::kLevelSelectScreen, "Currency Bar"})
        for (engine::Selectable* s : object(root).getComponentsInChildren<engine::Selectable>())
            if (s->isInteractable()) pressable.push_back(s);
    EXPECT_GE(pressable.size(), 10u);
    expectNoOverlappingButtons(pressable);
}

TEST_F(LevelSelectScenario, TheLastLevelsResultsLeadToTheEndSceneOnce) {
    returnFromCompletedLevel(29, 8);
    EXPECT_EQ(fec().areaChosen, 5);
    ASSERT_TRUE(waitForNetworkTime());
    ASSERT_TRUE(runResults());
    // The last level offers the rating prompt; not now.
    ASSERT_TRUE(fec().rateUsPopup->sceneObject().activeInHierarchy());
    press("Rate Us Later Button");
    EXPECT_FALSE(fec().rateUsPopup->sceneObject().activeInHierarchy());
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 30);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::alllevelscomplete));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 8);
    const std::vector<nlohmann::json> events = progressionEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["level"], "Level 30");
    EXPECT_EQ(events[0]["score"], 30);

    // The next press on the map is the way to the end scene.
    pressSlot(4);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::alldone), 1);
    EXPECT_GT(framesUntilScene(names::kEndSceneBuildIndex), 0);
    frames(1);
    // The officer's thanks beside the every-dog panel (a sticker is still
    // out there), then a tap, and the fade back home.
    ASSERT_NE(endSceneControl(runner), nullptr);
    EXPECT_TRUE(shown(endSceneControl(runner)->allDogsFoundOnly));
    finishEndScene(runner);
    ASSERT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
    frames(1);
    takeEveryLevelAsBuilt();
    // Back on the map, levels start again as replays.
    press(ui::kPlayButton);
    pressSlot(4);
    EXPECT_EQ(fec().pendingSceneTransition(), Transition::LoadLevel);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), 29);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::replay));
}

TEST_F(LevelSelectScenario, ALevelButtonFadesTheMapToItsLevelAndReportsThePick) {
    savedGameWithoutOffer([] { PlayerPrefs::SetInt(keys::levelreached, 5); });
    startFrontEnd();
    press(ui::kPlayButton);
    ASSERT_EQ(fec().levelChosen, 5);

    // A small grid of the scene's own: buttons for levels 0 to 2.
    engine::Engine& e = runner.engine();
    engine::SceneObject& grid = e.createObject("Level Grid", &object(ui::kLevelSelectScreen).transform());
    grid.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 200.0f});
    ls().levelSelectButtonsContainer = grid;
    std::vector<Quillon::LevelButtonControl*> buttons;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& b = e.createObject("Grid Button " + std::to_string(i), &grid.transform());
        b.addComponent<engine::RectTransform>().place({0.0f, 0.5f}, {100.0f + 200.0f * i, 0.0f}, {180.0f, 180.0f});
        b.addComponent<engine::Image>();
        auto& control = b.addComponent<Quillon::LevelButtonControl>();
        for (int look = 0; look < 3; ++look) {
            engine::SceneObject& l = e.createObject("Look " + std::to_string(look), &b.transform());
            l.addComponent<engine::Animator>();
            control.buttons.emplace_back(l);
        }
        control.levelNumbers.emplace_back(b.addComponent<engine::Text>());
        b.addComponent<engine::Button>().onClick.addListener([&control] { control.selectLevel(); });
        ls().levelButtons[static_cast<std::size_t>(i)] = b;
        buttons.push_back(&control);
    }
    frames(1);
    ASSERT_TRUE(buttons[0]->fec);
    ls().updateLevelSelect();
    EXPECT_TRUE(log->contains("level reached = 5"));
    EXPECT_EQ(buttons[2]->levelToPlay, 2);
    EXPECT_EQ(buttons[2]->levelNumbers[0]->text(), "3");
    EXPECT_TRUE(buttons[2]->buttons[2]->activeSelf());   // open
    EXPECT_FALSE(buttons[2]->buttons[0]->activeSelf());
    EXPECT_FALSE(buttons[2]->buttons[2]->getComponent<engine::Animator>()->enabled());

    // Level 3 (index 2 here names level 2): a fade out at 6 a second, the
    // pick, 0.2 s, and the fade back in.
    press("Grid Button 2");
    EXPECT_EQ(ls().levelTransition(), LevelSelect::LevelTransition::FadingOut);
    EXPECT_LT(ls().levelSelectFadeArea->alpha(), 1.0f);
    int guard = 0;
    while (ls().levelTransition() == LevelSelect::LevelTransition::FadingOut && ++guard < 100) runner.step();
    EXPECT_EQ(fec().levelChosen, 2);
    EXPECT_EQ(fec().levelCost, 1);
    EXPECT_EQ(ls().levelSelectFadeArea->alpha(), 0.0f);
    const float picked = e.time().time();
    while (ls().levelTransition() == LevelSelect::LevelTransition::FadingIn && ++guard < 200) runner.step();
    EXPECT_EQ(ls().levelTransition(), LevelSelect::LevelTransition::Idle);
    EXPECT_GE(e.time().time() - picked, 0.2f + 1.0f / 6.0f - kFrame);
    EXPECT_EQ(ls().levelSelectFadeArea->alpha(), 1.0f);
    ls().updateLevelSelect();
    EXPECT_TRUE(buttons[2]->buttons[1]->activeSelf());  // chosen
    EXPECT_TRUE(buttons[2]->buttons[1]->getComponent<engine::Animator>()->enabled());

    // The same level again: no fade, no event.
    press("Grid Button 2");
    EXPECT_EQ(ls().levelTransition(), LevelSelect::LevelTransition::Idle);
    const std::vector<nlohmann::json> events = progressionEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["level"], "Level 02");
    EXPECT_EQ(events[0]["score"], 2);

    // The results' play button starts the level picked.
    press(ui::kPlayLevelButton);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), 2);
}

}  // namespace

namespace {

// What the screen's three figures read now: the heading, the shown area's
// sticker counter and the results' sticker counter.
struct Figures {
    std::string heading, areaStickers, resultsStickers;
};

}  // namespace

TEST_F(LevelSelectScenario, TheHeadingAndBothStickerCountersAgreeThroughTheResultsAndAfterTheWelcome) {
    auto figures = [&] {
        return Figures{textOf(ls().levelName),
                       textOf(ls().stickerCounts[static_cast<std::size_t>(fec().areaChosen)]),
                       textOf(ls().stickersLevelUI)};
    };
    // Level 5 completed with three of the City's stickers; one of Samurai's
    // was found already.
    returnFromCompletedLevel(4, 0, [] {
        for (int i : {0, 4, 7}) PlayerPrefs::SetInt(keys::sticker(0, i), 1);
        PlayerPrefs::SetInt(keys::sticker(1, 2), 1);
    });
    // While the results count, both counters show the same figure.
    for (int i = 0; i < 1200 && ls().resultsRunning(); ++i) {
        runner.step();
        if (!ls().resultsRunning()) break;
        const Figures f = figures();
        ASSERT_EQ(f.areaStickers, f.resultsStickers) << "results step " << static_cast<int>(ls().resultsStep());
        ASSERT_EQ(f.heading, "City 1.5");
    }
    ASSERT_FALSE(ls().resultsRunning());
    press(ui::welcomeName(1) + " Continue Button");
    // The welcome's close offers the rating prompt: not now.
    if (runner.engine().find("Rate Us Later Button")) press("Rate Us Later Button");

    // Right after the welcome, a while later, and after browsing away and
    // back, the screen names the new frontier and Samurai's one sticker.
    for (const char* moment : {"right after the welcome", "two seconds later", "back from the City"}) {
        SCOPED_TRACE(moment);
        if (std::string(moment) == "two seconds later") frames(128);
        if (std::string(moment) == "back from the City") {
            pressArea(0);
            frames(1);
            ASSERT_EQ(fec().areaChosen, 0);
            EXPECT_EQ(figures().heading, "City 1");
            EXPECT_EQ(figures().resultsStickers, "3/12");
            pressArea(1);
        }
        frames(1);
        const Figures f = figures();
        EXPECT_EQ(f.heading, "Samurai 2.1");
        EXPECT_EQ(f.areaStickers, "1/12");
        EXPECT_EQ(f.resultsStickers, "1/12");
    }
    // The level to play is the new frontier.
    EXPECT_EQ(fec().levelChosen, 5);

    // The next visit reads the same.
    startFrontEnd();
    press(ui::kPlayButton);
    frames(1);
    EXPECT_EQ(figures().heading, "Samurai 2.1");
    EXPECT_EQ(figures().areaStickers, "1/12");
    EXPECT_EQ(figures().resultsStickers, "1/12");
}

TEST_F(LevelSelectScenario, AClosedAreaWearsALockAndSaysWhichLevelOpensIt) {
    struct Case {
        int levelreached;
        int firstClosed;  // 6: none
    };
    for (const Case c : {Case{0, 1}, Case{7, 2}, Case{30, 6}}) {
        SCOPED_TRACE("levelreached " + std::to_string(c.levelreached));
        savedGameWithoutOffer([&] { PlayerPrefs::SetInt(keys::levelreached, c.levelreached); });
        startFrontEnd();
        press(ui::kPlayButton);
        const int shownArea = fec().areaChosen;
        for (int a = 0; a < names::kAreaCount; ++a) {
            SCOPED_TRACE(a);
            EXPECT_EQ(shown(ls().areaLocks[static_cast<std::size_t>(a)]), a >= c.firstClosed);
            if (a < c.firstClosed) continue;
            // Not by colour alone: the lock says so in words.
            auto* word = ls().areaLocks[static_cast<std::size_t>(a)]->getComponentInChildren<engine::Text>();
            ASSERT_NE(word, nullptr);
            EXPECT_NE(word->text().find("LOCKED"), std::string::npos);
            press(ui::areaLockName(a));
            ASSERT_NE(runner.engine().find(ui::kAreaLockedMessage), nullptr);
            const std::string opens = std::string(content::areaName(a)) + " opens when you finish\nlevel " +
                                      std::to_string(a * 5) + ", the last level of " + content::areaName(a - 1) + ".";
            EXPECT_EQ(textOf(ls().areaLockedText), opens);
            // The back key closes the message, and only the message.
            pressKey(engine::KeyCode::Escape);
            EXPECT_EQ(runner.engine().find(ui::kAreaLockedMessage), nullptr);
            EXPECT_TRUE(fec().levelSelectShowing());
            EXPECT_EQ(fec().areaChosen, shownArea);
            EXPECT_TRUE(ls().areaSelectToggles[static_cast<std::size_t>(shownArea)]->isOn());
        }
    }
}

TEST_F(LevelSelectScenario, ALevelNotBuiltYetIsComingSoonCostsNothingAndOpensNothing) {
    // The level select as the game builds it, from the level files.
    everyLevelBuilt = false;
    const std::vector<bool> built = content::builtLevels();
    const auto firstStandIn = std::find(built.begin(), built.end(), false);
    if (firstStandIn == built.end()) GTEST_SKIP() << "every level is built";
    const int standIn = static_cast<int>(firstStandIn - built.begin());
    savedGameWithoutOffer([&] {
        PlayerPrefs::SetInt(keys::levelreached, standIn);
        PlayerPrefs::SetInt(keys::energy, 10);
    });
    startFrontEnd();
    press(ui::kPlayButton);
    ASSERT_EQ(fec().levelChosen, standIn);
    for (int s = 0; s < 5; ++s) {
        const int level = fec().areaChosen * 5 + s;
        SCOPED_TRACE("level " + std::to_string(level));
        const bool isBuilt = built[static_cast<std::size_t>(level)];
        // A locked slot says LOCKED in the badge's place instead.
        const bool locked = level > standIn;
        EXPECT_EQ(slotShown(ls().comingSoonBadges, s), !isBuilt && !locked);
        EXPECT_EQ(slotShown(ls().levelPadLocks, s), locked);
        if (!isBuilt) {
            EXPECT_FALSE(slotShown(ls().playButtons, s));
            EXPECT_FALSE(slotShown(ls().energyContainers, s));
        }
    }
    // The level's own play button on the screen starts nothing: no energy
    // goes, the stand-in scene does not open, and the player is told why.
    press(ui::kPlayLevelButton);
    ASSERT_NE(runner.engine().find(ui::kComingSoonMessage), nullptr);
    EXPECT_EQ(textOf(ls().comingSoonText), "Level " + std::to_string(standIn + 1) +
                                               " is on its way.\nIt opens here once it is ready.");
    EXPECT_EQ(framesUntilScene(names::levelBuildIndex(standIn), 128), -1);
    EXPECT_EQ(fec().pendingSceneTransition(), Transition::None);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::levelnumber));
    // A built level next to it starts as before.
    press(std::string(ui::kComingSoonMessage) + " Close Button");
    if (standIn > 0 && built[static_cast<std::size_t>(standIn - 1)]) {
        if (fec().areaChosen != (standIn - 1) / 5) pressArea((standIn - 1) / 5);
        pressSlot((standIn - 1) % 5);
        EXPECT_GT(framesUntilScene(names::levelBuildIndex(standIn - 1)), 0);
    }
}

// Each screen of the front end at the usual window shapes: wide, 4:3,
// square, ultra-wide and a phone held upright.
TEST_F(LevelSelectScenario, EveryScreenLaysOutWithoutOverlapAtEveryWindowShape) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1280, 720}, {1024, 768}, {800, 800}, {1680, 720}, {720, 1280}};
    // The screens as the game builds them, coming-soon slots included.
    everyLevelBuilt = false;
    // How each screen is reached from a fresh front end.
    struct Screen {
        const char* name;
        std::function<void()> show;
    };
    auto menu = [&] {
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 7);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
            PlayerPrefs::SetInt(keys::energy, 9);  // the countdown shows
        });
        startFrontEnd();
        // Network time known, whenever it comes, so that every run shows the same.
        ASSERT_TRUE(waitForNetworkTime());
        advertsFill();  // the free gifts slide in
        frames(180);
    };
    auto results = [&](int level) {
        returnFromCompletedLevel(level, 37);
        ASSERT_TRUE(waitForNetworkTime());
    };
    const Screen screens[] = {
        {"menu", menu},
        {"settings",
         [&] {
             menu();
             press(ui::kSettingsButton);
         }},
        {"privacy information",
         [&] {
             menu();
             press(ui::kSettingsButton);
             press(ui::kSettingsPrivacyButton);
         }},
        {"privacy policy",
         [&] {
             savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
             startFrontEnd();
             ASSERT_TRUE(waitForNetworkTime());
             frames(30);
         }},
        {"privacy policy in full",
         [&] {
             savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
             startFrontEnd();
             ASSERT_TRUE(waitForNetworkTime());
             press(ui::kReadPrivacyButton);
             frames(2);
         }},
        {"help",
         [&] {
             menu();
             press(ui::kHelpButton);
         }},
        {"level select",
         [&] {
             menu();
             press(ui::kPlayButton);
             frames(90);
         }},
        {"results, coins counting",
         [&] {
             results(3);
             for (int i = 0; i < 1200 && fec().levelSelect->resultsStep() < Step::PayIn; ++i) runner.step();
         }},
        {"results, stamped",
         [&] {
             results(3);
             for (int i = 0; i < 1200 && fec().levelSelect->resultsStep() != Step::Close; ++i) runner.step();
             frames(30);  // the stamp lands from large
         }},
        {"results closed with the starter offer",
         [&] {
             results(3);
             for (int i = 0; i < 1200 && fec().levelSelect->resultsRunning(); ++i) runner.step();
             frames(2);
         }},
        {"area welcome",
         [&] {
             results(4);
             for (int i = 0; i < 1200 && fec().levelSelect->resultsRunning(); ++i) runner.step();
             frames(30);
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        runner.setScreenSize(shape.width, shape.height);
        for (const Screen& screen : screens) {
            screen.show();
            frames(1);
            EXPECT_GE(expectScreenLaysOut(runner.engine(), screen.name), 3u) << screen.name;
            if (std::string(screen.name) == "level select") {
                // The area dog stands in its window, and the window leaves
                // the play button alone.
                const engine::Rect window = engine::screenRect(object("Area Dog Window"));
                const int area = fec().areaChosen;
                const engine::Vector2 dogAt(ls().levelSelectCamera->worldToScreenPoint(
                    ls().areaDogs[static_cast<std::size_t>(area)]->transform().position() + engine::Vector3(0, 0.1f, 0)));
                EXPECT_TRUE(window.contains(dogAt)) << dogAt.x << ", " << dogAt.y;
                EXPECT_FALSE(window.overlaps(engine::screenRect(object(ui::kPlayLevelButton))));
            }
            // The offer's popup lives on the store's canvas, which outlasts
            // the front end.
            if (fec().starterOfferPopup) fec().starterOfferPopup->setActive(false);
        }
    }
}
