// The level end, the pause panel and the level intro, each in a small scene
// of its own stepped through the frame loop at 60 frames a second. The level
// controller sits on its object "Control" switched off, so only the parts
// under test run; its fields are set by hand as its start would set them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "motion/DogAnimation.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace Quillon;

namespace {

using zarbotest::kFrame;
// The middle of the 1920x1080 screen that the Scene sets up.
const Vector2 kCentre(960.0f, 540.0f);

// The smallest controller the dog components can drive: one state, and the integer through which
// they choose an action. Tests read that integer back to see what a dog plays.
AnimatorControllerPtr dogController() {
    auto c = std::make_shared<AnimatorController>("dog");
    c->addState("Idle");
    c->addInteger(dogAnimation::kActionType);
    return c;
}

// A bare scene: its own engine, data folder and saved game, and the level
// controller on "Control", switched off.
class Scene {
public:
    // The body runs once all members exist, including the temporary folder declared last.
    // PlayerPrefs is shared by the whole process, so it is pointed at this folder before any
    // component can read it. EXPECT is used because a gtest ASSERT returns from its function and
    // cannot be used in a constructor.
    Scene() {
        EXPECT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &e.log()));
        e.log().addSink(log);
        e.screen().setSize(1920, 1080);
        control = &controlObject.addComponent<Control>();
        control->setEnabled(false);
    }
    // Runs before the members are destroyed. PlayerPrefs was given a pointer to this engine's log;
    // configuring it again with a null log drops that pointer before the engine goes.
    ~Scene() { PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), nullptr); }
    // Copies are ruled out because control and the derived scenes' pointers refer to objects
    // inside this engine.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(kFrame);
    }
    // Adding a half before the cast rounds to the nearest frame. Without it, a product that lands
    // just under a whole number, as 3.1 * 60 can, would lose a frame.
    void play(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    float now() { return e.time().time(); }

    void moveTo(Vector2 p) { e.input().mouseMove(p); }
    // Runs one frame with the button down, so that a press and its release are seen in separate
    // frames.
    void press(Vector2 p) {
        e.input().mouseMove(p);
        e.input().mouseButton(0, true);
        frames(1);
    }
    void release(Vector2 p) {
        e.input().mouseMove(p);
        e.input().mouseButton(0, false);
        frames(1);
    }
    void tap(Vector2 p) {
        press(p);
        release(p);
    }

    // The catalogue the level end reads, switched off like the controller.
    ObjectsToFindControl& catalogue(int dogs) {
        SceneObject& o = e.createObject("Objects To Find");
        ObjectsToFindControl& otfc = o.addComponent<ObjectsToFindControl>();
        // Its own frame logic stays out of the tests; only its fields and direct calls matter.
        otfc.setEnabled(false);
        // The objects are bare and only make up the number of dogs. Passing 0 leaves the list
        // empty for a test to fill by hand.
        for (int i = 0; i < dogs; ++i) otfc.objectsToFind.push_back(&e.createObject("Dog " + std::to_string(i)));
        // The controller reaches the catalogue through two fields, and both must lead to the same
        // object.
        control->otfcRef = &otfc;
        control->otfLevel = &otfc;
        return otfc;
    }

    // Declared before controlObject, whose initialiser creates an object in this engine.
    Engine e;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    // The name matters: the popup, the pause panel and the intro find their controller by looking
    // for an object called "Control".
    SceneObject& controlObject = e.createObject("Control");
    Control* control = nullptr;

private:
    zarbotest::TempFolder temp_{"zarbo-level-end"};
    // Taken from temp_ and therefore declared after it. The destructor body still uses it, before
    // either is destroyed.
    const std::string folder_ = temp_.path();
};

// ---- The level-complete popup -------------------------------------------------------

class PopupScene : public Scene {
public:
    // Builds everything the popup reads, then leaves it hidden. A test can still change the
    // controller or the saved game before showPopup(), because the results are filled in only when
    // the popup appears.
    explicit PopupScene(int dogs) {
        ObjectsToFindControl& otfc = catalogue(dogs);
        otfc.dogBonus = 150;
        otfc.timeBonus = 40;
        otfc.stickersFoundThisSession = 2;

        SceneObject& hudObject = e.createObject("HUD");
        hud = &hudObject.addComponent<HUDControl>();
        // A minute and seven seconds of play, then the clock stops.
        for (int i = 0; i < 268; ++i) e.step(0.25f);
        hud->setEnabled(false);
        control->hudcontrol = hud;

        SceneObject& cam = e.createObject("Level Camera");
        cam.addComponent<Camera>();
        clc = &cam.addComponent<CameraLevelControl>();
        clc->setEnabled(false);
        endDogs = &e.createObject("End Dogs");
        // Hidden at first, so a test that finds it active knows the popup set the dogs up.
        endDogs->setActive(false);
        clc->endDogs = endDogs;
        // Each dog gets an Animator of its own, because EndDogAnimations drives the one on its own
        // object.
        clc->endDog = Prefab("End Dog", [](Engine& en, Transform* parent) -> SceneObject& {
            SceneObject& d = en.createObject("End Dog", parent);
            d.addComponent<Animator>(dogController());
            d.addComponent<EndDogAnimations>();
            return d;
        });
        control->clc = clc;

        // The popup as a level builds it: a backdrop over the whole screen,
        // a card, and the two buttons at the card's foot.
        SceneObject& canvas = content::makeCanvas(e, "Canvas", 10);
        SceneObject& card = content::popup(e, "All Objects Found", canvas, Vector2(1000.0f, 800.0f));
        // The helper returns the card, while the popup as a whole is the card's parent, the
        // backdrop. Switching that object on or off shows or hides both.
        popup = &card.transform().parent()->sceneObject();
        // Hidden before the component is added, so that it first runs in showPopup(), after the
        // fields below have been filled.
        popup->setActive(false);
        aofc = &popup->addComponent<AllObjectsFoundControl>();
        // The handler reads aofc when the button is clicked. Capturing this is sound because a
        // Scene cannot be copied or moved.
        content::button(e, "Replay", card, "Replay", Vector2(0.5f), Vector2(-250.0f, -300.0f), Vector2(300.0f, 100.0f),
                        content::palette::button, [this] { aofc->replay(); });
        content::button(e, "Continue", card, "Continue", Vector2(0.5f), Vector2(250.0f, -300.0f),
                        Vector2(300.0f, 100.0f), content::palette::accept, [this] { aofc->continueGame(); });
        // Captures the card by reference and is used only inside this constructor, like the group
        // helper further down.
        auto text = [&](const std::string& name) {
            return &content::label(e, name, card, "", 40, Vector2(0.5f), Vector2(0.0f), Vector2(200.0f, 60.0f));
        };
        aofc->dogsRewardCoinAmount = text("Dog Bonus");
        aofc->timeRewardCoinAmount = text("Time Bonus");
        aofc->stickersFoundAmount = text("Stickers Found");
        aofc->timeTaken = text("Time Taken");
        auto group = [&](const std::string& name) { return &e.createObject(name, &card.transform()); };
        aofc->firstTimeBadge = group("First Time Badge");
        aofc->timeContainer = group("Time");
        aofc->timeRewardContainer = group("Time Bonus Row");
        aofc->stickersFoundContainer = group("Stickers Row");
        AudioSource& src = e.createObject("End Music").addComponent<AudioSource>();
        // Twenty silent seconds outlast the few seconds a popup test plays, so isPlaying() does
        // not turn false merely because the clip ran out.
        src.setClip(AudioClip::silent("end music", 20.0f));
        aofc->endMusic = &src;
    }
    // The objects-to-find logic shows the popup once the last dog is found.
    void showPopup() {
        popup->setActive(true);
        frames(1);
        // Read after the first frame, the one in which the popup works out its waitTime, so the
        // two can be compared exactly.
        shownAt = now();
    }

    // The buttons sit at offsets from the card's middle, which is the screen's middle: (960 - 250,
    // 540 - 300) = (710, 240). Moving a button in the constructor means changing these points too.
    const Vector2 replayButton{960.0f - 250.0f, 540.0f - 300.0f};
    const Vector2 continueButton{960.0f + 250.0f, 540.0f - 300.0f};
    // On the card, away from the buttons.
    const Vector2 onCard{960.0f, 700.0f};
    // On the dimmed backdrop, outside the card.
    const Vector2 onBackdrop{100.0f, 100.0f};

    // These point at objects owned by the engine in the base class and need no clean-up here.
    HUDControl* hud = nullptr;
    CameraLevelControl* clc = nullptr;
    SceneObject* endDogs = nullptr;
    SceneObject* popup = nullptr;
    AllObjectsFoundControl* aofc = nullptr;
    float shownAt = 0.0f;
};

TEST(LevelCompletePopup, FillsInTheResultsSetsUpTheDogsAndPlaysTheEndMusic) {
    PopupScene s(4);
    // The sticker row depends on this saved flag, so it is set before the popup appears.
    PlayerPrefs::SetBool(keys::Tut3Complete, true);
    s.showPopup();

    // The test never assigns aofc->control; the popup has to find it.
    EXPECT_EQ(s.aofc->control.get(), s.control) << "found by the object name";
    EXPECT_EQ(s.aofc->dogsRewardCoinAmount->text(), "150");
    EXPECT_EQ(s.aofc->timeRewardCoinAmount->text(), "40");
    EXPECT_EQ(s.aofc->stickersFoundAmount->text(), "2");
    EXPECT_EQ(s.aofc->timeTaken->text(), "01m 07s");
    EXPECT_TRUE(s.aofc->endMusic->isPlaying());
    // The wait is stored as a moment in game time, not as a countdown: the time of showing plus
    // kWaitSeconds.
    EXPECT_FLOAT_EQ(s.aofc->waitTime, s.shownAt + AllObjectsFoundControl::kWaitSeconds);
    EXPECT_TRUE(s.endDogs->activeSelf());
    EXPECT_EQ(s.endDogs->transform().childCount(), 4u) << "one celebrating dog per dog of the level";
}

TEST(LevelCompletePopup, HidesTheFirstAttemptRowsOnAPlayedLevelAndTheStickersBeforeTheThirdLesson) {
    struct Case {
        bool playedBefore, tut3Complete;
        bool firstAttemptRows, stickerRow;
    };
    // All four combinations, because the two rules are independent: the first-attempt rows depend
    // only on the level not having been played before, the sticker row only on Tut3Complete.
    for (const Case& c : {Case{false, true, true, true}, Case{true, true, false, true}, Case{false, false, true, false},
                          Case{true, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "played before " << c.playedBefore << ", Tut3Complete " << c.tut3Complete);
        // A fresh scene for each case, so no saved flag or switched-off row is left over from the
        // one before.
        PopupScene s(3);
        s.control->hasBeenPlayed = c.playedBefore;
        PlayerPrefs::SetBool(keys::Tut3Complete, c.tut3Complete);
        s.showPopup();
        EXPECT_EQ(s.aofc->firstTimeBadge->activeSelf(), c.firstAttemptRows);
        EXPECT_EQ(s.aofc->timeContainer->activeSelf(), c.firstAttemptRows);
        EXPECT_EQ(s.aofc->timeRewardContainer->activeSelf(), c.firstAttemptRows);
        EXPECT_EQ(s.aofc->stickersFoundContainer->activeSelf(), c.stickerRow);
    }
}

TEST(LevelCompletePopup, ATapLeavesOnlyAfterThreeSecondsAndOnlyOnce) {
    PopupScene s(3);
    s.showPopup();

    // Within the wait: neither on the backdrop nor on the card.
    s.tap(s.onBackdrop);
    s.play(1.0f);
    s.tap(s.onCard);
    // Both taps ended inside the wait and must be dropped, not kept until it is over.
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kNone);

    // A press held across the end of the wait leaves on its release.
    s.press(s.onBackdrop);
    while (s.now() < s.shownAt + AllObjectsFoundControl::kWaitSeconds) s.frames(1);
    // The wait is over but the button is still down: passing the time limit alone does not leave
    // the level.
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kNone);
    s.release(s.onBackdrop);
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
    EXPECT_TRUE(s.control->fadingOut());

    // Neither a second release nor a button leaves again: no replay, and no
    // second leave (which would put the game back to full speed).
    s.e.time().setTimeScale(0.5f);
    s.tap(s.onCard);
    s.tap(s.continueButton);
    s.tap(s.replayButton);
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
    EXPECT_FLOAT_EQ(s.e.time().timeScale(), 0.5f);
    // Replay would have set this flag, so false shows that the replay button did nothing once the
    // level was being left.
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::restartlevel));
}

TEST(LevelCompletePopup, PlayingWithItsDogDoesNotLeave) {
    PopupScene s(3);
    // The popup's dog, seen by its own camera far below the level, filling
    // the middle of the card.
    SceneObject& cam = s.e.createObject("Popup Dog Camera");
    // Camera and dog share the same far-off height, so nothing at the level's own height comes
    // between them. The dog stands five units in front of the camera.
    cam.transform().setPosition(Vector3(0.0f, -4000.0f, 0.0f));
    Camera& camera = cam.addComponent<Camera>();
    SceneObject& d = s.e.createObject("Popup Dog");
    d.setTag("dog");
    d.transform().setPosition(Vector3(0.0f, -4000.0f, 5.0f));
    d.addComponent<BoxCollider>(Vector3(1.0f, 1.0f, 1.0f));
    d.addComponent<Animator>(dogController());
    // The dog tests the pointer against this camera, not against the level's own.
    d.addComponent<EndLevelPopupDogControl>().mainCamera = camera;
    s.showPopup();
    // Goes just past the wait, so that if the first tap does not leave, the reason is the dog and
    // not the time limit.
    s.play(AllObjectsFoundControl::kWaitSeconds + 0.1f);

    s.tap(Vector2(960.0f, 540.0f));  // on the dog
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kNone);
    // The same kind of tap beside the dog does leave, which shows that the popup was ready all
    // along.
    s.tap(s.onCard);
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
}

TEST(LevelCompletePopup, TheButtonsWinOverTheTapAnywhere) {
    struct Case {
        const char* name;
        bool replay;
        Control::SceneTransition transition;
    };
    for (const Case& c :
         {Case{"replay", true, Control::SceneTransition::kRestartLevel}, Case{"continue", false, Control::SceneTransition::kLeaveLevel}}) {
        SCOPED_TRACE(c.name);
        PopupScene s(3);
        s.showPopup();
        // Past the three-second wait, when a tap anywhere would also leave. The replay case
        // therefore shows that the button's action is the one that counts.
        s.play(3.5f);
        s.tap(c.replay ? s.replayButton : s.continueButton);
        EXPECT_EQ(s.control->transitionAfterFade(), c.transition);
        // Nothing later takes the level elsewhere, nor leaves a second time
        // (which would put the game back to full speed).
        s.e.time().setTimeScale(0.5f);
        s.tap(s.onBackdrop);
        // The other button is tried as well: the first choice stays, whichever of the two came
        // first.
        s.tap(c.replay ? s.continueButton : s.replayButton);
        EXPECT_EQ(s.control->transitionAfterFade(), c.transition);
        EXPECT_TRUE(s.control->fadingOut());
        EXPECT_FLOAT_EQ(s.e.time().timeScale(), 0.5f);
    }
}

TEST(LevelCompletePopup, WithoutItsPartnersItLogsAndCarriesOn) {
    Scene s;
    SceneObject& popup = s.e.createObject("All Objects Found");
    popup.setActive(false);
    AllObjectsFoundControl& aofc = popup.addComponent<AllObjectsFoundControl>();
    // The lookup by name passes over an inactive object, so this stands for a level without a
    // controller. s.control still points at the component, which lets the test check that it was
    // left alone.
    s.controlObject.setActive(false);  // no object named "Control" to find
    popup.setActive(true);
    s.frames(1);
    EXPECT_TRUE(s.log->contains(LogLevel::Warning, "AllObjectsFoundControl: no level controller"));
    s.play(3.5f);
    s.tap(kCentre);
    // Calling replay() directly tests its own handling of the missing controller, apart from the
    // tap handled in the frame update.
    aofc.replay();
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kNone);
}

// ---- The popup dog ------------------------------------------------------------------

class PopupDogScene : public Scene {
public:
    PopupDogScene() {
        SceneObject& cam = e.createObject("Popup Camera");
        camera = &cam.addComponent<Camera>();
        SceneObject& d = e.createObject("Popup Dog");
        d.setTag("dog");
        d.transform().setPosition(Vector3(0.0f, 0.0f, 5.0f));
        // At five units from the camera the box covers the middle of the screen but not its
        // corner, so kCentre is on the dog and offDog is not.
        d.addComponent<BoxCollider>(Vector3(3.0f, 3.0f, 1.0f));
        anim = &d.addComponent<Animator>(dogController());
        dog = &d.addComponent<EndLevelPopupDogControl>();
        dog->mainCamera = camera;
        // One frame lets the dog component start and find its Animator before a test looks at it.
        frames(1);
    }
    int action() const { return anim->getInteger(dogAnimation::kActionType); }

    Camera* camera = nullptr;
    Animator* anim = nullptr;
    EndLevelPopupDogControl* dog = nullptr;
    // Well off the dog, in a corner of the screen.
    const Vector2 offDog{10.0f, 10.0f};
};

TEST(PopupDog, AShortTapPlaysActionOneAndALongPressNothingNew) {
    PopupDogScene s;
    EXPECT_EQ(s.dog->anim.get(), s.anim);
    EXPECT_EQ(s.action(), 0);

    s.press(kCentre);
    // With the frame of the press and that of the release this is about a tenth of a second, well
    // below the limit for a tap.
    s.frames(5);
    s.release(kCentre);
    EXPECT_EQ(s.dog->animationType, 1);
    // The timer holds the moment of the next change. A tap moves it to three seconds from now, so
    // the chosen action is not replaced at once.
    EXPECT_FLOAT_EQ(s.dog->atimer, s.now() + 3.0f);
    // The release sets the index; the animator is read one frame later, when the new action has
    // reached it.
    s.frames(1);
    EXPECT_EQ(s.action(), 1);
    EXPECT_EQ(s.log->count("Tapped on dog"), 1u);

    // Set back to rest, so that a second tap wrongly counted would show as a 1.
    s.dog->animationType = 0;
    s.press(kCentre);
    s.play(0.5f);
    s.release(kCentre);
    s.frames(1);
    EXPECT_EQ(s.action(), 0) << "a press of half a second is no tap";
    EXPECT_EQ(s.log->count("Tapped on dog"), 1u);
    EXPECT_FALSE(s.dog->held);

    // A press that leaves the dog keeps its state until the pointer is back.
    s.press(kCentre);
    s.moveTo(s.offDog);
    s.play(0.5f);
    s.release(s.offDog);
    // The release happened off the dog, where it does not notice it. held is cleared only when the
    // pointer is over the dog again, and that late release must not count as a tap.
    EXPECT_TRUE(s.dog->held);
    s.moveTo(kCentre);
    s.frames(1);
    EXPECT_FALSE(s.dog->held);
    EXPECT_EQ(s.log->count("Tapped on dog"), 1u);
}

TEST(PopupDog, DragsAcrossThePressPointPlayTheirActions) {
    struct Case {
        const char* name;
        Vector2 side;  // the drag goes this far to one side of the press point, then as far to the other
        // index is the value of animationType, the place in the action table; code is the number
        // the animator receives. They can differ, as with 3 and 10.
        int index, code;
        const char* line;
    };
    for (const Case& c : {Case{"left-right", Vector2(15.0f, 0.0f), 3, 10, "drag left right"},
                          Case{"up-down", Vector2(0.0f, 15.0f), 2, 2, "drag up down"},
                          Case{"both", Vector2(15.0f, 15.0f), 5, 12, "circle"}}) {
        SCOPED_TRACE(c.name);
        PopupDogScene s;
        s.press(kCentre);
        s.moveTo(kCentre + c.side);
        // Lets the dog see the pointer on the first side. A jump between two positions inside one
        // frame would show it only the last.
        s.frames(2);
        EXPECT_EQ(s.dog->animationType, 0) << "one change of side is no drag yet";
        // From 15 pixels on one side to 15 on the other: the second change of side completes the
        // drag. In the "both" case the two directions complete together and give the circle
        // instead of either single drag.
        s.moveTo(kCentre - c.side);
        s.frames(2);
        EXPECT_EQ(s.dog->animationType, c.index);
        EXPECT_EQ(s.action(), c.code);
        EXPECT_TRUE(s.log->contains(c.line));
        EXPECT_FLOAT_EQ(s.dog->atimer, s.now() + 3.0f);

        // Held still, the drag is forgotten half a second after the last change.
        s.play(0.6f);
        EXPECT_FALSE(s.dog->dragLeftRight);
        EXPECT_FALSE(s.dog->dragUpDown);
        s.release(kCentre - c.side);
        EXPECT_EQ(s.dog->animationType, c.index) << "a long press is no tap";
        // The button was held well over half a second, so the release ends the gesture without
        // adding a tap to it.
        EXPECT_EQ(s.log->count("Tapped on dog"), 0u);
    }
}

TEST(PopupDog, SidesChangedMoreThanHalfASecondApartAreNoDrag) {
    PopupDogScene s;
    s.press(kCentre);
    s.moveTo(kCentre + Vector2(15.0f, 0.0f));
    s.frames(1);
    // Longer than the half second in which a second change of side must follow to count as a drag.
    s.play(0.6f);
    s.moveTo(kCentre - Vector2(15.0f, 0.0f));
    s.frames(2);
    EXPECT_FALSE(s.dog->dragLeftRight);
    EXPECT_EQ(s.dog->animationType, 0);
    // Within ten pixels of the press point the side stays what it was.
    s.moveTo(kCentre + Vector2(8.0f, 0.0f));
    s.frames(2);
    // The last clear side was the left, 15 pixels away, stored as 1. Eight pixels to the right are
    // inside the ten-pixel band, so small movements around the press point do not count as
    // changes.
    EXPECT_EQ(s.dog->lrdir, 1);
}

TEST(PopupDog, RestsAndPlaysARandomActionInTurnEveryThreeSeconds) {
    PopupDogScene s;
    // A fixed seed makes the picks the same on every run, so a failure can be repeated.
    s.e.random().seed(7);
    std::vector<int> picks;
    std::vector<float> at;
    float last = s.dog->atimer;
    while (s.now() < 25.0f) {
        s.frames(1);
        // A new timer value marks a pick even when the action chosen is the same as the one
        // before, which comparing animationType would miss.
        if (s.dog->atimer != last) {
            last = s.dog->atimer;
            picks.push_back(s.dog->animationType);
            at.push_back(s.now());
        }
        // Unlike the celebrating dogs, this one keeps its normal speed whatever it plays.
        ASSERT_EQ(s.anim->speed(), 1.0f);
    }
    // Twenty-five seconds at one pick every three leave room for about eight; seven allows for
    // where the first one falls.
    ASSERT_GE(picks.size(), 7u);
    bool someAction = false;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // The timer can only be noticed at a frame's edge, so a gap may miss the three seconds
            // by a frame or so.
            EXPECT_NEAR(at[i] - at[i - 1], 3.0f, 2 * kFrame);
        }
        EXPECT_GE(picks[i], 0);
        EXPECT_LE(picks[i], 6);
        // The first pick, at index 0, is a rest, and from there rests fall on the even places.
        if (i % 2 == 0) {
            EXPECT_EQ(picks[i], 0) << "every other change is the rest";
        } else {
            // A random pick may itself be 0, so the test asks only that one of the odd places
            // holds a real action.
            someAction = someAction || picks[i] != 0;
        }
    }
    EXPECT_TRUE(someAction);
}

// ---- The celebrating dogs -----------------------------------------------------------

TEST(CelebratingDogs, StartOnTheirOwnActionsThenPlayRandomOnesAtRandomSpeeds) {
    Scene s;
    s.e.random().seed(11);
    std::vector<Animator*> anims;
    std::vector<EndDogAnimations*> dogs;
    for (int j = 0; j < 6; ++j) {
        SceneObject& d = s.e.createObject("End Dog " + std::to_string(j));
        anims.push_back(&d.addComponent<Animator>(dogController()));
        dogs.push_back(&d.addComponent<EndDogAnimations>());
        // Gives every dog its own starting place in the table, 0 to 5.
        dogs.back()->animationType = j;
    }
    s.play(2.5f);
    for (std::size_t j = 0; j < 6; ++j) {
        // Still before the first random change: each dog plays the table entry for its index, at
        // normal speed.
        EXPECT_EQ(anims[j]->getInteger(dogAnimation::kActionType), kEndDogActions[j]) << "dog " << j;
        EXPECT_FLOAT_EQ(anims[j]->speed(), 1.0f);
    }

    bool speedChanged = false;
    for (int second = 0; second < 30; ++second) {
        s.play(1.0f);
        for (std::size_t j = 0; j < 6; ++j) {
            const float speed = anims[j]->speed();
            // Holds at every sample: before the first change the speed is 1, which lies inside the
            // same range.
            EXPECT_GE(speed, 0.8f);
            EXPECT_LE(speed, 1.3f);
            speedChanged = speedChanged || speed != 1.0f;
        }
        // In a frame without a change, every dog plays its current action.
        std::vector<float> timers;
        // The timers are noted before the frame, so the loop below can tell which dogs changed
        // their action during it.
        for (EndDogAnimations* d : dogs) timers.push_back(d->atimer);
        s.frames(1);
        for (std::size_t j = 0; j < 6; ++j) {
            // A dog that picked in this very frame may have a new index while its animator still
            // holds the old action, so it is left out of the comparison.
            if (dogs[j]->atimer != timers[j]) continue;
            EXPECT_EQ(anims[j]->getInteger(dogAnimation::kActionType),
                      kEndDogActions[static_cast<std::size_t>(dogs[j]->animationType)]);
        }
    }
    EXPECT_TRUE(speedChanged);
}

TEST(CelebratingDogs, AnIndexOutOfTheTableRestsAndAMissingAnimatorIsToldOnce) {
    Scene s;
    SceneObject& d = s.e.createObject("End Dog");
    Animator& a = d.addComponent<Animator>(dogController());
    // Starts from an action other than rest, so the 0 found later must have been written by the
    // component.
    a.setInteger(dogAnimation::kActionType, 4);
    // Index 9 lies beyond the table; it must be caught before it is used to read an entry.
    d.addComponent<EndDogAnimations>().animationType = 9;
    s.e.createObject("Bare Dog").addComponent<EndDogAnimations>();
    // Sixty frames pass, yet each message may appear once only: a fault that lasts must not fill
    // the log.
    s.play(1.0f);
    EXPECT_EQ(a.getInteger(dogAnimation::kActionType), 0);
    EXPECT_EQ(s.log->count("action index 9 out of range"), 1u);
    EXPECT_EQ(s.log->count("EndDogAnimations: no animator on \"Bare Dog\""), 1u);
}

// ---- The pause panel ----------------------------------------------------------------

class PauseScene : public Scene {
public:
    // Wires the panel as a level would: the toggles call the panel's methods through listeners,
    // and the controller knows the panel as its pauseMenu. It stays hidden until open().
    PauseScene() {
        SceneObject& canvas = content::makeCanvas(e, "Canvas", 20);
        panelObject = &content::filler(e, "Pause Menu", canvas);
        panelObject->setActive(false);
        pause = &panelObject->addComponent<PauseControl>();
        pause->levelText = &content::label(e, "Title", *panelObject, "", 60, Vector2(0.5f, 0.8f), Vector2(0.0f),
                                           Vector2(600.0f, 200.0f));
        sound = &content::toggle(e, "Sound", *panelObject, "Sound", Vector2(0.5f), Vector2(0.0f));
        vibration = &content::toggle(e, "Vibration", *panelObject, "Vibration", Vector2(0.5f), Vector2(0.0f, -200.0f));
        sound->onValueChanged.addListener([this](bool) {
            // Counts every notification, so a test can tell a player's tap from a toggle the panel
            // set silently.
            ++fired;
            pause->setSoundOnOff();
        });
        vibration->onValueChanged.addListener([this](bool) {
            ++fired;
            pause->setVibrationOnOff();
        });
        pause->soundOnOffToggle = sound;
        pause->vibrationsOnOffToggle = vibration;
        pause->firstTimeWarning = &e.createObject("First Time Warning", &panelObject->transform());
        control->pauseMenu = panelObject;
    }
    // The HUD's pause button.
    void open() {
        // Goes through the controller, which shows the panel and stops game time; the frame after
        // it lets the panel fill itself in.
        control->initPauseMenu();
        frames(1);
    }

    SceneObject* panelObject = nullptr;
    PauseControl* pause = nullptr;
    Toggle* sound = nullptr;
    Toggle* vibration = nullptr;
    int fired = 0;
    const Vector2 soundToggle = kCentre;
    // Must match the offset of 200 pixels below the middle given to the vibration toggle in the
    // constructor: (960, 340).
    const Vector2 vibrationToggle = kCentre - Vector2(0.0f, 200.0f);
};

TEST(PausePanel, TitleIsPawsAndTheLevelNameOnTheNextLine) {
    PauseScene s;
    // Saved before the panel opens, because the title is read when it is shown.
    PlayerPrefs::SetString(keys::levelname, "City");
    s.open();
    EXPECT_EQ(s.pause->control.get(), s.control);
    EXPECT_EQ(s.pause->levelText->text(), "PAWS\nCity");
}

TEST(PausePanel, FirstAttemptWarningOnlyOnANewLevelThatIsNoReplay) {
    struct Case {
        bool played, replaying, warning;
    };
    // The warning needs both conditions, not played and not replaying; each of the other three
    // combinations breaks at least one of them.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "played " << c.played << ", replaying " << c.replaying);
        PauseScene s;
        s.control->hasBeenPlayed = c.played;
        s.control->replayingLevel = c.replaying;
        s.open();
        EXPECT_EQ(s.pause->firstTimeWarning->activeSelf(), c.warning);
    }
}

TEST(PausePanel, TogglesMirrorTheSavedSettingsWithoutFiringAlsoWhilePaused) {
    PauseScene s;
    PlayerPrefs::SetBool(keys::soundon, false);
    PlayerPrefs::SetBool(keys::vibrationon, true);
    // Set to the opposite of the saved value, so that the check after opening proves the panel
    // changed it. The silent setter keeps fired at 0.
    s.sound->setIsOnWithoutNotify(true);
    s.open();
    // Game time stands still, but frames still reach the panel, which the next part of the test
    // depends on.
    EXPECT_EQ(s.e.time().timeScale(), 0.0f);
    EXPECT_FALSE(s.sound->isOn());
    EXPECT_TRUE(s.vibration->isOn());

    // Changed elsewhere: the panel follows on the next frame.
    PlayerPrefs::SetBool(keys::soundon, true);
    PlayerPrefs::SetBool(keys::vibrationon, false);
    s.frames(1);
    EXPECT_TRUE(s.sound->isOn());
    EXPECT_FALSE(s.vibration->isOn());
    // Copying a saved value into a toggle must not notify: the listener would run setSoundOnOff()
    // and write the setting again.
    EXPECT_EQ(s.fired, 0);
}

TEST(PausePanel, SwitchingSoundOffSilencesEverythingAndBackOn) {
    PauseScene s;
    PlayerPrefs::SetBool(keys::soundon, true);
    PlayerPrefs::SetBool(keys::vibrationon, true);
    s.open();
    // Makes sure the sound starts at full volume, or the later drop to 0 would prove nothing.
    ASSERT_FLOAT_EQ(s.e.audio().masterVolume(), 1.0f);

    s.tap(s.soundToggle);
    // The tap flips the toggle, the listener calls setSoundOnOff(), and that saves the choice and
    // mutes the audio. One notification shows that the panel's mirroring did not set off a second
    // round.
    EXPECT_EQ(s.fired, 1);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::soundon));
    EXPECT_FLOAT_EQ(s.e.audio().masterVolume(), 0.0f);
    EXPECT_FALSE(s.sound->isOn());
    // The choice is on the device at once, as from the front end's settings:
    // a player who quits from the pause panel finds the game silent next time.
    PlayerPrefs::DeleteAll();
    // DeleteAll() emptied the settings in memory, so the value read next can only come from the
    // device.
    ASSERT_TRUE(PlayerPrefs::loadGameFromDevice());
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::soundon));

    s.tap(s.soundToggle);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::soundon));
    EXPECT_FLOAT_EQ(s.e.audio().masterVolume(), 1.0f);

    s.tap(s.vibrationToggle);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::vibrationon));
    EXPECT_FALSE(s.vibration->isOn());
    // Vibration has its own setting and leaves the volume at the level the sound toggle restored.
    EXPECT_FLOAT_EQ(s.e.audio().masterVolume(), 1.0f);
}

TEST(PausePanel, ResumeClosesThePanelAndQuitLeavesAtFullSpeed) {
    PauseScene s;
    s.open();
    s.pause->resume();
    EXPECT_FALSE(s.panelObject->activeSelf());
    EXPECT_EQ(s.e.time().timeScale(), 1.0f);
    // Taps count again only from a moment slightly later than now, so the one that closed the
    // panel does not also act on the level behind it.
    EXPECT_GT(s.control->tapsAcceptedFrom(), s.now());

    s.open();
    s.pause->quit();
    // Quitting has to undo the pause: with game time at 0 the game would stay frozen after the
    // panel is gone.
    EXPECT_EQ(s.e.time().timeScale(), 1.0f);
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
    EXPECT_TRUE(s.control->fadingOut());
}

TEST(PausePanel, WithoutTheControllerItSaysSoAndChangesNothing) {
    PauseScene s;
    s.controlObject.setActive(false);
    PlayerPrefs::SetBool(keys::soundon, true);
    PlayerPrefs::SetString(keys::levelname, "Park");
    // Shown directly instead of through open(), which would go through the controller that this
    // test takes away.
    s.panelObject->setActive(true);
    s.frames(1);
    EXPECT_EQ(s.pause->levelText->text(), "PAWS\nPark");
    s.pause->setSoundOnOff();
    s.pause->quit();
    s.pause->resume();
    // setSoundOnOff() wrote nothing: the saved value is the one from before the call, and the
    // panel is still open after both quit() and resume().
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::soundon));
    EXPECT_TRUE(s.panelObject->activeSelf());
    EXPECT_TRUE(s.log->contains(LogLevel::Warning, "PauseControl: no level controller"));
}

// ---- The diagnostic -----------------------------------------------------------------

TEST(TapObjectDetect, PassesWhatThePointerIsOverToTheCatalogue) {
    Scene s;
    // No dogs are made by the helper; the one this test needs has a collider and is added by hand
    // below.
    ObjectsToFindControl& otfc = s.catalogue(0);
    SceneObject& cam = s.e.createObject("Main Camera");
    // Gives the camera the main-camera tag, since the test hands TapObjectDetect no camera of its
    // own.
    cam.setTag(Camera::kMainCameraTag);
    cam.addComponent<Camera>();
    SceneObject& dog = s.e.createObject("Dog");
    dog.transform().setPosition(Vector3(0.0f, 0.0f, 5.0f));
    dog.addComponent<BoxCollider>(Vector3(2.0f));
    otfc.objectsToFind.push_back(&dog);

    s.e.createObject("Tap Detect").addComponent<TapObjectDetect>().otfc = &otfc;
    // A second detector without a catalogue runs beside the working one, so both outcomes come
    // from the same frames.
    s.e.createObject("Tap Detect Without Catalogue").addComponent<TapObjectDetect>();

    s.moveTo(kCentre);
    s.frames(3);
    EXPECT_TRUE(s.log->contains("Hit object to find"));
    EXPECT_EQ(s.log->count("TapObjectDetect: no objects to find"), 1u) << "said once, not every frame";
}

// ---- The level intro ----------------------------------------------------------------

class IntroScene : public Scene {
public:
    // Builds the intro hidden, with all its parts, so that a test can set replayingLevel and
    // hasBeenPlayed before open() lays it out.
    IntroScene(int level, int dogs) {
        catalogue(dogs);
        control->levelNumber = level;
        // The level number is kept in two places, on the controller and in the saved game, and
        // both must agree. The saved one is still there when a test takes the controller away.
        PlayerPrefs::SetInt(keys::levelnumber, level);
        introObject = &e.createObject("Level Intro");
        introObject->setActive(false);
        intro = &introObject->addComponent<LevelIntroControl>();
        auto part = [&](const std::string& name) { return &e.createObject(name, &introObject->transform()); };
        // The intro has six markers whatever the number of dogs, and shows only as many as the
        // level needs.
        for (int i = 0; i < 6; ++i) intro->dogsToFind.push_back(part("Dog Marker " + std::to_string(i)));
        intro->firstAttemptBonusMessage = part("First Attempt Bonus");
        intro->findDogsFrame = part("Find Dogs");
        intro->findStickersFrame = part("Find Stickers");
        // The stickers frame starts hidden and the other parts shown, so the replay case has to
        // switch it on and the others have to switch something off.
        intro->findStickersFrame->setActive(false);
        intro->quitButtonContainer = part("Quit");
        intro->startButtonContainer = part("Start");
        intro->levelNumber = &part("Level Number")->addComponent<Text>();
        intro->locationName = &part("Location")->addComponent<Text>();
        intro->areaNames = {"City", "Park", "Beach", "Farm", "Snow", "Space"};
        control->levelIntro = introObject;

        tutorial = &e.createObject("Tutorial Control");
        tutorial->setActive(false);
        TutorialControl& t = tutorial->addComponent<TutorialControl>();
        // Only whether the tutorial's object is shown matters here; its own logic does not run.
        t.setEnabled(false);
        control->tutorialControl = &t;
    }
    // The controller shows the intro when the level starts.
    void open() {
        introObject->setActive(true);
        frames(1);
    }
    // Empties the settings in memory and reads them back from the device, so a flag that was set
    // but never saved comes out false. Anything else unsaved is lost as well, so call it at the
    // end of a test.
    bool playedOnDevice(int level) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::loadGameFromDevice();
        return PlayerPrefs::GetBool(keys::played(level));
    }

    SceneObject* introObject = nullptr;
    LevelIntroControl* intro = nullptr;
    SceneObject* tutorial = nullptr;
};

TEST(LevelIntro, ShowsTheLevelItsAreaAndOneMarkerPerDog) {
    IntroScene s(7, 4);
    s.open();
    EXPECT_EQ(s.intro->control.get(), s.control);
    // Levels count from 0 inside the game and from 1 on the screen, so 7 is shown as 8. The same
    // number selects the second of the six areas.
    EXPECT_EQ(s.intro->levelNumber->text(), "Level 8");
    EXPECT_EQ(s.intro->locationName->text(), "Park");
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(s.intro->dogsToFind[i]->activeSelf(), i < 4) << "marker " << i;
}

TEST(LevelIntro, LaysOutAFirstAttemptAPlayedLevelAndAReplay) {
    struct Case {
        bool replaying, played;
        bool dogsFrame, stickersFrame, quit, start, bonus;
    };
    // A first attempt and a played level differ only in the bonus message. A replay turns the
    // layout round: stickers instead of dogs, and the quit part instead of the start part.
    for (const Case& c : {Case{false, false, true, false, false, true, true},
                          Case{false, true, true, false, false, true, false},
                          Case{true, true, false, true, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "replaying " << c.replaying << ", played " << c.played);
        IntroScene s(2, 3);
        // Both flags are read as the intro appears, so they are set before open().
        s.control->replayingLevel = c.replaying;
        s.control->hasBeenPlayed = c.played;
        s.open();
        EXPECT_EQ(s.intro->findDogsFrame->activeSelf(), c.dogsFrame);
        EXPECT_EQ(s.intro->findStickersFrame->activeSelf(), c.stickersFrame);
        EXPECT_EQ(s.intro->quitButtonContainer->activeSelf(), c.quit);
        EXPECT_EQ(s.intro->startButtonContainer->activeSelf(), c.start);
        EXPECT_EQ(s.intro->firstAttemptBonusMessage->activeSelf(), c.bonus);
    }
}

TEST(LevelIntro, ContinueStartsTheLevelAndSavesItAsPlayed) {
    IntroScene s(7, 3);
    s.open();
    s.intro->continueButton();
    EXPECT_FALSE(s.introObject->activeSelf());
    EXPECT_TRUE(s.tutorial->activeSelf()) << "the tutorial shows";
    // A quarter of a second passes before taps count, so the one on the continue button does not
    // also land in the level.
    EXPECT_FLOAT_EQ(s.control->tapsAcceptedFrom(), s.now() + 0.25f);
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kNone);
    EXPECT_TRUE(s.playedOnDevice(7));
    // The flag belongs to one level: playing level 7 must not mark its neighbour.
    EXPECT_FALSE(s.playedOnDevice(6));
}

TEST(LevelIntro, QuitOnAReplaySavesItAsPlayedAndLeaves) {
    IntroScene s(12, 3);
    // The quit part is shown only on a replay, so the test sets up the state in which a player can
    // reach it.
    s.control->replayingLevel = true;
    s.open();
    s.intro->quitButton();
    EXPECT_EQ(s.control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
    // Leaving from the intro still has to write the flag to the device, not only set it in memory.
    EXPECT_TRUE(s.playedOnDevice(12));
}

TEST(LevelIntro, WithoutTheControllerItStillSavesTheLevelAsPlayed) {
    IntroScene s(3, 3);
    // Must come before open(), since the intro looks for its controller when it is first shown.
    s.controlObject.setActive(false);
    s.open();
    EXPECT_TRUE(s.log->contains(LogLevel::Warning, "LevelIntroControl: no level controller"));
    s.intro->continueButton();
    EXPECT_FALSE(s.introObject->activeSelf());
    // With no controller to ask, the level number has to come from elsewhere; the scene stored 3
    // under keys::levelnumber.
    EXPECT_TRUE(s.playedOnDevice(3));
}

}  // namespace
