// The City's levels played headless through the frame loop, the way a
// player plays them: the intro's start button, drags that pan the camera,
// taps on the screen points of the dogs and stickers, the pause panel and
// the level-complete popup.

#include "tests/scenario/LevelScenario.h"

#include "motion/HingeControl.h"
#include "services/AdsController.h"

namespace scenario {
namespace {

// A level's dog that hides behind a door, searched over the City's levels.
struct DoorDog {
    // Stays -1 when the search finds nothing. Callers assert on `level` before they use either
    // index, since -1 would otherwise reach startLevel or dog().
    int level = -1;
    int dog = -1;
};

// Presses the button whose label reads `label` (any case) under `root`.
bool pressLabelled(LevelScenario& s, engine::SceneObject& root, const std::string& label,
                   const std::function<void(engine::Vector2)>& tap) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative value, which a
    // plain char can hold for letters beyond ASCII.
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    for (engine::Text* t : root.getComponentsInChildren<engine::Text>()) {
        if (lower(t->text()) != lower(label)) continue;
        // The label is a Text on the button or somewhere below it, so the search climbs from the
        // text to the button. A matching text with no button above it is passed over and the loop
        // goes on.
        if (auto* b = t->sceneObject().getComponentInParent<engine::Button>()) {
            // The button is pressed by a tap at the middle of its screen rectangle, not by calling
            // its handler, so the press takes the same road as a player's finger.
            tap(engine::screenRect(b->sceneObject()).center());
            return true;
        }
    }
    (void)s;
    return false;
}

class LevelPlay : public LevelScenario {
protected:
    bool press(engine::SceneObject& root, const std::string& label) {
        return pressLabelled(*this, root, label, [this](engine::Vector2 p) { tapAt(p); });
    }
    // The first City dog that hides behind a door (the scene of its level
    // is left loaded).
    DoorDog findDoorDog() {
        // Each level has to be started before its dogs can be looked at. Tests that use the result
        // start the level again, so they begin from a fresh scene and can seed their own saved
        // values.
        for (int level = 0; level < 5; ++level) {
            startLevel(level);
            for (int i = 0; i < dogCount(); ++i)
                if (auto* w = dog(i).getComponent<Quillon::FollowWaypointsControl>(); w && w->hiddenBehindDoor)
                    return {level, i};
        }
        return {};
    }
    // Taps an empty spot and waits past the rapid-tap window.
    void wrongTap() {
        tapAt(emptySpot());
        // At 64 frames to the second, 40 frames are 0.63 s, longer than the half second within
        // which taps count as rapid.
        frames(40);
    }
};

// ---- A whole first attempt ---------------------------------------------------------

struct BonusCase {
    float bonusClock;  // seconds on the bonus clock when the level is cleared
    int timeBonus;     // level 0's bonus for it
};

class FirstAttempt : public LevelPlay, public testing::WithParamInterface<BonusCase> {};

// Runs once for each bonus column. The dogs and their bonus are the same every time; only the wait
// before the last find changes the coins.
TEST_P(FirstAttempt, EveryDogFoundPaysTheBonusesSavesTheResultsAndLeavesOnATap) {
    const BonusCase c = GetParam();
    startLevel(0);
    EXPECT_TRUE(control().titleOn) << "the first level opens with its title";
    const auto progression = analyticsEvents("progression");
    // An ASSERT, because the lines below index the first event and must not run on an empty list.
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0]["status"], "start");
    EXPECT_EQ(progression[0]["level"], "Level 00");
    EXPECT_EQ(progression[0]["score"], 0);
    EXPECT_FALSE(hud().sceneObject().activeSelf());
    dismissIntro();
    const int dogs = dogCount();
    ASSERT_EQ(dogs, 3);

    for (int i = 0; i < dogs; ++i) {
        if (i == dogs - 1) {
            // Play on before the last find until the bonus clock will read
            // the case's seconds when the level is cleared: the tap's press
            // frame, then one second from its release (the find).
            ASSERT_TRUE(bringIntoView(dog(i)));
            // The clock is read only after the dog is in view, so frames spent on panning are
            // already counted. With the clock at 10 s and a case of 59 s, (59 - 1 - 10) * 64 gives
            // 3072 frames, less one for the press frame: 3071. Rounding keeps a float just under a
            // whole number from losing a frame.
            const int wait = static_cast<int>(std::lround((c.bonusClock - 1.0f - hud().bonusClock()) / kFrame)) - 1;
            // A negative wait means the earlier finds have already used up the case's time. The
            // smallest case, 59 s, leaves 58 s for them.
            ASSERT_GE(wait, 0);
            frames(wait);
        }
        tapDog(i);
        // A dog's phase is 0 until it is found, 1 from the find on, and 2 once it has vanished.
        EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(i)], 1) << "dog " << i;
        EXPECT_EQ(otf().totFound, i + 1);
        EXPECT_TRUE(shown(hud().hudPawsFound[static_cast<std::size_t>(i)]));
        // The last dog gets no wait here, because the second that follows its find is measured
        // below. For the others, 90 frames are 1.4 s, which covers the 0.5 s and 0.75 s of the
        // exit.
        if (i < dogs - 1) {
            frames(90);  // half a second of taps only, then it rises and vanishes in 0.75 s
            EXPECT_FALSE(dog(i).activeSelf());
            EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(i)], 2);
        }
    }
    // The same text is expected once for each of the three finds, so the 1 in it does not tell the
    // dogs apart.
    EXPECT_EQ(logged("Tapped on dog 1"), dogs);

    // One second after the last find the level is cleared, on the bonus
    // clock's value of that moment.
    const float lastFind = now();
    // The guard ends the loop after 200 frames, about 3 s, so a level that is never cleared fails
    // the checks below and does not hang the run.
    int guard = 0;
    while (otf().clearedAnimationOn == 0.0f && guard++ < 200) runner.step();
    EXPECT_NEAR(now() - lastFind, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(hud().bonusClock(), c.bonusClock);
    EXPECT_TRUE(shown(hud().clearedAnimation));
    EXPECT_FALSE(hud().sceneObject().activeSelf());
    EXPECT_EQ(otf().dogBonus, dogs * 5);
    EXPECT_EQ(otf().timeBonus, c.timeBonus);
    // For the 59 s case this is 3 * 5 + 15 = 30 coins; for the 120 s case it is 15 + 0.
    EXPECT_EQ(hud().totalCoins, dogs * 5 + c.timeBonus);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::first(0)));
    EXPECT_FALSE(shown(otf().allObjectsFoundPopup));

    // Four seconds of the cleared banner, then the popup.
    frames(4 * 64 + 2);
    // The two frames beyond the four seconds are slack for the frame on which the popup appears.
    ASSERT_TRUE(shown(otf().allObjectsFoundPopup));
    EXPECT_FALSE(shown(hud().clearedAnimation));
    EXPECT_TRUE(shown(otf().endConfetti));

    // The results the front end shows, on the device.
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::levelcomplete));
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::first(0)));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelcoins), dogs * 5 + c.timeBonus);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::minutesplayed), hud().minutesPlayed());

    // A tap in the popup's first three seconds stays; the first one after leaves.
    const engine::Vector2 corner(60.0f, 60.0f);  // the popup's backdrop, no button
    // The first tap lands about one second into the popup. The waits add up to 64 + 20 + 128 = 212
    // frames, 3.3 s, so the second tap falls just past the three seconds.
    frames(64);
    tapAt(corner);
    frames(20);
    EXPECT_FALSE(control().fadingOut());
    frames(2 * 64);
    tapAt(corner);
    EXPECT_TRUE(control().fadingOut());
    // framesUntilScene gives -1 when the scene does not come up within the limit, so a positive
    // count means the front end was reached.
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex, 120), 0);
}

// 60, 90 and 120 are the first seconds of the lower bonuses, so the cases sit right on the steps.
// A find one frame early could pay the better column, which is why the wait is worked out to the
// frame.
INSTANTIATE_TEST_SUITE_P(BonusColumns, FirstAttempt,
                         testing::Values(BonusCase{59.0f, 15}, BonusCase{60.0f, 10}, BonusCase{90.0f, 5},
                                         BonusCase{120.0f, 0}));

TEST_F(LevelPlay, ALevelOtherThanTheFrontierSavesNoResults) {
    // The seeded values put the frontier at level 3 and mark level 1 as played, so level 1 is a
    // repeat that lies behind the frontier.
    startLevel(1, [] {
        PlayerPrefs::SetInt(keys::levelreached, 3);
        PlayerPrefs::SetBool(keys::played(1), true);
    });
    dismissIntro();
    for (int i = 0; i < dogCount(); ++i) {
        tapDog(i);
        frames(90);
    }
    // Covers the second before the level is cleared and the four seconds of the banner, with time
    // to spare.
    frames(6 * 64);
    ASSERT_TRUE(shown(otf().allObjectsFoundPopup));
    EXPECT_EQ(otf().timeBonus, 0);  // played before: the dog bonus only
    EXPECT_EQ(hud().totalCoins, dogCount() * 5);
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::levelcomplete));
    // Asks for the key itself, so that even a stored zero would fail: nothing may be written for
    // this level.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::levelcoins.text()));
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::first(1)));
}

// ---- A replay for stickers ---------------------------------------------------------

TEST_F(LevelPlay, AReplayHidesTheDogsAndShowsOnlyTheCrossOnEmptyTaps) {
    startLevel(0, [] {
        PlayerPrefs::SetInt(keys::levelreached, 3);
        PlayerPrefs::SetBool(keys::played(0), true);
        PlayerPrefs::SetBool(keys::replay, true);
    });
    for (int i = 0; i < dogCount(); ++i) EXPECT_FALSE(dog(i).activeSelf());
    EXPECT_FALSE(shown(hud().hudHints));
    EXPECT_FALSE(shown(hud().hudTimer));
    {
        auto saved = [] { return PlayerPrefs::GetBool(keys::replay); };
        reloadSavedGame();
        EXPECT_FALSE(saved()) << "a replay is cleared on the device at once";
    }
    LevelIntroControl* intro = control().levelIntro->getComponent<LevelIntroControl>();
    EXPECT_FALSE(shown(intro->startButtonContainer));
    EXPECT_TRUE(shown(intro->quitButtonContainer));
    EXPECT_TRUE(shown(intro->findStickersFrame));
    // The start button is hidden in a replay, as checked above, so the test calls the intro's
    // continue handler directly.
    intro->continueButton();
    frames(40);

    // Five taps go one past the fourth, the one that costs five seconds in a normal game.
    for (int t = 0; t < 5; ++t) {
        tapAt(emptySpot());
        EXPECT_NEAR(otf().crossAlpha, 1.0f, 0.02f);
        frames(40);
    }
    EXPECT_EQ(otf().wrongTaps, 0);
    EXPECT_FLOAT_EQ(otf().plus5secondsalpha, 0.0f);
    // The waits and taps come to 40 + 5 * 42 = 250 frames, about 3.9 s. A single five-second
    // penalty would push the clock over the limit.
    EXPECT_LT(hud().timePlayed(), 5.0f) << "no penalty in a replay";
}

// ---- Wrong taps and the rapid-tap guard -------------------------------------------

TEST_F(LevelPlay, TheFourthWrongTapAddsFiveSecondsAndShowsTheLabelAboveTheTap) {
    startLevel(0);
    dismissIntro();
    // The first three wrong taps are free. Each is spaced out by wrongTap so that the rapid-tap
    // guard does not swallow it.
    for (int t = 0; t < 3; ++t) wrongTap();
    EXPECT_EQ(otf().wrongTaps, 3);
    EXPECT_FLOAT_EQ(otf().plus5secondsalpha, 0.0f);
    const float before = hud().bonusClock();
    const engine::Vector2 spot = emptySpot();
    tapAt(spot);
    EXPECT_EQ(otf().wrongTaps, 4);
    // The clock also runs during the tap itself, which takes two frames: one for the press and one
    // for the release.
    EXPECT_NEAR(hud().bonusClock() - before, 5.0f + 2.0f * kFrame, 0.01f);
    EXPECT_NEAR(otf().plus5secondsalpha, 1.0f, 0.01f);
    const engine::Vector2 label = otf().plus5seconds->sceneObject().getComponent<engine::RectTransform>()->screenPosition();
    EXPECT_NEAR(label.x, spot.x, 1.0f);
    // Screen y grows upwards, so a larger y puts the label above the finger.
    EXPECT_GT(label.y, spot.y + 60.0f);
}

TEST_F(LevelPlay, TheSeventhFastTapIsDropped) {
    startLevel(0);
    dismissIntro();
    const engine::Vector2 spot = emptySpot();
    // Seven taps of three frames make 21 frames, about a third of a second, so the whole series
    // fits in the guard's window. Six count, and the seventh is only logged.
    for (int t = 0; t < 7; ++t) {
        tapAt(spot);
        frames(1);  // three frames a tap: well inside half a second
    }
    EXPECT_EQ(otf().wrongTaps, 6);
    EXPECT_EQ(logged("spam Tap!"), 1);
    frames(40);
    tapAt(spot);
    EXPECT_EQ(otf().wrongTaps, 7) << "half a second later taps count again";
}

// ---- A dog behind a door ----------------------------------------------------------

TEST_F(LevelPlay, AHiddenDogTakesThreeTapsAndTheCameraFliesBackOnTheNextTapElsewhere) {
    const DoorDog found = findDoorDog();
    ASSERT_GE(found.level, 0) << "no City level hides a dog behind a door";
    startLevel(found.level);
    dismissIntro();
    engine::SceneObject& d = dog(found.dog);
    auto* walker = d.getComponent<Quillon::FollowWaypointsControl>();
    ASSERT_TRUE(bringIntoView(d));
    // Taken after the dog is brought into view, because the camera must return to where the player
    // had panned it and not to where the level began.
    const engine::Vector3 start = camera().transform().position();
    const float farAway = glm::distance(start, d.transform().position());

    // tapToZoomActive follows the flight: 1 while the camera is at or on its way to the dog, 2 on
    // the way home, 0 when it is back. The first tap leaves the dog's phase at 0.
    tapAt(screenPointOf(d));  // 1: the camera flies there
    EXPECT_EQ(control().tapToZoomActive, 1);
    EXPECT_TRUE(otf().cameraZooming);
    EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(found.dog)], 0);
    frames(90);
    EXPECT_LT(glm::distance(camera().transform().position(), d.transform().position()), farAway);

    const int wrongBefore = otf().wrongTaps;
    tapAt(emptySpot());  // elsewhere while the dog is not found: nothing
    frames(40);
    EXPECT_EQ(otf().wrongTaps, wrongBefore);
    EXPECT_EQ(control().tapToZoomActive, 1);

    // The screen point is worked out anew for each tap, since the camera has moved and the dog now
    // appears elsewhere on the screen.
    tapAt(screenPointOf(d));  // 2: the door opens
    EXPECT_TRUE(walker->hiddenBehindDoor->open);
    EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(found.dog)], 0);
    frames(60);
    tapAt(screenPointOf(d));  // 3: the dog is found
    EXPECT_EQ(otf().objectsToFindPhase[static_cast<std::size_t>(found.dog)], 1);
    EXPECT_TRUE(walker->hiddenBehindDoor->associatedDogFound);
    // 100 frames are about 1.6 s, longer than the 1.25 s a found dog takes to vanish.
    frames(100);  // it rises away
    EXPECT_FALSE(d.activeSelf());

    tapAt(emptySpot());  // the next tap elsewhere sends the camera home
    EXPECT_EQ(control().tapToZoomActive, 2);
    EXPECT_FALSE(otf().cameraZooming);
    EXPECT_EQ(otf().wrongTaps, wrongBefore) << "the tap that sends the camera home is no wrong tap";
    // Steps until the flight home ends, for at most 300 frames. If it never ends, the check on the
    // next line fails.
    for (int f = 0; f < 300 && control().tapToZoomActive != 0; ++f) runner.step();
    EXPECT_EQ(control().tapToZoomActive, 0);
    EXPECT_LT(glm::distance(camera().transform().position(), start), 0.1f);
}

// However the player finds a dog behind a door, the camera comes home, the
// glass button is back and a drag moves the camera again.
enum class DoorWay { ThreeTaps, HintThenTaps, HintThenGlass };

// The names serve both the failure messages and the test names. GoogleTest allows only letters,
// digits and underscores in the latter, so they are joined with underscores.
const char* wayName(DoorWay w) {
    switch (w) {
        case DoorWay::ThreeTaps: return "three_taps";
        case DoorWay::HintThenTaps: return "hint_then_taps";
        default: return "hint_then_glass";
    }
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DoorWay.
void PrintTo(DoorWay w, std::ostream* os) { *os << wayName(w); }

class DoorDogFound : public LevelPlay, public testing::WithParamInterface<DoorWay> {};

TEST_P(DoorDogFound, TheCameraComesHomeWithTheGlassButtonAndDragsPanAgain) {
    const DoorDog found = findDoorDog();
    // findDoorDog returns the first match, so a door dog in level 0 would fail this check even if
    // a later level had one too.
    ASSERT_GE(found.level, 1) << "a door dog in a level that has the glass";
    // The hint ways need hints in stock, or the tap on the hint button would have none to spend.
    startLevel(found.level, [] { PlayerPrefs::SetInt(keys::hints, 3); });
    dismissIntro();
    engine::SceneObject& d = dog(found.dog);
    const std::size_t slot = static_cast<std::size_t>(found.dog);
    ASSERT_TRUE(shown(hud().magBackButton));
    // `taps` is an upper limit: the loop stops as soon as the dog is found. The ASSERT inside
    // leaves only this lambda, not the test, so the code after a call still runs when it fails.
    auto tapUntilFound = [&](int taps) {
        for (int t = 0; t < taps && otf().objectsToFindPhase[slot] == 0; ++t) {
            tapAt(screenPointOf(d));
            frames(60);
        }
        ASSERT_EQ(otf().objectsToFindPhase[slot], 1) << "found within " << taps << " taps";
    };

    // Home is noted just before the camera first flies, which is after the panning in one way and
    // before the hint in the other two.
    engine::Vector3 home;
    if (GetParam() == DoorWay::ThreeTaps) {
        ASSERT_TRUE(bringIntoView(d));
        home = camera().transform().position();
        // Three taps: the flight, the door, the find.
        tapUntilFound(3);
        frames(100);  // it rises away
        tapAt(emptySpot());  // the next tap elsewhere sends the camera home
    } else {
        // Only the door dog left to show, so that the hint picks it.
        for (int i = 0; i < dogCount(); ++i)
            if (i != found.dog) dog(i).setActive(false);
        home = camera().transform().position();
        tapAt(engine::screenRect(*hud().hudHints).center());
        ASSERT_EQ(control().hintDog.get(), &d);
        frames(2 * 64);
        if (GetParam() == DoorWay::HintThenGlass) {
            tapAt(engine::screenRect(*hud().magBackButton).center());
            ASSERT_TRUE(control().magGlassOn);
            frames(30);
        }
        // The hint has already flown the camera to the dog, so two taps at most are left: the door
        // and the find. No tap elsewhere follows, so the camera has to come home by itself.
        tapUntilFound(2);
    }
    // Waits for both the hint's state and the zoom's state to return to 0, whichever was in use,
    // for at most 900 frames, about 14 s.
    for (int f = 0; f < 900 && (control().hintActive != 0 || control().tapToZoomActive != 0); ++f) runner.step();
    EXPECT_EQ(control().hintActive, 0);
    EXPECT_EQ(control().tapToZoomActive, 0);
    EXPECT_FALSE(otf().cameraZooming);
    EXPECT_LT(glm::distance(camera().transform().position(), home), 0.1f) << "the camera is home";
    EXPECT_TRUE(shown(hud().magBackButton)) << "the glass button is back";

    frames(40);
    const engine::Vector3 before = camera().transform().position();
    // One drag goes sideways and one up, because a wall or a height limit may stop either of them.
    // The distance check is met by movement in any direction.
    dragBy(engine::Vector2(960.0f, 500.0f), engine::Vector2(-100.0f, 0.0f), 4);
    dragBy(engine::Vector2(960.0f, 500.0f), engine::Vector2(0.0f, 60.0f), 4);
    EXPECT_GT(glm::distance(camera().transform().position(), before), 0.5f) << "a drag moves the camera";
    frames(20);  // the drag's touch delay

    tapAt(engine::screenRect(*hud().magBackButton).center());
    EXPECT_TRUE(control().magGlassOn) << "and the glass button works";
}

INSTANTIATE_TEST_SUITE_P(Ways, DoorDogFound,
                         testing::Values(DoorWay::ThreeTaps, DoorWay::HintThenTaps, DoorWay::HintThenGlass),
                         [](const testing::TestParamInfo<DoorWay>& i) { return std::string(wayName(i.param)); });

// ---- Stickers ---------------------------------------------------------------------

TEST_F(LevelPlay, TheStickerPopupHoldsDogTapsOffForTwoSeconds) {
    startLevel(2);
    dismissIntro();
    engine::SceneObject* pizza = runner.engine().find("SM_Prop_LargeSign_Pizza_00");
    ASSERT_NE(pizza, nullptr) << "level 3 carries the pizza sign sticker";
    EXPECT_EQ(pizza->layer(), Quillon::layers::kSticker);
    EXPECT_EQ(pizza->tag(), "sticker");
    // The sign is big: a tap on it from the start position reaches it.
    engine::RaycastHit hit;
    const engine::Vector2 at = engine::Vector2(camera().worldToScreenPoint(pizza->transform().position()));
    // Casts the same kind of ray with the sticker mask first. If something else in that mask
    // covered the sign, the test would stop here and not at a puzzling missing popup further down.
    ASSERT_TRUE(runner.engine().physics().raycast(camera().screenPointToRay(at), hit, 1000.0f,
                                                  ObjectsToFindControl::stickerRayMask()));
    ASSERT_EQ(hit.sceneObject, pizza);
    ASSERT_TRUE(bringIntoView(dog(0)));
    // Bringing the dog into view may have panned the camera, so the sign's screen point is
    // computed again. Having the dog in view beforehand lets the next tap follow at once, while
    // the popup still shows.
    tapAt(engine::Vector2(camera().worldToScreenPoint(pizza->transform().position())));
    ASSERT_TRUE(shown(hud().stickerFound));
    EXPECT_EQ(otf().stickersFoundThisSession, 1);
    EXPECT_EQ(otf().wrongTaps, 0) << "the sticker's tap is no wrong tap";
    EXPECT_EQ(hud().stickersFoundSoFar->text(), "1/12");

    tapAt(screenPointOf(dog(0)));
    EXPECT_EQ(otf().objectsToFindPhase[0], 0) << "no dog while the sticker popup shows";
    frames(2 * 64);
    EXPECT_FALSE(shown(hud().stickerFound));
    tapAt(screenPointOf(dog(0)));
    EXPECT_EQ(otf().objectsToFindPhase[0], 1);

    reloadSavedGame();
    // The save key uses the sticker's place in stickerNamesToFind, where the name has no `_00`
    // ending, so the scene object's name cannot be used here. A missing name leaves -1 and stops
    // the test.
    int k = -1;
    for (std::size_t n = 0; n < otf().stickerNamesToFind.size(); ++n)
        if (otf().stickerNamesToFind[n] == "SM_Prop_LargeSign_Pizza") k = static_cast<int>(n);
    ASSERT_GE(k, 0);
    // The first number is 0 although the level played is 2, so it is not the level's index.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::sticker(0, k)), 1);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::newstickersavailable));
}

// ---- Dragging ---------------------------------------------------------------------

TEST_F(LevelPlay, APressMovedBeyondEightPixelsIsADragAndNoTap) {
    startLevel(0);
    dismissIntro();
    const engine::Vector2 spot = emptySpot();
    // Neither axis passes eight pixels alone and the straight distance is only 6.4, yet the sum of
    // 9 makes it a drag.
    dragBy(spot, engine::Vector2(5.0f, 4.0f), 2);  // |dx + dy| = 9
    frames(40);
    EXPECT_EQ(otf().wrongTaps, 0);
    // Along the diagonal dx = -dy the press stays a tap however long it is.
    const engine::Vector2 end = emptySpot();
    // The press starts at the empty spot less the movement, so the finger lifts exactly on the
    // empty spot. It travels 28 pixels, but -20 + 20 = 0 keeps it a tap.
    dragBy(end - engine::Vector2(-20.0f, 20.0f), engine::Vector2(-20.0f, 20.0f), 2);
    EXPECT_EQ(otf().wrongTaps, 1);
}

TEST_F(LevelPlay, TheWallsStopTheCameraTwoUnitsAwayAndTheHeightStaysInItsLimits) {
    startLevel(0);
    dismissIntro();
    CameraLevelControl& clc = cameraControl();
    ASSERT_FALSE(clc.nomove);
    const engine::Vector3 start = camera().transform().position();

    // 100 pixels to the left: 2 units to the right of the start.
    dragBy(engine::Vector2(960.0f, 540.0f), engine::Vector2(-100.0f, 0.0f), 4);
    // The dot product keeps only the part of the movement along the camera's right axis. 100
    // pixels for 2 units is 0.02 units a pixel.
    EXPECT_NEAR(glm::dot(camera().transform().position() - start, camera().transform().right()), 2.0f, 0.02f);

    // Measures the distance from the camera to the wall on the given layer. A miss is only
    // recorded as a failure, and the distance returned then means nothing.
    auto wallDistance = [&](int layer, engine::Vector3 dir) {
        engine::RaycastHit hit;
        EXPECT_TRUE(runner.engine().physics().raycast(camera().transform().position(), dir, hit, 100.0f,
                                                      engine::Layers::maskOf(layer)));
        return hit.distance;
    };
    // Far to the right, and on: the camera stops at the right wall.
    for (int i = 0; i < 3; ++i) {
        // At 0.02 units a pixel each drag asks for 24 units, 72 in all, so the wall and not the
        // end of the drag decides where the camera stops.
        dragBy(engine::Vector2(1500.0f, 540.0f), engine::Vector2(-1200.0f, 0.0f), 12);
        frames(20);
    }
    const float right = wallDistance(7, camera().transform().right());
    // The lower bound shows the camera never ends up closer than two units, the upper one that it
    // really reached the wall's limit.
    EXPECT_GE(right, 2.0f);
    EXPECT_LT(right, 2.05f);
    for (int i = 0; i < 3; ++i) {
        dragBy(engine::Vector2(300.0f, 540.0f), engine::Vector2(1200.0f, 0.0f), 12);
        frames(20);
    }
    const float left = wallDistance(6, -camera().transform().right());
    EXPECT_GE(left, 2.0f);
    EXPECT_LT(left, 2.05f);

    // A finger held 10 pixels below its press point raises the camera
    // 0.2 units a frame, up to the upper limit and no further.
    engine::Input& in = runner.engine().input();
    const engine::Vector2 p(960.0f, 540.0f);
    in.touchDown(0, p);
    runner.step();
    in.touchMove(0, p - engine::Vector2(0.0f, 10.0f));
    runner.step();
    // Read after the move has been handled, so the next step measures exactly one frame of rising.
    const float y0 = camera().transform().position().y;
    runner.step();
    // Near the limit less than 0.2 units may be left. With 0.05 to go, the expected step is 0.05.
    EXPECT_NEAR(camera().transform().position().y - y0, std::min(0.2f, clc.cameraLimitUpper - y0), 0.001f);
    // 60 frames at 0.2 units allow for 12 units of rise.
    frames(60);
    EXPECT_FLOAT_EQ(camera().transform().position().y, clc.cameraLimitUpper);
    in.touchMove(0, p + engine::Vector2(0.0f, 400.0f));
    frames(60);
    EXPECT_FLOAT_EQ(camera().transform().position().y, clc.cameraLimitLower);
    // Lifts the finger where it was last held, so that no touch stays down.
    in.touchUp(0, p + engine::Vector2(0.0f, 400.0f));
    runner.step();
}

// ---- Pause and leaving ------------------------------------------------------------

TEST_F(LevelPlay, PauseFreezesTheClocksAndQuittingFadesToTheFrontEnd) {
    startLevel(0);
    dismissIntro();
    // Lets the clocks run for a second first, so the frozen values are not simply their starting
    // ones.
    frames(64);
    tapAt(engine::screenRect(*hud().pauseButton).center());
    ASSERT_TRUE(shown(control().pauseMenu));
    EXPECT_FLOAT_EQ(runner.engine().time().timeScale(), 0.0f);
    const float seconds = hud().timePlayed();
    const float bonus = hud().bonusClock();
    const engine::Vector3 walkerAt = dog(0).transform().position();
    frames(2 * 64);
    EXPECT_FLOAT_EQ(hud().timePlayed(), seconds);
    EXPECT_FLOAT_EQ(hud().bonusClock(), bonus);
    EXPECT_EQ(dog(0).transform().position(), walkerAt);

    ASSERT_TRUE(press(*control().pauseMenu, "quit"));
    EXPECT_FLOAT_EQ(runner.engine().time().timeScale(), 1.0f);
    const int toFrontEnd = framesUntilScene(names::kFrontEndBuildIndex, 120);
    // The -1 for a scene that never came up fails this check as well.
    EXPECT_GT(toFrontEnd, 30) << "the fade-out takes more than half a second";
    // Gives the front end time to read the flag and clear it before the saved game is read back.
    frames(2);
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::returnToFrontEnd)) << "the front end read and cleared it";
}

TEST_F(LevelPlay, ResumingHoldsTapsOffForAQuarterSecond) {
    startLevel(0);
    dismissIntro();
    tapAt(engine::screenRect(*hud().pauseButton).center());
    ASSERT_TRUE(press(*control().pauseMenu, "resume"));
    EXPECT_FALSE(shown(control().pauseMenu));
    tapAt(emptySpot());
    EXPECT_EQ(otf().wrongTaps, 0);
    // The tap right after resuming falls inside the quarter second, 16 frames. These 20 frames
    // carry the next one past it.
    frames(20);
    tapAt(emptySpot());
    EXPECT_EQ(otf().wrongTaps, 1);
}

TEST_F(LevelPlay, TheBackKeyOpensAndClosesThePausePanelDuringPlayOnly) {
    startLevel(1);
    engine::Input& in = runner.engine().input();
    // Press and release get a frame each, so every call is seen as a new key press and not as one
    // held key.
    auto back = [&] {
        in.key(engine::KeyCode::Escape, true);
        runner.step();
        in.key(engine::KeyCode::Escape, false);
        runner.step();
    };
    back();
    EXPECT_FALSE(shown(control().pauseMenu)) << "the intro stays";
    dismissIntro();
    back();
    EXPECT_TRUE(shown(control().pauseMenu));
    EXPECT_FLOAT_EQ(runner.engine().time().timeScale(), 0.0f);
    back();
    EXPECT_FALSE(shown(control().pauseMenu));
    EXPECT_FLOAT_EQ(runner.engine().time().timeScale(), 1.0f);
}

// Stands in for the advert controller: it reports the readiness a case sets and counts the adverts
// that are not rewarded. It neither closes an advert nor loads a scene, so a game that waits for
// it goes on waiting.
class FakeAds : public Quillon::AdsController {
public:
    bool ready = false;
    int interstitials = 0;
    bool isAdReady() const override { return ready; }
    void showAd(bool rewarded) override {
        if (!rewarded) ++interstitials;
    }
};

// The first fields set up the saved game and the advert; `advertPlays` is the outcome expected
// from them.
struct LeaveCase {
    const char* name;
    int levelReached;
    bool advertReady;
    bool noAds;
    bool testBuild;
    bool advertPlays;
};

class Leaving : public LevelPlay, public testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, AnInterstitialPlaysOnlyFromFiveLevelsOnWithAnAdvertReady) {
    const LeaveCase c = GetParam();
    // Made and tagged before the level starts, so it is there while the level runs. The counter is
    // read at the very end, in some cases after the front end has loaded, so the object must
    // outlive the scene changes.
    engine::SceneObject& adsObject = runner.engine().createObject("Ads");
    adsObject.setTag("ads");
    FakeAds& ads = adsObject.addComponent<FakeAds>();
    ads.ready = c.advertReady;
    startLevel(0, [&] {
        PlayerPrefs::SetInt(keys::levelreached, c.levelReached);
        PlayerPrefs::SetBool(keys::noads, c.noAds);
        PlayerPrefs::SetBool(keys::testbuild, c.testBuild);
    });
    dismissIntro();
    tapAt(engine::screenRect(*hud().pauseButton).center());
    ASSERT_TRUE(press(*control().pauseMenu, "quit"));
    const int frames = framesUntilScene(names::kFrontEndBuildIndex, 150);
    if (c.advertPlays) {
        // With the fake advert never closing, the front end must not come up at all, hence -1
        // after the full 150 frames.
        EXPECT_EQ(frames, -1) << "the advert controller loads the front end when the advert closes";
        EXPECT_EQ(ads.interstitials, 1);
        EXPECT_EQ(control().transitionAfterFade(), Control::SceneTransition::kWaitForAdvert);
        reloadSavedGame();
        // Still set, because the front end, which reads and clears it, has not been loaded.
        EXPECT_TRUE(PlayerPrefs::GetBool(keys::returnToFrontEnd));
    } else {
        EXPECT_GT(frames, 0);
        EXPECT_EQ(ads.interstitials, 0);
    }
}

// `five_levels` is the one case in which the advert plays. Each of the others differs from it in a
// single condition, so a failure points at that condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, Leaving,
    testing::Values(LeaveCase{"four_levels", 4, true, false, false, false},
                    LeaveCase{"five_levels", 5, true, false, false, true},
                    LeaveCase{"no_advert_ready", 5, false, false, false, false},
                    LeaveCase{"no_ads_bought", 5, true, true, false, false},
                    LeaveCase{"test_build", 5, true, false, true, false}),
    [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

// ---- Energy while playing ---------------------------------------------------------

TEST_F(LevelPlay, TwentyMinutesOfPlayGiveOneEnergyPoint) {
    startLevel(0, [] {
        PlayerPrefs::SetInt(keys::energy, 4);
        // Half a second short of the 1200 s that make twenty minutes. The second spent in the
        // intro would pass that mark if the clock ran there, and the second after it does.
        PlayerPrefs::SetFloat(keys::etime, 1199.5f);
    });
    frames(64);  // the intro holds the clock
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 4);
    dismissIntro();
    frames(64);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 5);
}

}  // namespace
}  // namespace scenario
