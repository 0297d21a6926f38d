#pragma once
// A headless run of the game's build list for scenario tests: its own data
// folder and saved game, a time server of the test's own on the loopback
// address, a browser that only records, and presses on the real buttons
// through the engine's input and event system.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "content/FrontEndScene.h"
#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LevelSelect.h"
#include "game/SceneNames.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/services/Adverts.h"
#include "platform/services/Browser.h"
#include "platform/services/Purchases.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/platform/net/FakeTimeServer.h"
#include "tests/support/TestSupport.h"

namespace scenario {

using Quillon::FrontEndControl;
using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;
namespace names = Quillon::names;
namespace ui = Quillon::content::frontEndNames;

// The scenarios step at 1/64 s: every fade step is an exact binary fraction.
inline constexpr float kFrame = zarbotest::kExactFrame;
// The fake server's time (noon of a day after this build) and its day.
inline const std::int64_t kServerTime = nettest::testTime();
inline const std::int32_t kServerDay = keys::dayNumber(kServerTime);

class FrontEndScenario : public testing::Test {
protected:
    void SetUp() override {
        server.setTimestamp(static_cast<std::uint32_t>(kServerTime), 0);
        config.timeServer = {"127.0.0.1", server.port()};
        config.title = false;  // the title sequence has a test of its own
        config.makerPrivacyUrl = "https://zarbo.example/privacy";
        config.attributionPrivacyUrl = "https://zarbo.example/privacy/attribution";
        config.analyticsPrivacyUrl = "https://zarbo.example/privacy/analytics";
        config.socialPrivacyUrl = "https://zarbo.example/privacy/social";
        prepareRunner();
    }

    // The engine on the test's data folder, screen and frame time.
    void prepareRunner() {
        engine::Engine& e = runner.engine();
        e.log().addSink(log);
        runner.setDataPath(folder_);
        runner.setScreenSize(1920, 1080);
        runner.setFrameTime(kFrame);
        browser = std::make_shared<services::RecordingBrowser>(e.log());
        services::installUrlOpener(e.application(), browser);
        // No advert loads until the test says so.
        adverts = std::make_shared<services::ScriptedAdverts>(e.mainThreadQueue());
        config.adverts = adverts;
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &e.log()));
        // Purchases answer as the test scripts them (completed unless told),
        // so that no test meets the desktop's confirmation panel by surprise.
        if (purchases)
            purchases->attach(e.mainThreadQueue());
        else
            purchases = std::make_shared<services::ScriptedPurchases>(e.mainThreadQueue());
        config.purchases = purchases;
    }

    // The game killed and started again: the engine goes with whatever was
    // not saved yet (the store in memory is emptied, as a new process finds
    // it), and a fresh engine starts on the same data folder. The front end
    // is not loaded yet.
    void killAndRestart() {
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), nullptr));  // the old log goes with its engine
        runner.~HeadlessRunner();
        new (&runner) headless::HeadlessRunner();
        PlayerPrefs::DeleteAll();
        prepareRunner();
    }

    // A saved game as a previous run left it: the privacy policy accepted
    // and the reset values, changed by `edit`, then saved.
    // The officer's lessons of the first three levels are behind the player.
    static void lessonsDone() {
        PlayerPrefs::SetBool(keys::Tut1Complete, true);
        PlayerPrefs::SetBool(keys::Tut2Complete, true);
        PlayerPrefs::SetBool(keys::Tut3Complete, true);
    }

    void savedGame(const std::function<void()>& edit = {}) {
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(false);
        PlayerPrefs::SetBool(keys::PP, true);
        if (edit) edit();
        PlayerPrefs::saveGameOnDevice();
    }

    // Loads the front end (registering the build list the first time); its
    // start runs in the frame this steps.
    void startFrontEnd() {
        engine::SceneManager& scenes = runner.engine().sceneManager();
        if (scenes.sceneCount() == 0) {
            ASSERT_TRUE(Quillon::content::registerGameScenes(scenes, config));
        }
        ASSERT_TRUE(runner.loadScene(names::kFrontEndBuildIndex));
        frames(1);
        if (everyLevelBuilt) takeEveryLevelAsBuilt();
    }

    // The level select of the front end now loaded takes every level as built.
    // A level select already on screen shows its slots again.
    void takeEveryLevelAsBuilt() {
        Quillon::LevelSelect& ls = *fec().levelSelect;
        ls.levelsBuilt.assign(names::kLevelCount, true);
        if (fec().levelSelectShowing()) ls.selectArea(fec().areaChosen);
    }

    // Steps frames until scene `index` is loaded, at most `limit` frames;
    // the number of frames stepped, or -1.
    int framesUntilScene(int index, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            runner.step();
            if (activeScene() == index) return i;
        }
        return -1;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runner.step();
    }

    // The front end as level 4's completion brings the player back to it,
    // with its results run through: `atStep` sees each step once it shows
    // (the DONE! stamp landed), named "results step N". Returns whether the
    // results ended within the frames allowed.
    bool walkResultsOfLevelFour(const std::function<void(const std::string&)>& atStep) {
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 3);
            PlayerPrefs::SetInt(keys::levelnumber, 3);
            PlayerPrefs::SetBool(keys::levelcomplete, true);
            PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
            PlayerPrefs::SetInt(keys::levelcoins, 37);
        });
        startFrontEnd();
        Quillon::LevelSelect& ls = *fec().levelSelect;
        using Step = Quillon::LevelSelect::ResultsStep;
        Step last = ls.resultsStep();
        for (int i = 0; i < 1200 && ls.resultsRunning(); ++i) {
            runner.step();
            if (ls.resultsStep() == last) continue;
            last = ls.resultsStep();
            if (last == Step::Close) frames(30);  // the stamp lands from large
            atStep("results step " + std::to_string(static_cast<int>(last)));
        }
        return !ls.resultsRunning();
    }

    FrontEndControl& fec() {
        FrontEndControl* f = runner.engine().findObjectOfType<FrontEndControl>();
        if (!f) throw std::runtime_error("no front-end controller in the scene");
        return *f;
    }

    // An active object by name; the test fails when there is none.
    engine::SceneObject& object(const std::string& name) {
        engine::SceneObject* o = runner.engine().find(name);
        if (!o) throw std::runtime_error("no active object named \"" + name + "\"");
        return *o;
    }

    // A finger pressed and lifted on the middle of an object: two frames, the
    // click lands in the second.
    void press(const std::string& name) {
        const engine::Vector2 at = engine::screenRect(object(name)).center();
        runner.engine().input().touchDown(0, at);
        runner.step();
        runner.engine().input().touchUp(0, at);
        runner.step();
    }

    // A key pressed and let go: two frames, the press lands in the first.
    void pressKey(engine::KeyCode key) {
        runner.engine().input().key(key, true);
        runner.step();
        runner.engine().input().key(key, false);
        runner.step();
    }

    // Steps frames until the front end knows network time, the time
    // server's and not the machine's (at most ten seconds of real time).
    bool waitForNetworkTime() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fec().networkClock().known() || fec().networkClock().offline()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runner.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The advertising layer brings every advert asked for from now on; the
    // ones asked for already come on the next frame.
    void advertsFill() {
        adverts->interstitialLoads = services::ScriptedAdverts::Answer::Fill;
        adverts->rewardedLoads = services::ScriptedAdverts::Answer::Fill;
        adverts->answerHeldLoads(true);
    }

    // The saved game as the next scene would read it.
    void reloadSavedGame() {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::loadGameFromDevice();
    }

    bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
    int activeScene() { return runner.engine().sceneManager().activeSceneIndex(); }

    nettest::FakeTimeServer server;
    headless::HeadlessRunner runner;
    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
    std::shared_ptr<services::RecordingBrowser> browser;
    std::shared_ptr<services::ScriptedPurchases> purchases;
    std::shared_ptr<services::ScriptedAdverts> adverts;
    Quillon::content::FrontEndConfig config;
    // Only some levels are built yet; the others are stand-ins that the level
    // select does not start. Tests of the rules for starting later levels
    // have the level select take every level as built, in each front end
    // that startFrontEnd loads.
    bool everyLevelBuilt = false;

private:
    // The data folder, removed with all it holds when the test ends.
    zarbotest::TempFolder temp_{"zarbo-scenario"};
    std::string folder_ = temp_.path();
};

// No two of these buttons share screen area, so every press lands where the
// player aims.
inline void expectNoOverlappingButtons(const std::vector<engine::Selectable*>& pressable) {
    for (std::size_t i = 0; i < pressable.size(); ++i)
        for (std::size_t j = i + 1; j < pressable.size(); ++j)
            EXPECT_FALSE(engine::screenRect(pressable[i]->sceneObject())
                             .overlaps(engine::screenRect(pressable[j]->sceneObject())))
                << pressable[i]->sceneObject().name() << " and " << pressable[j]->sceneObject().name();
}

// What a screen shows as drawn now, laid out for the screen's shape: every
// button, every text outside a button and every panel that takes presses,
// above the last backdrop that covers the whole screen. No two of them
// overlap unless one holds the other, and each one that shows lies on the
// screen. Returns how many pieces were checked.
inline std::size_t expectScreenLaysOut(engine::Engine& e, const std::string& screen) {
    SCOPED_TRACE(screen);
    struct Piece {
        engine::SceneObject* object;
        engine::Rect rect;
    };
    const std::vector<engine::UiDrawItem> items = engine::uiDrawList(e);
    const float w = static_cast<float>(e.screen().width()), h = static_cast<float>(e.screen().height());
    auto coversScreen = [&](const engine::Rect& r) {
        return r.x <= 0.5f && r.y <= 0.5f && r.xMax() >= w - 0.5f && r.yMax() >= h - 0.5f;
    };
    auto insideButton = [](engine::SceneObject& o) {
        for (engine::Transform* t = o.transform().parent(); t; t = t->parent())
            if (t->sceneObject().getComponent<engine::Selectable>()) return true;
        return false;
    };
    std::size_t first = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].graphic->raycastTarget() && coversScreen(items[i].frame.screenRect())) first = i + 1;
    std::vector<Piece> pieces;
    for (std::size_t i = first; i < items.size(); ++i) {
        engine::Graphic* g = items[i].graphic;
        engine::SceneObject& o = g->sceneObject();
        if (insideButton(o)) continue;
        const auto* selectable = o.getComponent<engine::Selectable>();
        const auto* text = dynamic_cast<engine::Text*>(g);
        const bool piece =
            selectable ? selectable->isInteractable() : text ? !text->text().empty() : g->raycastTarget();
        if (!piece) continue;
        const engine::Rect r = items[i].frame.screenRect();
        // Parked off the screen until it slides in.
        if (r.xMax() <= 0.0f || r.x >= w || r.yMax() <= 0.0f || r.y >= h) continue;
        // A tab may tuck a little of itself under the edge it slides from.
        const float tuckX = 0.1f * r.width + 0.5f, tuckY = 0.1f * r.height + 0.5f;
        EXPECT_TRUE(r.x >= -tuckX && r.y >= -tuckY && r.xMax() <= w + tuckX && r.yMax() <= h + tuckY)
            << o.name() << " runs off the screen";
        pieces.push_back({&o, r});
    }
    auto holds = [](engine::SceneObject* outer, engine::SceneObject* inner) {
        for (engine::Transform* t = &inner->transform(); t; t = t->parent())
            if (&t->sceneObject() == outer) return true;
        return false;
    };
    // A stand-in lying exactly under a button (its label on the spot of the
    // button's) reads as the button.
    auto standsInFor = [](const Piece& a, const Piece& b) {
        engine::Transform* parent = a.object->transform().parent();
        if (!parent) return false;
        const engine::Rect r = engine::screenRect(parent->sceneObject());
        return std::abs(r.x - b.rect.x) < 1.0f && std::abs(r.y - b.rect.y) < 1.0f &&
               std::abs(r.width - b.rect.width) < 1.0f && std::abs(r.height - b.rect.height) < 1.0f;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece &a = pieces[i], &b = pieces[j];
            if (holds(a.object, b.object) || holds(b.object, a.object)) continue;
            if (standsInFor(a, b) || standsInFor(b, a)) continue;
            engine::Rect inner = a.rect;
            inner.x += 1.0f, inner.y += 1.0f, inner.width -= 2.0f, inner.height -= 2.0f;
            EXPECT_FALSE(inner.overlaps(b.rect)) << a.object->name() << " overlaps " << b.object->name();
        }
    return pieces.size();
}

}  // namespace scenario
