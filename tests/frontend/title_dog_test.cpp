// The title sequence played at 60 frames a second in a small scene of its own:
// the wait, the run out and back, the title fading in, holding and fading out,
// the camera's far clip, the dogs that join in, and the interface shown at the
// end; in the front end with its controller, and over a level without one.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "frontend/FrontEndControl.h"
#include "game/SceneNames.h"
#include "frontend/TitleDogControl.h"
#include "tests/motion/MotionScene.h"

using namespace engine;
using namespace Quillon;
using motiontest::kFrame;

namespace {

// TitleScene builds the whole cast, the tests advance it frame by frame, and phaseSeen keeps the
// engine time at which each phase first showed. Each test changes the fields it needs, runs one
// frame so the sequence can start, stores that time as phase 0, and then plays on. Phase lengths
// come from subtracting neighbouring entries, so a phase must be seen on at least one frame to be
// measured.
constexpr int kJoiningDogs = 3;
// A phase change is noticed at the end of a frame, so both ends of a measured phase can be off by
// about a frame; the extra half leaves room for rounding.
constexpr float kFrameSlack = 2.5f * kFrame;

// AttackReady_b and AttackType_int start at true and 3, unlike the false and 0 expected later, so
// those checks fail unless the sequence writes the parameters.
AnimatorControllerPtr dogController() {
    auto c = std::make_shared<AnimatorController>("dog");
    c->addState("Run")
        .addInteger("ActionType_int")
        .addBool("AttackReady_b", true)
        .addInteger("AttackType_int", 3)
        .addFloat("Movement_f");
    return c;
}

class TitleScene : public motiontest::MotionScene {
public:
    // `withFrontEnd`: the front end, with its controller; else a level.
    explicit TitleScene(bool withFrontEnd) {
        mainCamera.setTag(Camera::kMainCameraTag);
        // 1000 differs from both 10 and 300, the two distances the sequence sets, so each change
        // can be told from the starting value.
        camera.setFarClipPlane(1000.0f);
        if (withFrontEnd) {
            SceneObject& control = e.createObject(names::kFrontEndControlName);
            fec = &control.addComponent<FrontEndControl>();
            // Only its background switch takes part here; the controller's
            // own start and frames stay out of the sequence.
            fec->setEnabled(false);
            fec->areaCameras.push_back(areaCamera);
            // Starts off, so finding it on later shows that the background switch ran.
            areaCamera.setActive(false);
        }
        // The title begins clear because it has to fade in, while the backdrop below begins
        // opaque.
        title.addComponent<MeshRenderer>(nullptr, Material::create("title", Color::white().withAlpha(0.0f),
                                                                   ShaderKind::Transparent));
        background.addComponent<MeshRenderer>(nullptr, Material::create("backdrop", Color::white(),
                                                                        ShaderKind::Transparent));
        glass.transform().setLocalPosition({-1.6f, 0.4f, 2.0f});
        otherDog1.addComponent<Animator>(dogController());
        // An x of 0.3 is deliberately not the -1 where the run begins, so the first frame must
        // move the dog; y and z should stay as they are here.
        dog.transform().setLocalPosition({0.3f, 0.5f, 2.0f});

        // These fields are filled before any frame runs, so the component's first frame already
        // finds them, or finds what a test has cleared since.
        tdc.inGame = !withFrontEnd;
        tdc.magGlass = glass;
        tdc.titleGraphic = title;
        tdc.backgroundGraphic = background;
        tdc.titleCamera = titleCamera;
        tdc.frontEndIntroFadeUp = introFadeUp;
        introFadeUp.setActive(false);
        tdc.otherDog1 = otherDog1;
        for (int i = 0; i < kJoiningDogs; ++i) {
            SceneObject& d = e.createObject("Joining Dog " + std::to_string(i));
            d.addComponent<Animator>(dogController());
            d.setActive(false);
            tdc.otherDogs.push_back(d);
            joining.push_back(&d);
        }
        ui.addComponent<RectTransform>();
        ui.addComponent<Canvas>();
        tdc.frontEndUI = ui.addComponent<CanvasGroup>();
        tdc.frontEndMask = mask;
        mask.setActive(false);
    }

    // Needs a MeshRenderer with a material, which here only the title and background objects have.
    float alphaOf(SceneObject& graphic) { return graphic.getComponent<MeshRenderer>()->material()->color.a; }
    float uiAlpha() { return ui.getComponent<CanvasGroup>()->alpha(); }

    // Plays frames until the sequence is done (at most 20 seconds), noting
    // the engine time at which each phase was first seen.
    void playThrough() {
        // The phases add up to about 12 seconds (0.2 + 4.33 + 4.41 + 1 + 2), so 20 leaves ample
        // room. The comparison relies on phase numbers rising in playing order.
        for (int i = 0; i < 20 * 60 && tdc.titlePhase < TitleDogControl::kDone; ++i) {
            frames(1);
            // try_emplace keeps an existing entry, so later frames of a phase do not move its
            // start, and times a test recorded earlier survive.
            phaseSeen.try_emplace(tdc.titlePhase, now());
        }
    }
    // at() throws if either phase was not recorded, so measuring the last phase before kDone also
    // needs kDone to have been reached.
    float phaseLength(int phase) { return phaseSeen.at(phase + 1) - phaseSeen.at(phase); }

    // Members are initialized in the order written, before the constructor body runs. Each object
    // must therefore stand above the component added to it, as mainCamera does above camera and
    // dog above tdc.
    SceneObject& mainCamera = e.createObject("Main Camera");
    Camera& camera = mainCamera.addComponent<Camera>();
    SceneObject& areaCamera = e.createObject("Area Camera");
    SceneObject& title = e.createObject("Title Graphic");
    SceneObject& background = e.createObject("Background Graphic");
    SceneObject& titleCamera = e.createObject("Title Camera");
    SceneObject& introFadeUp = e.createObject("Front End Intro Fade Up");
    SceneObject& glass = e.createObject("Title Mag Glass");
    SceneObject& otherDog1 = e.createObject("Running Dog");
    SceneObject& ui = e.createObject("Front End UI");
    SceneObject& mask = e.createObject("Front End Mask");
    SceneObject& dog = e.createObject("Title Dog");
    TitleDogControl& tdc = dog.addComponent<TitleDogControl>();
    FrontEndControl* fec = nullptr;
    std::vector<SceneObject*> joining;
    std::map<int, float> phaseSeen;
};

}  // namespace

TEST(TitleDogControl, TheFrontEndSequenceRunsItsTimingsAndShowsTheInterface) {
    TitleScene s(true);
    // Must be set before the first frame, which passes it on to the running dog's animator.
    s.tdc.actionType = 7;
    s.frames(1);
    const float started = s.now();
    ASSERT_EQ(s.tdc.fec.get(), s.fec) << "found by the object name";
    EXPECT_EQ(s.dog.transform().localPosition(), Vector3(-1.0f, 0.5f, 2.0f));
    EXPECT_FLOAT_EQ(s.camera.farClipPlane(), 10.0f);
    EXPECT_FLOAT_EQ(s.uiAlpha(), 0.0f);
    EXPECT_TRUE(s.mask.activeSelf());
    Animator& runner = *s.otherDog1.getComponent<Animator>();
    EXPECT_EQ(runner.getInteger("ActionType_int"), 7);
    EXPECT_FALSE(runner.getBool("AttackReady_b"));
    EXPECT_EQ(runner.getInteger("AttackType_int"), 0);
    EXPECT_FLOAT_EQ(runner.getFloat("Movement_f"), 2.0f);
    EXPECT_FLOAT_EQ(runner.speed(), 1.5f);

    // The run out, sampled halfway: the glass gains on the dog a little.
    s.phaseSeen[0] = started;
    // Stepping singly, rather than with play, catches the first frame of the run, which the
    // distances below are measured from.
    while (s.tdc.titlePhase == TitleDogControl::kWaiting) {
        s.frames(1);
        s.phaseSeen.try_emplace(s.tdc.titlePhase, s.now());
    }
    s.play(2.0f);
    // Uses the time really elapsed, not the 2 seconds asked for. At exactly 2 seconds the dog
    // would be at -1 + 1.5 = 0.5 and the glass at -1.6 + 1.6 = 0, so the gap has shrunk from 0.6
    // to 0.5.
    const float ran = s.now() - s.phaseSeen.at(1);
    EXPECT_NEAR(s.tdc.dogPos.x, -1.0f + 0.75f * ran, 0.02f);
    EXPECT_NEAR(s.glass.transform().localPosition().x, -1.6f + 0.8f * ran, 0.02f);
    for (SceneObject* d : s.joining) EXPECT_FALSE(d->activeSelf()) << "not before the turn";

    // At the turn the pack joins in and the glass shrinks behind the dog.
    while (s.tdc.titlePhase == TitleDogControl::kRunningOut) {
        s.frames(1);
        s.phaseSeen.try_emplace(s.tdc.titlePhase, s.now());
    }
    EXPECT_FLOAT_EQ(s.glass.transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(s.tdc.dogPos.y, -0.1f);
    // On the way back the glass trails the dog by 0.8.
    s.frames(1);
    EXPECT_NEAR(s.glass.transform().localPosition().x, s.tdc.dogPos.x - 0.8f, 1e-5f);
    for (int i = 0; i < kJoiningDogs; ++i) {
        SCOPED_TRACE(i);
        Animator& a = *s.joining[static_cast<std::size_t>(i)]->getComponent<Animator>();
        EXPECT_TRUE(s.joining[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_FLOAT_EQ(a.getFloat("Movement_f"), 2.0f);
        // Each dog runs slightly faster than the one before: 1.6, 1.61, 1.62.
        EXPECT_FLOAT_EQ(a.speed(), 1.6f + 0.01f * static_cast<float>(i));
    }

    // Into the title's fade-in: the background switched on once it is whole.
    while (s.tdc.titlePhase < TitleDogControl::kTitleHeld) {
        s.frames(1);
        s.phaseSeen.try_emplace(s.tdc.titlePhase, s.now());
        // Checked on each frame of the fade, so a background switched on early fails here even
        // though it would look right at the end.
        if (s.tdc.titlePhase == TitleDogControl::kTitleFadingIn) {
            EXPECT_FALSE(s.areaCamera.activeSelf());
        }
    }
    EXPECT_FLOAT_EQ(s.alphaOf(s.title), 1.0f);
    EXPECT_TRUE(s.areaCamera.activeSelf()) << "setBackground of the front end";

    // The hold: nothing fades, the mask and the short far clip stay.
    s.play(0.9f);
    EXPECT_FLOAT_EQ(s.alphaOf(s.title), 1.0f);
    EXPECT_TRUE(s.mask.activeSelf());
    EXPECT_FLOAT_EQ(s.camera.farClipPlane(), 10.0f);
    s.play(0.2f);
    EXPECT_LT(s.alphaOf(s.title), 1.0f);
    EXPECT_FALSE(s.mask.activeSelf());
    EXPECT_FLOAT_EQ(s.camera.farClipPlane(), 300.0f);
    EXPECT_FLOAT_EQ(s.uiAlpha(), 0.0f);

    s.playThrough();
    ASSERT_EQ(s.tdc.titlePhase, TitleDogControl::kDone);
    EXPECT_NEAR(s.phaseLength(0), 0.2f, kFrameSlack);
    // Distance over speed: 3.25 at 0.75 a second takes about 4.33 seconds, and the way back, 3.75
    // at 0.85, about 4.41.
    EXPECT_NEAR(s.phaseLength(1), 3.25f / 0.75f, kFrameSlack);
    EXPECT_NEAR(s.phaseLength(2), 3.75f / 0.85f, kFrameSlack);
    EXPECT_NEAR(s.phaseLength(3), 1.0f, kFrameSlack);
    // Phase 4 covers both the one-second hold and the one-second fade-out.
    EXPECT_NEAR(s.phaseLength(4), 1.0f + 1.0f, kFrameSlack);
    // The fade ends by stepping past zero and the alpha is not clamped, so the final value is
    // negative rather than 0.
    EXPECT_LT(s.alphaOf(s.title), 0.0f);
    EXPECT_FLOAT_EQ(s.alphaOf(s.background), 1.0f) << "the front end fades the title, not the background";
    EXPECT_FALSE(s.background.activeSelf());
    EXPECT_TRUE(s.introFadeUp.activeSelf());
    EXPECT_FALSE(s.titleCamera.activeSelf());
    EXPECT_FLOAT_EQ(s.uiAlpha(), 1.0f);
    // The run is tracked in dogPos; the dog's own transform keeps the place it was given on the
    // first frame.
    EXPECT_EQ(s.dog.transform().localPosition(), Vector3(-1.0f, 0.5f, 2.0f)) << "the dog runs on the spot";

    // Phase 5 holds everything.
    s.play(1.0f);
    EXPECT_EQ(s.tdc.titlePhase, TitleDogControl::kDone);
    EXPECT_FLOAT_EQ(s.uiAlpha(), 1.0f);
    EXPECT_TRUE(s.log->lines(LogLevel::Warning).empty());
}

TEST(TitleDogControl, OverALevelWithoutAFrontEndTheBackgroundFadesAndTheRestRuns) {
    TitleScene s(false);
    s.frames(1);
    // Without an object of the controller's name in the scene, the lookup leaves the reference
    // empty.
    EXPECT_FALSE(s.tdc.fec);
    s.phaseSeen[0] = s.now();
    s.playThrough();

    ASSERT_EQ(s.tdc.titlePhase, TitleDogControl::kDone);
    EXPECT_NEAR(s.phaseLength(1), 3.25f / 0.75f, kFrameSlack);
    EXPECT_NEAR(s.phaseLength(2), 3.75f / 0.85f, kFrameSlack);
    EXPECT_NEAR(s.phaseLength(3), 1.0f, kFrameSlack);
    EXPECT_NEAR(s.phaseLength(4), 2.0f, kFrameSlack);
    // The roles are swapped compared with the front end: there the title fades and the backdrop
    // keeps its alpha.
    EXPECT_FLOAT_EQ(s.alphaOf(s.title), 1.0f) << "the level keeps its title";
    EXPECT_LT(s.alphaOf(s.background), 0.0f);
    EXPECT_FALSE(s.background.activeSelf());
    EXPECT_FLOAT_EQ(s.camera.farClipPlane(), 300.0f);
    EXPECT_FLOAT_EQ(s.uiAlpha(), 1.0f);
    for (SceneObject* d : s.joining) EXPECT_TRUE(d->activeSelf());
    EXPECT_TRUE(s.log->lines(LogLevel::Warning).empty()) << "no front end is expected in a level";
}

TEST(TitleDogControl, MissingGraphicsAreReportedOnceAndTheInterfaceStillAppears) {
    TitleScene s(true);
    // Cleared after the constructor wired them but before the first frame, so the sequence runs
    // without them from the start.
    s.tdc.titleGraphic = nullptr;
    s.tdc.backgroundGraphic = nullptr;
    s.tdc.magGlass = nullptr;
    s.tdc.otherDog1 = nullptr;
    s.frames(1);
    s.phaseSeen[0] = s.now();
    s.playThrough();

    ASSERT_EQ(s.tdc.titlePhase, TitleDogControl::kDone);
    EXPECT_TRUE(s.areaCamera.activeSelf());
    EXPECT_FLOAT_EQ(s.uiAlpha(), 1.0f);
    // The sequence runs for hundreds of frames, so a count of one shows that the message is not
    // repeated on each of them.
    EXPECT_EQ(s.log->count("no title graphic"), 1u);
    EXPECT_EQ(s.log->count("no background graphic"), 1u);
    EXPECT_EQ(s.log->count("no magnifying glass"), 1u);
    EXPECT_EQ(s.log->count("otherDog1"), 1u);
}
