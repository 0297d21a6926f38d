// The magnifying glass and the hints in a real City level, through the
// frame loop: pinches and held fingers on the touch screen, quick taps
// through the glass, the hint's flight, bubble and return, and hints bought
// with coins.

#include "tests/scenario/LevelScenario.h"

#include "content/LevelUiParts.h"
#include "engine/audio/Audio.h"
#include "engine/render/MeshRenderer.h"
#include "platform/services/Haptics.h"

namespace scenario {
namespace {

class GlassAndHints : public LevelScenario {
protected:
    // Two fingers down around `centre`, spread by `spread` pixels a frame
    // for `frames` frames, and lifted.
    void pinch(engine::Vector2 centre, float startGap, float spread, int steps) {
        engine::Input& in = runner.engine().input();
        float gap = startGap;
        in.touchDown(0, centre - engine::Vector2(gap / 2.0f, 0.0f));
        in.touchDown(1, centre + engine::Vector2(gap / 2.0f, 0.0f));
        runner.step();
        for (int s = 0; s < steps; ++s) {
            gap += spread;
            in.touchMove(0, centre - engine::Vector2(gap / 2.0f, 0.0f));
            in.touchMove(1, centre + engine::Vector2(gap / 2.0f, 0.0f));
            runner.step();
        }
        in.touchUp(0, centre - engine::Vector2(gap / 2.0f, 0.0f));
        in.touchUp(1, centre + engine::Vector2(gap / 2.0f, 0.0f));
        runner.step();
    }
    // A level in which the glass exists ("levelreached" above 0).
    void startWithGlass(int level = 1) {
        startLevel(level, [&] { PlayerPrefs::SetInt(keys::levelreached, std::max(level, 1)); });
        dismissIntro();
    }
    engine::Vector2 glassCentre() { return {control().magGlassPosX, control().magGlassPosY}; }
    // Leaves only dog `keep` of the level shown, so that a hint picks it.
    void hintOnly(int keep) {
        for (int i = 0; i < dogCount(); ++i)
            if (i != keep) dog(i).setActive(false);
    }
};

// ---- The glass --------------------------------------------------------------------

TEST_F(GlassAndHints, ThereIsNoGlassBeforeTheFirstLevelIsDone) {
    startLevel(0);
    dismissIntro();
    tapAt(engine::screenRect(*hud().magBackButton).center());
    EXPECT_FALSE(control().magGlassOn);
    pinch({900, 500}, 200, 20, 5);
    EXPECT_FALSE(control().magGlassOn);
    EXPECT_FALSE(shown(control().magGlass));
}

TEST_F(GlassAndHints, APinchOpensTheGlassBetweenTheFingersAndItsPowerStaysInRange) {
    startWithGlass();
    pinch({700, 480}, 200, 20, 1);
    ASSERT_TRUE(control().magGlassOn);
    EXPECT_TRUE(shown(control().magGlass));
    // "Use Mag Glass" goes out when the level starts and when the glass opens.
    const auto design = analyticsEvents("design");
    ASSERT_EQ(design.size(), 2u);
    for (const auto& d : design) {
        EXPECT_EQ(d["name"], "Use Mag Glass");
        EXPECT_EQ(d["value"], 1.0);
    }
    EXPECT_NEAR(control().magGlassPosX, 700.0f, 1.0f);
    EXPECT_NEAR(control().magGlassPosY, 480.0f, 1.0f);
    frames(40);
    EXPECT_FLOAT_EQ(control().magGlassAlpha, 1.0f) << "faded in within half a second";

    // Moves of 8 pixels or less change nothing; spreading strengthens it, to 10 at most.
    const float power = control().magGlassZoom;
    pinch({700, 480}, 200, 8, 5);
    EXPECT_FLOAT_EQ(control().magGlassZoom, power);
    pinch({700, 480}, 100, 60, 20);
    EXPECT_FLOAT_EQ(control().magGlassZoom, 10.0f);
    EXPECT_FLOAT_EQ(control().magCamera->fieldOfView(), 2.1f);
    pinch({700, 480}, 1400, -60, 20);
    EXPECT_FLOAT_EQ(control().magGlassZoom, 0.0f);
    EXPECT_FLOAT_EQ(control().magCamera->fieldOfView(), 12.1f);
}

TEST_F(GlassAndHints, AHeldFingerMovesTheGlassOnlyAfterAQuarterSecondUpAndLeftOfIt) {
    startWithGlass();
    control().initMagGlassFromButton();
    ASSERT_TRUE(control().magGlassOn);
    frames(20);
    const engine::Vector2 before = glassCentre();
    engine::Input& in = runner.engine().input();
    const engine::Vector2 finger(1200, 300);
    in.touchDown(0, finger);
    frames(12);  // 0.19 s
    EXPECT_EQ(glassCentre(), before);
    frames(6);  // 0.28 s
    EXPECT_NEAR(glassCentre().x, finger.x - 350.0f, 0.5f);
    EXPECT_NEAR(glassCentre().y, finger.y + 350.0f, 0.5f);
    EXPECT_TRUE(control().magGlassMoved);
    in.touchUp(0, finger);
    runner.step();
    EXPECT_EQ(otf().wrongTaps, 0) << "the release that ends a move is no tap";
}

TEST_F(GlassAndHints, AFingerNearTheLeftEdgeScrollsTheCameraUntilTwoUnitsFromTheWall) {
    startWithGlass();
    control().initMagGlassFromButton();
    engine::Input& in = runner.engine().input();
    const engine::Vector3 start = camera().transform().position();
    in.touchDown(0, {500, 300});  // the glass sits at x 150: the left rule
    frames(20);
    const engine::Vector3 moving = camera().transform().position();
    frames(32);  // half a second
    const float travelled = glm::dot(moving - camera().transform().position(), camera().transform().right());
    EXPECT_NEAR(travelled, 5.0f, 0.2f) << "10 units a second";
    frames(200);
    engine::RaycastHit hit;
    ASSERT_TRUE(runner.engine().physics().raycast(camera().transform().position(), -camera().transform().right(), hit,
                                                  100.0f, engine::Layers::maskOf(6)));
    EXPECT_GE(hit.distance, 2.0f);
    EXPECT_LT(hit.distance, 2.05f);
    in.touchUp(0, {500, 300});
    runner.step();

    // A camera that may not move never scrolls.
    cameraControl().nomove = true;
    const engine::Vector3 held = camera().transform().position();
    in.touchDown(0, {1800, 300});
    frames(60);
    EXPECT_EQ(camera().transform().position(), held);
    in.touchUp(0, {1800, 300});
    runner.step();
    (void)start;
}

// A finger would cover the glass, so the glass sits up and left of it; a
// mouse pointer covers nothing, so the mouse holds the glass under it and
// scrolls the scene only near the screen's edges.
TEST_F(GlassAndHints, AMouseHoldsTheGlassUnderThePointerAndAFingerUpAndLeftOfIt) {
    struct Case {
        const char* what;
        engine::TouchSource source;
        engine::Vector2 at;
        engine::Vector2 glassFromPointer;
        bool scrolls;
    };
    const Case cases[] = {
        {"a finger in the left third: the glass by the left edge", engine::TouchSource::Finger, {500, 300},
         {-350, 350}, true},
        {"the mouse there: the glass under it, the scene still", engine::TouchSource::Mouse, {500, 300}, {0, 0},
         false},
        {"the mouse in the lower half", engine::TouchSource::Mouse, {960, 300}, {0, 0}, false},
        {"the mouse near the top right", engine::TouchSource::Mouse, {1600, 850}, {0, 0}, false},
        {"the mouse at the left edge", engine::TouchSource::Mouse, {80, 540}, {0, 0}, true},
        {"the mouse at the bottom edge", engine::TouchSource::Mouse, {960, 100}, {0, 0}, true},
    };
    startWithGlass();
    engine::Input& in = runner.engine().input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control().initMagGlassFromButton();
        ASSERT_TRUE(control().magGlassOn);
        frames(20);
        const engine::Vector3 camAt = camera().transform().position();
        in.touchDown(0, c.at, c.source);
        frames(18);  // held past the quarter second
        EXPECT_NEAR(glassCentre().x, c.at.x + c.glassFromPointer.x, 0.5f);
        EXPECT_NEAR(glassCentre().y, c.at.y + c.glassFromPointer.y, 0.5f);
        frames(30);
        const float moved = glm::distance(camera().transform().position(), camAt);
        if (c.scrolls)
            EXPECT_GT(moved, 0.5f);
        else
            EXPECT_EQ(moved, 0.0f);
        in.touchUp(0, c.at);
        frames(20);
        EXPECT_EQ(otf().wrongTaps, 0);
        control().initMagGlass(false);  // off again
        ASSERT_FALSE(control().magGlassOn);
        frames(40);
    }
}

TEST_F(GlassAndHints, AQuickTapFindsADogThroughTheGlassAndAMouseClickNever) {
    startWithGlass();
    ASSERT_TRUE(bringIntoView(dog(0)));
    const engine::Vector2 at = screenPointOf(dog(0));
    // The glass over the dog, opened by a pinch around it.
    pinch(at, 200, 20, 1);
    ASSERT_TRUE(control().magGlassOn);
    frames(30);

    // A mouse click on the dog is not judged through the glass.
    engine::Input& in = runner.engine().input();
    in.mouseMove(at);
    in.mouseButton(0, true);
    runner.step();
    in.mouseButton(0, false);
    runner.step();
    EXPECT_EQ(otf().objectsToFindPhase[0], 0);
    EXPECT_TRUE(control().magGlassOn);
    frames(30);

    tapAt(at + engine::Vector2(40.0f, -30.0f));  // within 250 pixels of the glass centre
    EXPECT_EQ(otf().objectsToFindPhase[0], 1);
    EXPECT_FALSE(control().magGlassOn) << "a find switches the glass off";
    frames(80);  // half a second of taps only, half a second of fading
    EXPECT_FALSE(shown(control().magGlass)) << "hidden once faded out";
}

// ---- Hints ------------------------------------------------------------------------

struct HintCost {
    bool tutorialOn;
    int hintsAfter;
};

class HintCosts : public GlassAndHints, public testing::WithParamInterface<HintCost> {};

TEST_P(HintCosts, AHintTakesOneFromTheDeviceAtOnceUnlessALessonRuns) {
    startLevel(1, [] { PlayerPrefs::SetInt(keys::hints, 1); });
    dismissIntro();
    control().tutorialOn = GetParam().tutorialOn;
    tapAt(engine::screenRect(*hud().hudHints).center());
    EXPECT_EQ(control().hintActive, 1);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), GetParam().hintsAfter);
}

INSTANTIATE_TEST_SUITE_P(Lessons, HintCosts, testing::Values(HintCost{false, 0}, HintCost{true, 1}));

TEST_F(GlassAndHints, WithNoHintsTheHintButtonOpensThePopupAndNothingMoves) {
    startLevel(1, [] { PlayerPrefs::SetInt(keys::hints, 0); });
    dismissIntro();
    const engine::Vector3 at = camera().transform().position();
    tapAt(engine::screenRect(*hud().hudHints).center());
    EXPECT_TRUE(shown(hud().noHintsLeftPopup));
    EXPECT_TRUE(shown(hud().noHintsLeftBuyOneHintButton)) << "no advert is ready";
    EXPECT_EQ(control().hintActive, 0);
    frames(60);
    EXPECT_EQ(camera().transform().position(), at);
}

TEST_F(GlassAndHints, AHintFollowsAWalkingDogAndBarksOncePerBubble) {
    startLevel(4, [] { PlayerPrefs::SetInt(keys::hints, 3); });
    dismissIntro();
    int walker = -1;
    for (int i = 0; i < dogCount(); ++i)
        if (dog(i).getComponent<Quillon::FollowWaypointsControl>()->speed > 0.0f) walker = i;
    ASSERT_GE(walker, 0) << "level 5 has a dog on a path";
    hintOnly(walker);
    control().initMagGlassFromButton();
    ASSERT_TRUE(control().magGlassOn);
    control().askForHint();
    EXPECT_FALSE(control().magGlassOn) << "asking for a hint switches the glass off";
    ASSERT_EQ(control().hintActive, 1);
    ASSERT_EQ(control().hintDog.get(), &dog(walker));

    // Over six seconds the bubble shows twice (from 1 s and from 4 s, for a
    // second each), with one bark each time, and the camera keeps 12 units
    // behind the dog as it walks.
    engine::AudioSource* bark = control().bark.get();
    ASSERT_NE(bark, nullptr);
    const engine::Vector3 dogFrom = dog(walker).transform().position();
    int appearances = 0, barks = 0;
    bool wasShown = false, wasPlaying = false;
    float lastTime = 0.0f;
    for (int f = 0; f < 6 * 64; ++f) {
        runner.step();
        const bool isShown = shown(control().hintDogBark);
        if (isShown && !wasShown) ++appearances;
        const bool playing = bark->isPlaying();
        if (playing && (!wasPlaying || bark->time() < lastTime)) ++barks;
        wasShown = isShown;
        wasPlaying = playing;
        lastTime = bark->time();
        if (f > 64) {
            const engine::Vector3 target =
                dog(walker).transform().position() - camera().transform().forward() * 12.0f;
            ASSERT_LT(glm::distance(camera().transform().position(), target), 0.5f) << "frame " << f;
        }
    }
    EXPECT_EQ(appearances, 2);
    EXPECT_EQ(barks, 2);
    EXPECT_GT(glm::distance(dog(walker).transform().position(), dogFrom), 2.0f) << "the dog walked on";
}

TEST_F(GlassAndHints, AHintClearsTheViewToAHiddenDogAndFliesBackAfterTheFind) {
    // A dog with scenery between it and the camera's line of sight.
    int level = -1, hidden = -1;
    for (int l = 0; l < 5 && hidden < 0; ++l) {
        startLevel(l, [] { PlayerPrefs::SetInt(keys::hints, 3); });
        const engine::Vector3 forward = camera().transform().forward();
        for (int i = 0; i < dogCount() && hidden < 0; ++i) {
            const engine::Vector3 at = dog(i).transform().position() - forward * 2.0f;
            for (const engine::RaycastHit& h :
                 runner.engine().physics().sphereCastAll(at, 0.25f, -forward, 100.0f, engine::Layers::DefaultRaycastLayers))
                if (h.sceneObject && h.sceneObject->getComponent<engine::MeshRenderer>()) {
                    level = l;
                    hidden = i;
                }
        }
    }
    ASSERT_GE(hidden, 0) << "no City dog hides behind anything";
    startLevel(level, [] { PlayerPrefs::SetInt(keys::hints, 3); });
    dismissIntro();
    hintOnly(hidden);
    const engine::Vector3 home = camera().transform().position();
    tapAt(engine::screenRect(*hud().hudHints).center());
    ASSERT_EQ(control().hintDog.get(), &dog(hidden));
    frames(2 * 64);

    // What stands in front of the dog is see-through while the hint shows it.
    std::vector<std::pair<engine::SceneObject*, engine::MaterialPtr>> cleared;
    for (int i = 0; i < control().hitObjectsListPnt; ++i)
        if (engine::SceneObject* o = control().hitObjectsList[static_cast<std::size_t>(i)].get())
            cleared.emplace_back(o, control().hitObjectsMaterials[static_cast<std::size_t>(i)]);
    ASSERT_FALSE(cleared.empty()) << "nothing was cleared in front of " << dog(hidden).name();
    for (auto& [o, material] : cleared) {
        EXPECT_EQ(o->getComponent<engine::MeshRenderer>()->material(), control().otrans) << o->name();
        if (o->layer() != 6 && o->layer() != 7) {
            EXPECT_EQ(o->layer(), 9) << o->name();
        }
    }

    // The tap reaches the dog through what was cleared (a dog behind a door
    // takes two taps while a hint shows it).
    for (int t = 0; t < 2 && otf().objectsToFindPhase[static_cast<std::size_t>(hidden)] == 0; ++t) {
        tapAt(screenPointOf(dog(hidden)));
        frames(40);
    }
    EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(hidden)], 1);
    for (int f = 0; f < 600 && control().hintActive != 0; ++f) runner.step();
    EXPECT_EQ(control().hintActive, 0);
    EXPECT_LT(glm::distance(camera().transform().position(), home), 0.1f) << "back where it left";
    for (auto& [o, material] : cleared)
        EXPECT_EQ(o->getComponent<engine::MeshRenderer>()->material(), material) << o->name() << " got its look back";
}

TEST_F(GlassAndHints, ADragDuringAHintIsNoWrongTapAndTheWordsSayWhyTheCameraHolds) {
    startLevel(1, [] {
        PlayerPrefs::SetInt(keys::hints, 3);
        PlayerPrefs::SetBool(keys::vibrationon, true);
    });
    dismissIntro();
    auto haptics = std::make_shared<services::RecordingHaptics>();
    otf().haptics = haptics;
    otf().wrongTaps = 3;  // the next wrong tap costs 5 seconds
    hintOnly(0);
    EXPECT_FALSE(shown(control().hintHoldNotice));
    tapAt(engine::screenRect(*hud().hudHints).center());
    frames(2 * 64);  // the camera has reached the dog
    ASSERT_EQ(control().hintActive, 2);
    EXPECT_TRUE(shown(control().hintHoldNotice));

    // A look around: the camera stays on the dog, and the release is no tap.
    const engine::Vector3 held = camera().transform().position();
    const float bonusClock = hud().bonusClock();
    dragBy(emptySpot(), {-300.0f, 0.0f}, 8);
    frames(40);
    EXPECT_EQ(otf().wrongTaps, 3);
    EXPECT_LE(otf().crossAlpha, 0.0f) << "no cross";
    EXPECT_TRUE(haptics->played.empty()) << "no failure vibration";
    EXPECT_NEAR(hud().bonusClock() - bonusClock, 51 * kFrame, 0.001f) << "no penalty";
    EXPECT_LT(glm::distance(camera().transform().position(), held), 0.05f);
    EXPECT_TRUE(shown(control().hintHoldNotice));

    // A tap on the scenery is still a wrong tap.
    tapAt(emptySpot());
    EXPECT_EQ(otf().wrongTaps, 4);
    EXPECT_EQ(haptics->played, std::vector<services::HapticPattern>{services::HapticPattern::Failure});
    frames(40);

    // Once the dog is tapped the words go, and stay gone as the camera flies home.
    tapAt(screenPointOf(dog(0)));
    ASSERT_EQ(otf().objectsToFindPhase[0], 1);
    runner.step();
    EXPECT_FALSE(shown(control().hintHoldNotice));
    for (int f = 0; f < 600 && control().hintActive != 0; ++f) {
        runner.step();
        ASSERT_FALSE(shown(control().hintHoldNotice)) << "frame " << f;
    }
    EXPECT_EQ(control().hintActive, 0);
}

// A popup's button that closes its popup, pressed where the scene lies
// behind it: the press is the button's, and the scene never sees it.
class PopupButtons;
struct PopupPress {
    const char* name;
    int coins;
    std::function<void(PopupButtons&)> open;
    const char* button;
    friend void PrintTo(const PopupPress& p, std::ostream* os) { *os << p.name; }
};

class PopupButtons : public GlassAndHints, public testing::WithParamInterface<PopupPress> {
public:
    void openNoHints() { tapAt(engine::screenRect(*hud().hudHints).center()); }
    void openNoCoins() {
        openNoHints();
        press(Quillon::content::levelUiNames::kBuyOneHintButton);
    }
    void openPause() { tapAt(engine::screenRect(*hud().pauseButton).center()); }
    void openFakeAd() { control().fakeAd->setActive(true); }
};

TEST_P(PopupButtons, APressTakenByAPopupButtonIsNeverAWrongTap) {
    const PopupPress c = GetParam();
    startLevel(1, [&] {
        PlayerPrefs::SetInt(keys::hints, 0);
        PlayerPrefs::SetInt(keys::coins, c.coins);
    });
    dismissIntro();
    c.open(*this);
    frames(40);
    press(c.button);
    frames(40);
    EXPECT_EQ(otf().wrongTaps, 0);
    EXPECT_LE(otf().crossAlpha, 0.0f);
    EXPECT_EQ(otf().totFound, 0);
}

namespace ui = Quillon::content::levelUiNames;
auto noHints = [](PopupButtons& s) { s.openNoHints(); };
auto noCoins = [](PopupButtons& s) { s.openNoCoins(); };
auto pausePanel = [](PopupButtons& s) { s.openPause(); };
auto fakeAd = [](PopupButtons& s) { s.openFakeAd(); };

INSTANTIATE_TEST_SUITE_P(
    Popups, PopupButtons,
    testing::Values(PopupPress{"no_hints_not_now", 500, noHints, ui::kNoHintsCloseButton},
                    PopupPress{"no_hints_one_hint", 500, noHints, ui::kBuyOneHintButton},
                    PopupPress{"no_hints_three_hints", 500, noHints, ui::kBuyThreeHintsButton},
                    PopupPress{"no_coins_close", 0, noCoins, ui::kNoCoinsCloseButton},
                    PopupPress{"pause_resume", 500, pausePanel, ui::kResumeButton},
                    PopupPress{"mock_advert_close", 500, fakeAd, ui::kFakeAdCloseButton}),
    [](const testing::TestParamInfo<PopupPress>& i) { return std::string(i.param.name); });

struct Purchase {
    int coins;
    bool bought;
};

class BuyingAHint : public GlassAndHints, public testing::WithParamInterface<Purchase> {};

TEST_P(BuyingAHint, OneHintCostsExactly125Coins) {
    const Purchase c = GetParam();
    startLevel(1, [&] {
        PlayerPrefs::SetInt(keys::hints, 0);
        PlayerPrefs::SetInt(keys::coins, c.coins);
    });
    dismissIntro();
    tapAt(engine::screenRect(*hud().hudHints).center());
    ASSERT_TRUE(shown(hud().noHintsLeftBuyOneHintButton));
    tapAt(engine::screenRect(*hud().noHintsLeftBuyOneHintButton).center());
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), c.bought ? 1 : 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), c.bought ? c.coins - 125 : c.coins);
    EXPECT_EQ(shown(hud().noCoinsLeftPopup), !c.bought);
    EXPECT_EQ(shown(hud().noHintsLeftPopup), !c.bought);
    if (c.bought) {
        EXPECT_EQ(hud().hintsTotal->text(), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, BuyingAHint, testing::Values(Purchase{125, true}, Purchase{124, false}));

}  // namespace
}  // namespace scenario
