// The interface movers played through the frame loop: the pulsing button, the
// one-off pop, the sliding panel, the menu and level-select switch, the exit
// animation, the fading cover and the frame counter.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "motion/InterfaceMotion.h"
#include "tests/motion/MotionScene.h"

using namespace engine;
using namespace Quillon;
using motiontest::MotionScene;

namespace {

// Base scene for the interface tests: a canvas with a layout rectangle, on which a test builds its
// elements, sets a mover's fields and then steps frames. The setup itself runs no frame, so fields
// set straight after adding a component are in place before the first step.
class InterfaceScene : public MotionScene {
public:
    InterfaceScene() {
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
    }
    // Makes an element with a layout rectangle under `parent`, or directly under the canvas when
    // none is given. The name matters in the tests that count log entries, since they look for the
    // object's name in the text.
    SceneObject& element(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = e.createObject(name, &(parent ? parent : &canvas)->transform());
        o.addComponent<RectTransform>();
        return o;
    }
    // The initialiser may use `e` because the base class, which holds the engine, is built before
    // this member. The constructor body then adds the canvas parts.
    SceneObject& canvas = e.createObject("Canvas");
};

// Reads x alone and so stands for the whole scale just where the scaling is even; the PulseButton
// test compares y with it on every sample.
float scaleOf(const SceneObject& o) { return o.transform().localScale().x; }

}  // namespace

TEST(PulseButton, SwellsAndRestsInTurnAndSnapsBackWhenSwitchedOff) {
    InterfaceScene s;
    SceneObject& button = s.element("Glass Button");
    PulseButton& pb = button.addComponent<PulseButton>();

    s.play(0.5f);
    EXPECT_EQ(button.transform().localScale(), Vector3(1.0f)) << "no pulse until asked";

    pb.pulsing = true;
    // Sample two whole cycles; t is the time since the pulse began.
    struct Sample {
        float t, scale;
    };
    std::vector<Sample> samples;
    // 216 frames are 3.6 s, two cycles of 1.8 s. The first frame after switching on is stamped 0,
    // because it shows the start of the swell before any time has been added.
    for (int frame = 0; frame < 216; ++frame) {
        s.frames(1);
        samples.push_back({frame / 60.0f, scaleOf(button)});
        EXPECT_FLOAT_EQ(button.transform().localScale().y, samples.back().scale);
    }
    float peak = 1.0f, peakAt = 0.0f;
    for (const Sample& x : samples) {
        // Folds the time into one cycle, so 2.25 s is checked as 0.45 s. The gaps in the ranges
        // below, 0.88 to 0.92 for example, leave out the frames where swell and rest meet and the
        // scale may fall on either side.
        const float inCycle = std::fmod(x.t, 1.8f);
        if (inCycle > 0.02f && inCycle < 0.88f) {
            EXPECT_GT(x.scale, 1.0f) << "swelling at " << x.t;
        }
        if (inCycle > 0.92f && inCycle < 1.78f) {
            EXPECT_FLOAT_EQ(x.scale, 1.0f) << "resting at " << x.t;
        }
        EXPECT_LE(x.scale, 1.25f + 1e-5f);
        // Looks for the peak in the first cycle alone; an equally high sample in the second would
        // otherwise move `peakAt` to about 2.25 s.
        if (x.t < 1.8f && x.scale > peak) {
            peak = x.scale;
            peakAt = x.t;
        }
    }
    EXPECT_NEAR(peak, 1.25f, 1e-3f);
    EXPECT_NEAR(peakAt, 0.45f, 0.02f);

    // 18 more frames bring the last pose to frame 233, about 3.88 s, which is 0.28 s into the
    // third swell. The button has to be visibly enlarged here, or the snap back to 1 would prove
    // nothing.
    s.play(0.3f);  // mid-swell of the third cycle
    ASSERT_GT(scaleOf(button), 1.15f);
    pb.pulsing = false;
    s.frames(1);
    EXPECT_EQ(button.transform().localScale(), Vector3(1.0f));
    s.play(1.0f);
    EXPECT_EQ(button.transform().localScale(), Vector3(1.0f));

    pb.pulsing = true;  // starts again from the beginning of a swell
    // 27 frames, the last posed at 26/60 = 0.433 s, close enough to the peak at 0.45 s for the
    // 0.01 tolerance. A pulse resumed from its old phase would miss it.
    s.play(0.45f);
    EXPECT_NEAR(scaleOf(button), 1.25f, 0.01f);
}

TEST(PulseOn, PopsOnceWhenFirstShown) {
    InterfaceScene s;
    SceneObject& badge = s.element("New Badge");
    // Hidden before the component is added, so the pop cannot be used up by the second of frames
    // that runs before the badge is shown.
    badge.setActive(false);
    badge.addComponent<PulseOn>();

    s.play(1.0f);
    EXPECT_EQ(badge.transform().localScale(), Vector3(1.0f)) << "nothing while hidden";

    badge.setActive(true);
    float peak = 0.0f, peakAt = 0.0f;
    // One second of frames, well past the 0.45 s pop, so the last scale read after the loop is the
    // settled one. The peak belongs halfway, at 0.225 s.
    for (int frame = 0; frame < 60; ++frame) {
        s.frames(1);
        if (scaleOf(badge) > peak) {
            peak = scaleOf(badge);
            peakAt = frame / 60.0f;
        }
    }
    EXPECT_NEAR(peak, 1.5f, 1e-3f);
    EXPECT_NEAR(peakAt, 0.225f, 0.02f);
    EXPECT_NEAR(scaleOf(badge), 1.0f, 1e-5f) << "back to 1 after 0.45 s";

    badge.setActive(false);
    s.play(0.5f);
    badge.setActive(true);
    // Every frame is checked rather than the end alone, since a second pop would be over before
    // the loop finishes.
    for (int frame = 0; frame < 60; ++frame) {
        s.frames(1);
        ASSERT_NEAR(scaleOf(badge), 1.0f, 1e-5f) << "a later showing does not pop";
    }
}

TEST(UISlideOn, HoldsForTheDelayThenSlidesWithoutOvershootAndTurnOffJumps) {
    InterfaceScene s;
    SceneObject& strip = s.element("Objects Strip");
    // The depth of 7 is there to show that the slide moves x and y and leaves z as the scene set
    // it.
    strip.transform().setLocalPosition({0, 0, 7});
    UISlideOn& slide = strip.addComponent<UISlideOn>();
    slide.offX = -500;
    slide.onX = 200;
    slide.offY = -40;
    slide.onY = 60;
    slide.on = true;  // the level asks for it at once

    s.frames(1);
    EXPECT_EQ(slide.r.get(), strip.getComponent<RectTransform>()) << "its own rectangle when unset";
    EXPECT_EQ(strip.transform().localPosition(), Vector3(-500, -40, 7)) << "starts off";
    // The position is checked after each step, so it must still be held on the frame that brings
    // the clock to 1.0; the slide may begin on the one after.
    while (s.now() < 1.0f) {
        s.frames(1);
        ASSERT_EQ(strip.transform().localPosition(), Vector3(-500, -40, 7)) << "held at " << s.now();
    }

    Vector3 last = strip.transform().localPosition();
    // Eight seconds leave the easing time to settle within half a unit. Comparing each frame with
    // the one before catches a step backwards as well as an overshoot past 200 or 60.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        s.frames(1);
        const Vector3 p = strip.transform().localPosition();
        ASSERT_GE(p.x, last.x);
        ASSERT_LE(p.x, 200.0f) << "no overshoot";
        ASSERT_GE(p.y, last.y);
        ASSERT_LE(p.y, 60.0f) << "no overshoot";
        ASSERT_EQ(p.z, 7.0f);
        last = p;
    }
    EXPECT_NEAR(last.x, 200.0f, 0.5f);
    EXPECT_NEAR(last.y, 60.0f, 0.5f);
    EXPECT_GT(strip.transform().localPosition().x, -500.0f);

    slide.turnOff();
    EXPECT_FALSE(slide.on);
    // Read before another frame runs, so the jump has to come from `turnOff` itself. The half
    // second played next shows that no speed left over from the slide carries the strip away
    // again.
    EXPECT_EQ(strip.getComponent<RectTransform>()->anchoredPosition(), Vector2(-500, -40)) << "at once";
    s.play(0.5f);
    EXPECT_NEAR(strip.transform().localPosition().x, -500.0f, 0.5f);
    EXPECT_NEAR(strip.transform().localPosition().y, -40.0f, 0.5f);

    // Shown again and slid on by a scene binding.
    strip.setActive(false);
    // The strip is hidden at this point. Sliding off must leave it so, while `slideOn(true)` has
    // to activate it as well as set `on`.
    slide.slideOn(false);
    EXPECT_FALSE(strip.activeSelf()) << "sliding off does not show it";
    slide.slideOn(true);
    EXPECT_TRUE(strip.activeSelf());
    EXPECT_TRUE(slide.on);
    s.play(3.0f);
    EXPECT_GT(strip.transform().localPosition().x, 150.0f);
}

TEST(UISlideOn, StartsOnWhenToldAndSlidesOffWithItsOwnSpeed) {
    InterfaceScene s;
    SceneObject& panel = s.element("Panel");
    UISlideOn& slide = panel.addComponent<UISlideOn>();
    // With `startOff` false the first frame places the panel at `onX`, 30, although `on` is still
    // false. It therefore slides away once the delay has passed.
    slide.startOff = false;
    slide.startDelay = 0.5f;
    slide.slideSpeed = 0.2f;
    slide.onX = 30;
    slide.offX = 900;
    s.frames(1);
    EXPECT_EQ(panel.transform().localPosition(), Vector3(30, 0, 0));
    // 27 frames after the first make 28, or about 0.47 s, just inside the 0.5 s delay, so the
    // panel may not have moved yet.
    s.play(0.45f);
    EXPECT_EQ(panel.transform().localPosition(), Vector3(30, 0, 0));
    s.play(1.5f);  // `on` is false: off it goes, quickly with a short smooth time
    EXPECT_NEAR(panel.transform().localPosition().x, 900.0f, 1.0f);
}

namespace {

// The front end's menu and level-select screens, as the switch sees them.
struct Screens {
    // Builds the screens with every reference filled in, so that a test using them can expect an
    // empty log. The switcher sits on the level-select object itself, next to that screen's own
    // group, and so belongs to the object it hides.
    explicit Screens(InterfaceScene& s) {
        mainMenu = &s.element("Main Menu").addComponent<CanvasGroup>();
        zarboImage = &s.element("Zarbo Image").addComponent<CanvasGroup>();
        SceneObject& levelSelect = s.element("Level Select");
        screen = &levelSelect.addComponent<CanvasGroup>();
        homeButton = &s.element("Home Button").addComponent<CanvasGroup>();
        camera = &s.e.createObject("Level Select Camera");
        camera->addComponent<Camera>();
        switcher = &levelSelect.addComponent<ScreenTransitions>();
        switcher->homeButton = homeButton;
        switcher->zarboImage = zarboImage;
        switcher->mainMenu = mainMenu;
        switcher->levelSelectCamera = camera;
    }
    CanvasGroup *mainMenu, *zarboImage, *screen, *homeButton;
    SceneObject* camera;
    ScreenTransitions* switcher;
};

}  // namespace

TEST(ScreenTransitions, SwitchesBetweenMenuAndLevelSelectAtOnce) {
    InterfaceScene s;
    Screens sc(s);

    // `alpha` is checked before a frame has run, as the call sets it at once; the screens, the
    // camera and the menu are looked at after the next frame.
    sc.switcher->initScreenInstantOn();
    EXPECT_FLOAT_EQ(sc.switcher->alpha, 1.0f);
    s.frames(1);
    EXPECT_TRUE(sc.screen->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(sc.screen->alpha(), 1.0f);
    EXPECT_TRUE(sc.homeButton->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(sc.homeButton->alpha(), 1.0f);
    EXPECT_TRUE(sc.camera->activeSelf());
    EXPECT_FLOAT_EQ(sc.mainMenu->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(sc.zarboImage->alpha(), 0.0f);

    sc.switcher->initScreenOff();
    s.frames(1);
    // Run twice, after one frame and after a further second, so that a state which later frames
    // undo would also be caught.
    auto expectOff = [&](const char* when) {
        EXPECT_FALSE(sc.screen->sceneObject().activeSelf()) << when;
        EXPECT_FLOAT_EQ(sc.screen->alpha(), 0.0f) << when;
        EXPECT_FALSE(sc.homeButton->sceneObject().activeSelf()) << when;
        EXPECT_FLOAT_EQ(sc.homeButton->alpha(), 0.0f) << when;
        EXPECT_FALSE(sc.camera->activeSelf()) << when;
        EXPECT_FLOAT_EQ(sc.mainMenu->alpha(), 1.0f) << when;
        EXPECT_FLOAT_EQ(sc.zarboImage->alpha(), 1.0f) << when;
    };
    expectOff("after the frame");
    s.play(1.0f);
    expectOff("a second later");

    // Back on (not instantly): the next frame shows it fully, as the switch
    // knows no in-between.
    sc.switcher->initScreenOn();
    // Checked before any frame: the switcher's own object was switched off, so the call has to
    // bring it back rather than leave that to a later update.
    EXPECT_TRUE(sc.screen->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(sc.screen->alpha(), 1.0f);
    s.frames(1);
    EXPECT_TRUE(sc.camera->activeSelf());
    EXPECT_TRUE(sc.homeButton->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(sc.mainMenu->alpha(), 0.0f);
    EXPECT_TRUE(s.log->entries().empty());
}

// The home button, the camera and the main menu are all left unset. The parts that are present
// must still switch both ways, and one log entry in total covers the gaps.
TEST(ScreenTransitions, OptionalPartsMayBeLeftOut) {
    InterfaceScene s;
    SceneObject& screen = s.element("Level Select");
    CanvasGroup& group = screen.addComponent<CanvasGroup>();
    ScreenTransitions& st = screen.addComponent<ScreenTransitions>();
    CanvasGroup& image = s.element("Zarbo Image").addComponent<CanvasGroup>();
    st.zarboImage = image;  // but no main menu

    st.initScreenInstantOn();
    s.frames(3);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 0.0f);
    st.initScreenOff();
    s.frames(3);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    EXPECT_EQ(s.log->count("ScreenTransitions on 'Level Select'"), 1u);
}

TEST(PlayAnimationOut, PlaysTheExitAndHidesHalfASecondLater) {
    InterfaceScene s;
    SceneObject& panel = s.element("Welcome Panel");
    auto controller = std::make_shared<AnimatorController>("Panel");
    // The second state's name must match `outAnimationName` below, as the exit is played by name.
    controller->addState("Shown").addState("Panel Out");
    Animator& animator = panel.addComponent<Animator>(controller);
    PlayAnimationOut& out = panel.addComponent<PlayAnimationOut>();
    out.outAnimationName = "Panel Out";

    s.play(2.0f);
    EXPECT_TRUE(panel.activeSelf()) << "nothing until asked";
    // Zero means that no exit is pending. `playOut` stores the clock time at which to hide, not a
    // countdown: asked at about 2.0 s, it holds about 2.5.
    EXPECT_EQ(out.timed, 0.0f);

    const float askedAt = s.now();
    out.playOut();
    EXPECT_EQ(animator.currentState(), "Panel Out");
    EXPECT_FLOAT_EQ(out.timed, askedAt + 0.5f);
    // 27 frames end 0.45 s after the request, with the panel still shown; the next 6 end at 0.55
    // s, past the deadline. Hiding also puts `timed` back to 0, without which the panel would
    // vanish again when reshown.
    s.play(0.45f);
    EXPECT_TRUE(panel.activeSelf());
    s.play(0.1f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(out.timed, 0.0f);

    // Shown again, it stays until the next exit.
    panel.setActive(true);
    s.play(1.0f);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(s.log->entries().empty());
}

TEST(FrontEndIntroFade, FadesTheCoverOutInOneSecondThenHidesIt) {
    InterfaceScene s;
    SceneObject& cover = s.element("Intro Fade");
    Image& image = cover.addComponent<Image>();
    image.setColor(Color(0.1f, 0.2f, 0.3f, 0.0f));  // the scene's colour; the fade sets the opacity
    FrontEndIntroFade& fade = cover.addComponent<FrontEndIntroFade>();

    s.frames(1);
    EXPECT_EQ(fade.im.get(), &image);
    EXPECT_FLOAT_EQ(image.color().a, 1.0f);
    float last = 1.0f;
    // The two-second limit ends the loop if the cover never hides; the check after it then fails
    // instead of the test hanging.
    while (cover.activeSelf() && s.now() < 2.0f) {
        s.frames(1);
        // The frame that hides the cover is left out of the comparison, so `last` keeps the
        // opacity of the last frame on which it was visible.
        if (!cover.activeSelf()) break;
        ASSERT_LT(image.color().a, last);
        last = image.color().a;
    }
    EXPECT_FALSE(cover.activeSelf());
    // The tolerance of a frame and a half accepts hiding on frame 61, 62 or 63, about 1.017 to
    // 1.05 s.
    EXPECT_NEAR(s.now(), 1.0f + 2.0f / 60.0f, 1.5f / 60.0f) << "hidden once a second of fading has gone";
    EXPECT_LT(last, 0.05f);
    EXPECT_FLOAT_EQ(image.color().r, 0.1f);
    EXPECT_FLOAT_EQ(image.color().g, 0.2f);
    EXPECT_FLOAT_EQ(image.color().b, 0.3f);
}

TEST(FPSCalc, ShowsZeroInTheFirstSecondThenTheFramesOfTheLastSecond) {
    struct Case {
        float framesPerSecond;
    };
    // Two frame rates show that the figure is counted from the frames and does not merely repeat a
    // fixed number.
    for (const Case c : {Case{60.0f}, Case{30.0f}}) {
        MotionScene s;
        SceneObject& label = s.e.createObject("FPS");
        Text& text = label.addComponent<Text>();
        FPSCalc& calc = label.addComponent<FPSCalc>();
        calc.fpsText = text;

        const float dt = 1.0f / c.framesPerSecond;
        // Stopping at 0.99 keeps rounding of the summed clock from adding a frame. At 60 a second
        // the last step starts near 0.983 and ends near 1.0, where the label must still read 0.
        while (s.now() < 0.99f) {
            s.frames(1, dt);
            ASSERT_EQ(text.text(), "0") << c.framesPerSecond << " fps at " << s.now();
        }
        // Another 1.5 s, 90 or 45 frames, ends near 2.5 s, so a full second has been counted by
        // then. One frame either way is allowed for where that second begins and ends.
        s.frames(static_cast<int>(c.framesPerSecond * 1.5f), dt);
        EXPECT_NEAR(std::stoi(text.text()), c.framesPerSecond, 1.0f) << c.framesPerSecond << " fps";
        EXPECT_EQ(text.text(), std::to_string(calc.sfps));
    }
}

// Each object lacks something its component works with: a text, an image, an animator, canvas
// groups or a layout rectangle. The calls are repeated and many frames run, so a component that
// logged on every use would exceed the one entry allowed.
TEST(InterfaceMotion, MissingReferencesAreLoggedOnceAndTheRestRuns) {
    InterfaceScene s;
    FPSCalc& calc = s.element("FPS").addComponent<FPSCalc>();
    SceneObject& cover = s.element("Cover");
    cover.addComponent<FrontEndIntroFade>();
    SceneObject& panel = s.element("Panel");
    PlayAnimationOut& out = panel.addComponent<PlayAnimationOut>();
    SceneObject& bare = s.e.createObject("Bare Screen");
    ScreenTransitions& st = bare.addComponent<ScreenTransitions>();
    SceneObject& loose = s.e.createObject("Loose Strip");  // not even a layout rectangle
    UISlideOn& slide = loose.addComponent<UISlideOn>();
    slide.offX = 12;
    slide.offY = 34;

    // Both calls come before the first frame, so they must also work on components that have not
    // yet been updated.
    out.playOut();
    st.initScreenOn();
    // Two seconds outlast both the cover's one-second fade and the panel's half-second exit, so
    // both are hidden before the second round of calls.
    s.play(2.0f);
    slide.turnOff();
    slide.turnOff();
    out.playOut();
    st.initScreenOff();
    s.play(1.0f);

    EXPECT_GT(calc.sfps, 50);
    EXPECT_FALSE(cover.activeSelf()) << "the cover still goes";
    EXPECT_FALSE(panel.activeSelf()) << "the panel still hides";
    EXPECT_FALSE(bare.activeSelf());
    // With no layout rectangle to move, the strip still ends at its off position through the plain
    // transform.
    EXPECT_EQ(loose.transform().localPosition(), Vector3(12, 34, 0));
    for (const char* who : {"FPSCalc on 'FPS'", "FrontEndIntroFade on 'Cover'", "PlayAnimationOut on 'Panel'",
                            "ScreenTransitions on 'Bare Screen'", "UISlideOn on 'Loose Strip'"})
        EXPECT_EQ(s.log->count(who), 1u) << who;
}
