// The sea, the ships, the wheels and turbines, and the doors that hide dogs,
// played through the frame loop; and the pause freezing every kind of motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Ui.h"
#include "motion/HingeControl.h"
#include "motion/InterfaceMotion.h"
#include "motion/SceneryMotion.h"
#include "tests/motion/MotionScene.h"

using namespace engine;
using namespace Quillon;
using motiontest::MotionScene;

namespace {

float signedAngle(float degrees) { return Mathf::deltaAngle(0.0f, degrees); }

}  // namespace

TEST(SeaWaves, CirclesTheFixedPointEvery7Point2SecondsWithTheBobAhead) {
    MotionScene s;
    SceneObject& sea = s.e.createObject("Sea");
    sea.transform().setPosition({10, 20, 30});  // wherever the scene left it
    sea.addComponent<SeaWaves>();

    s.frames(1);
    // The first frame places it at angle 0 of the circle, the bob 50 degrees on.
    const Vector3 first = sea.transform().position();
    EXPECT_NEAR(first.x, -480.0f, 1e-3f);
    EXPECT_NEAR(first.z, -539.6f, 1e-3f);
    EXPECT_NEAR(first.y, std::cos(50.0f * Mathf::Deg2Rad) * 0.4f - 2.3f, 1e-4f);

    float lowest = first.y, highest = first.y;
    for (int frame = 2; frame <= 432; ++frame) {
        s.frames(1);
        const Vector3 p = sea.transform().position();
        EXPECT_NEAR(std::hypot(p.x + 480.0f, p.z + 540.0f), 0.4f, 1e-3f) << "frame " << frame;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        if (frame == 217) {  // half a cycle: the far side of the circle
            EXPECT_NEAR(p.x, -480.0f, 1e-3f);
            EXPECT_NEAR(p.z, -540.4f, 1e-3f);
        }
    }
    EXPECT_NEAR(lowest, -2.7f, 1e-3f);
    EXPECT_NEAR(highest, -1.9f, 1e-3f);

    s.frames(1);  // 7.2 seconds after the first frame: back where it began
    const Vector3 again = sea.transform().position();
    EXPECT_NEAR(again.x, first.x, 1e-3f);
    EXPECT_NEAR(again.y, first.y, 1e-3f);
    EXPECT_NEAR(again.z, first.z, 1e-3f);
}

TEST(ShipRock, RocksWithinItsAmountAndKeepsItsHeading) {
    MotionScene s;
    SceneObject& ship = s.e.createObject("Ship");
    ship.transform().setEulerAngles({0, 75, 0});
    ShipRock& rock = ship.addComponent<ShipRock>();
    rock.rockAmount = 3.0f;  // as a scene may set it
    ShipRock& other = s.e.createObject("Other Ship").addComponent<ShipRock>();

    s.frames(1);
    for (const ShipRock* r : {&rock, &other}) {
        EXPECT_GE(r->prot, 0.0f);
        EXPECT_LE(r->prot, 360.0f + 2.0f);  // one frame of rocking on
        EXPECT_GE(r->prot2, 0.0f);
        EXPECT_LE(r->prot2, 360.0f + 2.0f);
    }
    EXPECT_NE(rock.prot, other.prot) << "ships should not rock in step";

    float widestX = 0, widestZ = 0;
    for (int frame = 0; frame < 216; ++frame) {  // one 3.6-second cycle
        s.frames(1);
        const Vector3 a = ship.transform().eulerAngles();
        const float x = signedAngle(a.x), z = signedAngle(a.z);
        ASSERT_LE(std::fabs(x), 3.0f + 1e-3f) << "frame " << frame;
        ASSERT_LE(std::fabs(z), 3.0f + 1e-3f) << "frame " << frame;
        EXPECT_NEAR(signedAngle(a.y), 75.0f, 1e-2f) << "frame " << frame;
        widestX = std::max(widestX, std::fabs(x));
        widestZ = std::max(widestZ, std::fabs(z));
    }
    EXPECT_GT(widestX, 2.95f);
    EXPECT_GT(widestZ, 2.95f);

    // Reading the heading back each frame must not let it wander over a
    // long session (rounding moves it by hundredths of a degree).
    s.play(600.0f);
    EXPECT_NEAR(signedAngle(ship.transform().eulerAngles().y), 75.0f, 0.1f);
}

TEST(Wheels, EachKindTurnsAboutItsOwnAxisAtItsPace) {
    struct Case {
        const char* kind;
        std::function<void(SceneObject&)> add;
        Vector3 ownAxis;
        float degreesPerSecond;
    };
    const std::vector<Case> cases = {
        {"TractorWheel", [](SceneObject& o) { o.addComponent<TractorWheel>(); }, axes::right, 200.0f},
        {"TrainWheel", [](SceneObject& o) { o.addComponent<TrainWheel>(); }, axes::right, 400.0f},
        {"VehicleWheelRotate", [](SceneObject& o) { o.addComponent<VehicleWheelRotate>(); }, axes::right, 400.0f},
        {"WindTurbineRotate", [](SceneObject& o) { o.addComponent<WindTurbineRotate>(); }, axes::forward, 100.0f},
    };
    for (const Case& c : cases) {
        MotionScene s;
        // A wheel on a body that is turned, itself mounted at an angle, so
        // that its own axis is neither the body's nor the world's.
        SceneObject& body = s.e.createObject("Body");
        body.transform().setEulerAngles({0, 40, 0});
        SceneObject& wheel = s.e.createObject("Wheel", &body.transform());
        wheel.transform().setLocalEulerAngles({0, 90, 30});
        const Quaternion mounted = wheel.transform().localRotation();
        c.add(wheel);

        s.play(0.3f);
        const Quaternion expected = mounted * rotation::angleAxis(c.degreesPerSecond * 0.3f, c.ownAxis);
        EXPECT_LT(rotation::angle(wheel.transform().localRotation(), expected), 0.05f) << c.kind;
        EXPECT_NEAR(glm::length(wheel.transform().localPosition()), 0.0f, 1e-6f) << c.kind;
    }
}

namespace {

// A door with its animator and its two sounds.
struct Door {
    explicit Door(MotionScene& s, bool withSounds = true) {
        auto controller = std::make_shared<AnimatorController>("Barn Door");
        controller->addState("Shut").addState("Barn Door Open").addState("Barn Door Close");
        SceneObject& o = s.e.createObject("Barn Door");
        animator = &o.addComponent<Animator>(controller);
        hinge = &o.addComponent<HingeControl>();
        hinge->doorToOpenAnimationName = "Barn Door Open";
        hinge->doorToCloseAnimationName = "Barn Door Close";
        if (withSounds) {
            openSound = &o.addComponent<AudioSource>();
            openSound->setClip(AudioClip::silent("creak open", 0.5f));
            closeSound = &o.addComponent<AudioSource>();
            closeSound->setClip(AudioClip::silent("creak shut", 0.5f));
            hinge->openDoorSound = openSound;
            hinge->closeDoorSound = closeSound;
        }
    }
    Animator* animator = nullptr;
    HingeControl* hinge = nullptr;
    AudioSource* openSound = nullptr;
    AudioSource* closeSound = nullptr;
};

}  // namespace

TEST(HingeControl, OpensClosesAndOpensAgainRememberingItWasOpened) {
    MotionScene s;
    Door d(s);
    s.frames(1);
    ASSERT_EQ(d.hinge->doorToOpen.get(), d.animator) << "the door takes its own animator when it starts";
    EXPECT_FALSE(d.hinge->open);
    EXPECT_FALSE(d.hinge->doorIsOpen);

    d.hinge->openDoor();
    EXPECT_EQ(d.animator->currentState(), "Barn Door Open");
    EXPECT_TRUE(d.hinge->open);
    EXPECT_TRUE(d.hinge->doorIsOpen);
    EXPECT_TRUE(d.openSound->isPlaying());
    EXPECT_FALSE(d.closeSound->isPlaying());
    s.play(1.0f);
    EXPECT_FALSE(d.openSound->isPlaying());

    d.hinge->openCloseDoor();  // open, so it closes
    EXPECT_EQ(d.animator->currentState(), "Barn Door Close");
    EXPECT_FALSE(d.hinge->doorIsOpen);
    EXPECT_TRUE(d.hinge->open) << "opened once stays opened";
    EXPECT_TRUE(d.closeSound->isPlaying());
    s.play(1.0f);

    d.hinge->openCloseDoor();  // closed, so it opens
    EXPECT_EQ(d.animator->currentState(), "Barn Door Open");
    EXPECT_TRUE(d.hinge->doorIsOpen);
    EXPECT_TRUE(d.openSound->isPlaying());
    s.play(0.25f);

    // Opening an open door plays the open state and its sound again.
    d.hinge->openDoor();
    EXPECT_EQ(d.animator->currentState(), "Barn Door Open");
    EXPECT_TRUE(d.hinge->open);
    EXPECT_TRUE(d.hinge->doorIsOpen);
    EXPECT_LT(d.openSound->time(), 0.01f) << "the creak starts over";

    d.hinge->closeDoor();
    EXPECT_FALSE(d.hinge->doorIsOpen);
    EXPECT_TRUE(d.hinge->open);
    EXPECT_TRUE(s.log->entries().empty());
}

TEST(HingeControl, WithoutSoundsOrAnimatorTheDoorStillKeepsItsState) {
    MotionScene s;
    Door silent(s, false);
    s.frames(1);
    silent.hinge->openCloseDoor();
    EXPECT_TRUE(silent.hinge->doorIsOpen);
    EXPECT_EQ(silent.animator->currentState(), "Barn Door Open");
    EXPECT_TRUE(s.log->entries().empty()) << "sounds are optional";

    // A door worked before it ever started finds its animator by itself.
    MotionScene early;
    Door unstarted(early);
    unstarted.hinge->openDoor();
    EXPECT_EQ(unstarted.animator->currentState(), "Barn Door Open");

    HingeControl& bare = s.e.createObject("Hatch").addComponent<HingeControl>();
    s.frames(1);
    bare.openDoor();
    bare.closeDoor();
    bare.openCloseDoor();
    EXPECT_TRUE(bare.open);
    EXPECT_TRUE(bare.doorIsOpen);
    EXPECT_EQ(s.log->count("HingeControl on 'Hatch'"), 1u);
}

TEST(Pause, TimeScaleZeroHoldsEveryMotion) {
    MotionScene s;
    Transform& sea = s.e.createObject("Sea").transform();
    sea.sceneObject().addComponent<SeaWaves>();
    Transform& ship = s.e.createObject("Ship").transform();
    ship.sceneObject().addComponent<ShipRock>();
    Transform& wheel = s.e.createObject("Wheel").transform();
    wheel.sceneObject().addComponent<TractorWheel>();
    Transform& rotor = s.e.createObject("Rotor").transform();
    rotor.sceneObject().addComponent<WindTurbineRotate>();

    SceneObject& canvas = s.e.createObject("HUD");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    SceneObject& glassButton = s.e.createObject("Glass Button", &canvas.transform());
    glassButton.addComponent<RectTransform>();
    glassButton.addComponent<PulseButton>().pulsing = true;
    SceneObject& strip = s.e.createObject("Objects Strip", &canvas.transform());
    strip.addComponent<RectTransform>();
    UISlideOn& slide = strip.addComponent<UISlideOn>();
    slide.offX = -400;
    slide.on = true;
    SceneObject& cover = s.e.createObject("Cover", &canvas.transform());
    cover.addComponent<Image>();
    FrontEndIntroFade& fade = cover.addComponent<FrontEndIntroFade>();

    s.play(0.2f);  // glass mid-swell, cover mid-fade
    slide.startDelay = 0;  // and the strip mid-slide
    s.play(0.2f);

    struct Pose {
        Vector3 sea, strip, glassScale;
        Quaternion ship, wheel, rotor;
        float coverAlpha;
    };
    auto pose = [&] {
        return Pose{sea.position(),          strip.transform().localPosition(), glassButton.transform().localScale(),
                    ship.rotation(),         wheel.rotation(),                  rotor.rotation(),
                    fade.alpha};
    };
    // Each mover poses from its phase and then advances the phase, so the
    // first paused frame still shows the step of the last running one.
    s.e.time().setTimeScale(0.0f);
    s.frames(1);
    const Pose before = pose();
    ASSERT_GT(before.glassScale.x, 1.01f);
    ASSERT_GT(before.strip.x, -400.0f);
    ASSERT_LT(before.coverAlpha, 1.0f);

    s.play(1.0f);
    const Pose held = pose();
    EXPECT_EQ(held.sea, before.sea);
    EXPECT_EQ(held.strip, before.strip);
    EXPECT_EQ(held.glassScale, before.glassScale);
    // The ship re-reads its heading each frame; only rounding may move it.
    EXPECT_LT(rotation::angle(held.ship, before.ship), 1e-3f);
    EXPECT_EQ(held.wheel, before.wheel);
    EXPECT_EQ(held.rotor, before.rotor);
    EXPECT_EQ(held.coverAlpha, before.coverAlpha);
    EXPECT_TRUE(cover.activeSelf());

    s.e.time().setTimeScale(1.0f);
    s.play(0.1f);
    const Pose after = pose();
    EXPECT_NE(after.sea, before.sea);
    EXPECT_NE(after.strip, before.strip);
    EXPECT_NE(after.wheel, before.wheel);
}
