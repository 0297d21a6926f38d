// People, vehicles and dogs on their paths, played through the frame loop:
// walking at their speed, turning to the next point, looping or stopping,
// the dogs' idle actions and ears, cheering at the level end, the level's
// pauses, the ground, the pause panel, and scenes that lack a reference.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/SceneNames.h"
#include "motion/DogAnimation.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/HingeControl.h"
#include "motion/WaypointLine.h"
#include "tests/motion/MotionScene.h"

using namespace engine;
using namespace Quillon;
using motiontest::kFrame;
using motiontest::MotionScene;

namespace {

// Stands in for the level controller on "Control".
class FakeLevel : public Behaviour, public WalkerLevelGate {
public:
    // With every flag left false nothing holds a walker. The lap test relies on this when it adds
    // a level and sets none of them.
    bool noMove = false, hint = false, intro = false, title = false, titleOn = false, tapToPlay = false;
    bool cameraDoesNotMove() const override { return noMove; }
    bool hintRunning() const override { return hint; }
    bool levelIntroShowing() const override { return intro; }
    bool hasTitle() const override { return title; }
    bool titleShowing() const override { return titleOn; }
    bool tapToPlayShowing() const override { return tapToPlay; }
};

// The attack flag starts true and the attack type at 3 so that a test can see the control clear
// them to false and 0. With defaults of false and 0 those checks would pass even if the control
// did nothing.
AnimatorControllerPtr dogRig() {
    auto c = std::make_shared<AnimatorController>("dog");
    c->addState("Idle")
        .addInteger(dogAnimation::kActionType)
        .addBool(dogAnimation::kAttackReady, true)
        .addInteger(dogAnimation::kAttackType, 3)
        .addFloat(dogAnimation::kMovement);
    return c;
}

// The raw angle about y. A quarter turn to the left may read as 270 rather than -90, so tests
// whose heading can cross zero compare it through Mathf::deltaAngle or angleBetween.
float heading(const SceneObject& o) { return o.transform().eulerAngles().y; }

// The heading (degrees about y) from `from` towards `to`.
float bearing(Vector3 from, Vector3 to) { return std::atan2(to.x - from.x, to.z - from.z) * Mathf::Rad2Deg; }

// Goes the short way round the circle: 359 and 1 are 2 degrees apart, not 358.
float angleBetween(float a, float b) { return std::fabs(Mathf::deltaAngle(a, b)); }

// Shortest distance from `p` to the segment a-b, on the ground plane.
float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    // Heights are dropped first, so only the distance over the ground counts.
    p.y = a.y = b.y = 0;
    const Vector3 ab = b - a;
    // The share of the way along a-b at which the point nearest to p lies, held to 0..1 so that it
    // cannot leave the segment. For p (10, 0, 3) and a side from (0, 0, 0) to (40, 0, 0) it is 400
    // / 1600 = 0.25, the nearest point is (10, 0, 0) and the distance is 3. The two ends must
    // differ, or the division is by zero.
    const float t = Mathf::clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::distance(p, a + ab * t);
}

// Adds the pieces these tests share to MotionScene. Tests and table rows each build a fresh one,
// so objects and log counts start from nothing and a count of 1 means one line in that row or
// test.
struct Scene : MotionScene {
    // The pose is set before the control is added, so whatever the control reads from its
    // transform is already the intended start. Tests then set fields such as speed and waypoints
    // before the first frame runs.
    SceneObject& walker(const std::string& name, Vector3 at, float yaw = 0.0f) {
        SceneObject& o = e.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, yaw, 0});
        o.addComponent<FollowWaypointsControl>();
        return o;
    }
    // Returns the line itself so that a test can hand it to a follower, and can later empty its
    // points or destroy its object while a walker is using it.
    WaypointLine& path(std::vector<Vector3> points) {
        WaypointLine& line = e.createObject("Path").addComponent<WaypointLine>();
        line.points = std::move(points);
        return line;
    }
    // No test assigns the result to a follower. The control has to find the level by itself, which
    // the pause test checks through its control field.
    FakeLevel& level() { return e.createObject(names::kLevelControlName).addComponent<FakeLevel>(); }
    // The tag is what makes this the main camera. Tests that leave this call out are the ones that
    // expect the log lines about a missing main camera.
    Camera& camera(Vector3 at) {
        SceneObject& o = e.createObject("Main Camera");
        o.setTag(Camera::kMainCameraTag);
        o.transform().setPosition(at);
        return o.addComponent<Camera>();
    }
};

// Only for objects made by walker(), which carry the component; the result of getComponent is
// dereferenced without a check.
FollowWaypointsControl& follower(SceneObject& o) { return *o.getComponent<FollowWaypointsControl>(); }

}  // namespace

// ---- Walkers and vehicles on their paths ----

class WalkerFrameRate : public ::testing::TestWithParam<int> {};

// Drives one car for 25 seconds and checks each frame's step length, its distance from the loop,
// its heading in the middle of each side and the order of its targets. The limits are the same at
// both frame rates, so the path may not depend on the length of a frame.
TEST_P(WalkerFrameRate, WalksTheLoopAtItsSpeedTurningAtEachPointAndStartsOver) {
    const float dt = 1.0f / static_cast<float>(GetParam());
    Scene s;
    s.level();
    // The car starts on the last point, so its first target lies straight ahead and it goes round
    // north, east, south, west. Each side is 40 long.
    const std::vector<Vector3> square{{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    SceneObject& car = s.walker("Car", {0, 0, 0});
    FollowWaypointsControl& f = follower(car);
    f.speed = 8.0f;
    f.waypoints = s.path(square);

    // One frame runs before anything is recorded, so the first target is settled and `last` holds
    // a position from which the next step is a full one.
    s.frames(1, dt);
    std::vector<int> targets{f.nextWaypoint};
    float travelled = 0.0f, furthestOff = 0.0f;
    int headingChecks = 0;
    Vector3 last = car.transform().position();
    // The cast drops any fraction, so rounding in the division can cost one frame. That is at most
    // 0.4 units at 20 frames a second, within the 0.5 allowed for the distance travelled.
    const int frames = static_cast<int>(25.0f / dt);  // 200 units: more than one lap of 160
    for (int i = 0; i < frames; ++i) {
        s.frames(1, dt);
        const Vector3 p = car.transform().position();
        EXPECT_NEAR(glm::distance(p, last), 8.0f * dt, 1e-3f) << "frame " << i;
        travelled += glm::distance(p, last);
        last = p;
        // Starts beyond any real distance so that the first side replaces it. The index wraps with
        // the modulo so that the side from the last point back to the first is measured too.
        float off = 1e9f;
        for (std::size_t k = 0; k < square.size(); ++k)
            off = std::min(off, distanceToSegment(p, square[k], square[(k + 1) % square.size()]));
        furthestOff = std::max(furthestOff, off);
        // Only changes are kept, which turns hundreds of frames into the short list of targets
        // compared at the end.
        if (f.nextWaypoint != targets.back()) targets.push_back(f.nextWaypoint);
        // Halfway along each side it heads straight for the side's end.
        for (std::size_t k = 0; k < square.size(); ++k) {
            // Within 3 units of the middle, the car is at least some 17 from either corner. The
            // turn has died out there, so a tight limit of 3 degrees is fair; near a corner it
            // would fail.
            const Vector3 a = square[k], b = square[(k + 1) % square.size()];
            if (glm::distance(p, (a + b) * 0.5f) < 3.0f) {
                EXPECT_LT(angleBetween(heading(car), bearing(p, b)), 3.0f) << "side " << k;
                ++headingChecks;
            }
        }
    }
    EXPECT_NEAR(travelled, 200.0f, 0.5f);
    // Cuts each corner a little, never wanders off the loop.
    EXPECT_LT(furthestOff, 4.0f);
    // Guards against a car that never comes near the middle of a side, for which the heading check
    // above would not run at all.
    EXPECT_GE(headingChecks, 4);
    // 200 units is five sides of 40, so the target moves on five times from 0 and wraps to 0 after
    // 3.
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_FALSE(f.stopWalking);
}

// Steps of about 0.017 and 0.05 seconds, three times apart, put through the same checks.
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, WalkerFrameRate, ::testing::Values(60, 20));

TEST(FollowWaypoints, TurnsTheShorterWayOnAHalfSecondSpring) {
    Scene s;
    // Facing north, the target due west: a quarter turn to the left.
    SceneObject& man = s.walker("Man", {0, 0, 0});
    // The speed set next is tiny but not zero. A walker with no speed does not turn at all, while
    // at 0.01 it drifts only 0.035 units in the 3.5 seconds here, so the bearing to a point 1000
    // away stays at -90.
    FollowWaypointsControl& f = follower(man);
    f.speed = 0.01f;
    f.waypoints = s.path({{-1000, 0, 0}});
    s.play(0.5f);
    const float halfSecond = Mathf::deltaAngle(0.0f, heading(man));
    // A critically damped spring is some 59 percent of the way after one
    // smoothing time; turning left reads as negative.
    EXPECT_LT(halfSecond, -45.0f);
    // 59 percent of 90 degrees is about 53, in the middle of the band from 45 to 65. A turn
    // without smoothing would already be at 90, and a turn the long way would read as positive.
    EXPECT_GT(halfSecond, -65.0f);
    s.play(3.0f);
    // By now 3.5 seconds have passed, seven smoothing times, so what remains of the turn is far
    // below half a degree.
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, heading(man)), -90.0f, 0.5f);
    EXPECT_NEAR(f.rot.y, -90.0f, 0.5f);  // carried on past 0 rather than wrapping the long way
}

// The rows show that stopping depends on the flag and not on the number of points: one point stops
// with it and keeps the walker moving without it.
TEST(FollowWaypoints, StopsAtTheLastPointOnlyWhenTold) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool stopAtEnd;
        bool stops;
        int finalTarget;
    };
    const std::vector<Case> cases{
        {"two points, stopping", {{0, 0, 10}, {0, 0, 30}}, true, true, 1},
        {"one point, stopping", {{0, 0, 20}}, true, true, 0},
        {"one point, looping", {{0, 0, 20}}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        SceneObject& man = s.walker("Man", {0, 0, 0});
        FollowWaypointsControl& f = follower(man);
        f.speed = 4.0f;
        f.stopAtEndOfPath = c.stopAtEnd;
        f.waypoints = s.path(c.points);
        std::vector<int> targets;
        // Twelve seconds at speed 4 is 48 units, more than the 30 to the furthest point, so each
        // stopping row has time to reach its end and stand there.
        for (int i = 0; i < 60 * 12; ++i) {
            s.frames(1);
            if (targets.empty() || targets.back() != f.nextWaypoint) targets.push_back(f.nextWaypoint);
        }
        EXPECT_EQ(f.stopWalking, c.stops);
        EXPECT_EQ(f.nextWaypoint, c.finalTarget);
        EXPECT_EQ(targets.back(), c.finalTarget);
        const Vector3 end = c.points.back();
        const Vector3 here = man.transform().position();
        // The walker moves 4/60 of a unit a frame, so the frame that brings it inside 3.5 can
        // carry it up to one such step further. That step is the tolerance.
        if (c.stops) {
            // Halted as soon as it came within 3.5 of the last point.
            EXPECT_NEAR(glm::distance(here, end), 3.5f, 4.0f / 60.0f + 1e-3f);
            s.play(2.0f);
            EXPECT_EQ(man.transform().position(), here);
        } else {
            // The single point stays the target: the walker keeps coming back round it.
            EXPECT_EQ(targets, (std::vector<int>{0}));
            EXPECT_LT(glm::distance(here, end), 12.0f);
            s.play(1.0f);
            EXPECT_NE(man.transform().position(), here);
        }
    }
}

// With no waypoints set, the target is the origin taken at the walker's own height. The `follow`
// object points at it at once, while the walker's body turns towards it over time.
TEST(FollowWaypoints, WithoutAPathHeadsForTheWorldOriginAtItsStartHeight) {
    Scene s;
    SceneObject& man = s.walker("Man", {30, 2, 0});  // facing north, the origin due west
    FollowWaypointsControl& f = follower(man);
    f.speed = 3.0f;
    s.frames(1);
    EXPECT_LT(angleBetween(f.follow->transform().eulerAngles().y, 270.0f), 0.5f);
    // Aiming at the real origin from 30 away and 2 up would tip this angle by almost 4 degrees.
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, f.follow->transform().eulerAngles().x), 0.0f, 1e-2f);  // level
    s.play(4.0f);
    const Vector3 here = man.transform().position();
    EXPECT_LT(angleBetween(heading(man), bearing(here, {0, 2, 0})), 2.0f);
    // Four seconds at speed 3 cover at most 12 units, and the first part goes on turning from
    // north to west. Half of that, 6 units, is asked for.
    EXPECT_LT(here.x, 30.0f - 3.0f * 2.0f);
    EXPECT_EQ(f.nextWaypoint, 0);
}

TEST(FollowWaypoints, APathThatLosesItsPointsOrItsTargetCarriesOn) {
    Scene s;
    SceneObject& man = s.walker("Man", {0, 0, 0});
    FollowWaypointsControl& f = follower(man);
    WaypointLine& line = s.path({{0, 0, 50}, {0, 0, 100}});
    f.waypoints = line;
    // An index that is off the path is set back to 0 with a single log line, and the walk goes on.
    // One second covers too little of the 50 units to the first point for the index to move on
    // again.
    f.nextWaypoint = 7;  // past the end of the path
    s.play(1.0f);
    EXPECT_EQ(f.nextWaypoint, 0);
    EXPECT_EQ(s.log->count("target point 7 is not on its 2-point path"), 1u);
    // An empty line counts as no path, and so does one that is gone: the
    // walker heads for the world origin, always at its speed.
    for (int round = 0; round < 2; ++round) {
        // Round 0 empties the line and round 1 destroys its object. After that `line` refers to
        // something gone and must not be used.
        if (round == 0) line.points.clear();
        else s.e.destroy(line.sceneObject());
        for (int i = 0; i < 60; ++i) {
            const Vector3 before = man.transform().position();
            s.frames(1);
            // No speed is set in this test, so the 5 is the control's default. Checking every
            // frame shows that losing the path costs not even one step.
            ASSERT_NEAR(glm::distance(man.transform().position(), before), 5.0f * kFrame, 1e-3f);
        }
        EXPECT_EQ(f.nextWaypoint, 0);
    }
}

// ---- People and dogs: their animation ----

TEST(FollowWaypoints, PeopleAnimateWithTheirSpeed) {
    struct Case {
        float speed;
        bool running;
        float animation;
    };
    // The factor is 0.63 for walking and 0.23 for running. Speed 5 gives 3.15 or 1.15, and speed 2
    // gives 1.26, which shows that the pace scales with the speed.
    for (const Case& c : {Case{5, false, 5 * 0.63f}, Case{5, true, 5 * 0.23f}, Case{2, false, 2 * 0.63f}}) {
        Scene s;
        SceneObject& man = s.walker("Man", {0, 0, 0});
        Animator& a = man.addComponent<Animator>();
        FollowWaypointsControl& f = follower(man);
        f.isHumanoid = true;
        f.speed = c.speed;
        f.isRunning = c.running;
        s.frames(1);
        EXPECT_FLOAT_EQ(a.speed(), c.animation) << c.speed << (c.running ? " running" : " walking");
        // The test never assigns `ani`; the control has to pick up the animator on its own object.
        EXPECT_EQ(f.ani.get(), &a);
    }
}

TEST(FollowWaypoints, APersonStandingStillIdlesAtARandomPaceAndStays) {
    // Both start outside the range from 0.498 to 0.83, so the first seed replaces them. The seeds
    // are fixed numbers, which keeps the outcome the same from run to run.
    float slowest = 1, fastest = 0;
    for (int seed = 0; seed < 40; ++seed) {
        Scene s;
        s.e.random().seed(static_cast<std::uint64_t>(seed));
        SceneObject& man = s.walker("Man", {3, 0, 4}, 30.0f);
        Animator& a = man.addComponent<Animator>();
        FollowWaypointsControl& f = follower(man);
        f.isHumanoid = true;
        f.speed = 0;
        // There is a path to turn to and walk along, so staying put and keeping the heading must
        // come from the zero speed.
        f.waypoints = s.path({{50, 0, 50}});
        s.play(1.0f);
        slowest = std::min(slowest, a.speed());
        fastest = std::max(fastest, a.speed());
        EXPECT_EQ(man.transform().position(), Vector3(3, 0, 4));
        EXPECT_NEAR(heading(man), 30.0f, 1e-3f);  // no speed, no turning
    }
    EXPECT_GE(slowest, 0.498f - 1e-5f);
    EXPECT_LE(fastest, 0.83f + 1e-5f);
    // These two limits ask for draws near both ends of the range. A constant pace would pass the
    // two checks before them but not these.
    EXPECT_LT(slowest, 0.55f);
    EXPECT_GT(fastest, 0.78f);
}

TEST(FollowWaypoints, AMovingDogRunsOnTheSpotTurningAlongItsPathWithOneActionAllLevel) {
    Scene s;
    SceneObject& dog = s.walker("Dog", {5, 1, 5});
    Animator& a = dog.addComponent<Animator>(dogRig());
    FollowWaypointsControl& f = follower(dog);
    f.isDog = true;
    f.speed = 3.0f;
    f.waypoints = s.path({{105, 1, 5}});  // due east
    s.frames(1);
    EXPECT_FLOAT_EQ(a.speed(), 6.0f);
    EXPECT_FLOAT_EQ(a.getFloat(dogAnimation::kMovement), 3.0f);
    // The rig starts these two at true and 3, so the values here show that the control wrote them.
    EXPECT_FALSE(a.getBool(dogAnimation::kAttackReady));
    EXPECT_EQ(a.getInteger(dogAnimation::kAttackType), 0);
    // Five minutes is far beyond the waits of a few seconds that make a still dog change its
    // action, so a moving dog that wrongly used that timer would be caught.
    for (int second = 0; second < 300; ++second) {
        s.play(1.0f);
        ASSERT_EQ(a.getInteger(dogAnimation::kActionType), 1) << "after " << second << " s";
    }
    EXPECT_EQ(dog.transform().position(), Vector3(5, 1, 5));  // the animation moves it, not this
    EXPECT_NEAR(heading(dog), 90.0f, 0.5f);
}

TEST(FollowWaypoints, AStillDogAlternatesItsTwoIdleActionsUntilFound) {
    Scene s;
    SceneObject& dog = s.walker("Dog", {0, 0, 0});
    Animator& a = dog.addComponent<Animator>(dogRig());
    FollowWaypointsControl& f = follower(dog);
    f.isDog = true;
    f.speed = 0;
    f.dogAnimation1 = 4;
    f.dogAnimation2 = 7;
    s.frames(1);
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
    EXPECT_EQ(a.getInteger(dogAnimation::kActionType), 1);
    const float started = s.now();
    // `nextDogAnimation` is a point in time on the same clock as `now()`, not a length. `started`
    // is read after the frame that drew it, so the lower limit gives way by one frame.
    EXPECT_GE(f.nextDogAnimation - started, 3.0f - kFrame);
    EXPECT_LE(f.nextDogAnimation - started, 8.0f);

    // Record when the action code changes over a minute.
    struct Change {
        float at;
        int code;
    };
    // The code is read once after each frame, so a change is timed to the nearest frame. The
    // limits below allow two frames for this.
    std::vector<Change> changes;
    int code = 1;
    for (int i = 0; i < 60 * 60; ++i) {
        s.frames(1);
        if (a.getInteger(dogAnimation::kActionType) != code) {
            code = a.getInteger(dogAnimation::kActionType);
            changes.push_back({s.now(), code});
        }
    }
    // Even with the longest waits, changes fall at 8, 18, 20, 30, 32, 42, 44, 54 and 56 seconds
    // after the start, so a minute holds more than six.
    ASSERT_GE(changes.size(), 6u);
    // First the first action, 3 to 8 seconds in; then the second for 2
    // seconds after each 5 to 10 seconds of the first.
    EXPECT_EQ(changes[0].code, 4);
    EXPECT_GE(changes[0].at - started, 3.0f);
    EXPECT_LE(changes[0].at - started, 8.0f + 2 * kFrame);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        // This is how long the action before change i ran, not the new one. A change to 7
        // therefore ends a stretch of 4, which lasts 5 to 10 seconds, and a change to 4 ends the 2
        // seconds of 7.
        const float lasted = changes[i].at - changes[i - 1].at;
        EXPECT_EQ(changes[i].code, i % 2 == 1 ? 7 : 4);
        if (changes[i].code == 7) {
            EXPECT_GE(lasted, 5.0f);
            EXPECT_LE(lasted, 10.0f + 2 * kFrame);
        } else {
            EXPECT_NEAR(lasted, 2.0f, 2 * kFrame);
        }
    }

    // Found: the level's objects to find take over; the idle actions stop.
    f.objectFound = true;
    // Whichever action is showing at this moment has to stay. The 30 seconds that follow are
    // longer than either stretch could last.
    const int foundWith = a.getInteger(dogAnimation::kActionType);
    s.play(30.0f);
    EXPECT_EQ(a.getInteger(dogAnimation::kActionType), foundWith);
    EXPECT_EQ(dog.transform().position(), Vector3(0, 0, 0));
}

TEST(FollowWaypoints, ADogBehindADoorShowsItsBodyOnlyWhenItsDoorOpens) {
    Scene s;
    SceneObject& door = s.e.createObject("Door");
    HingeControl& hinge = door.addComponent<HingeControl>();
    SceneObject& dog = s.walker("Dog", {0, 0, 0});
    SceneObject& body = s.e.createObject("Body", &dog.transform());
    FollowWaypointsControl& f = follower(dog);
    f.isDog = true;
    f.dogMesh = body;
    f.hiddenBehindDoor = hinge;
    dog.addComponent<Animator>(dogRig());
    s.frames(2);
    EXPECT_FALSE(body.activeSelf());
    // The test makes this call in place of the opening door; the hinge itself never moves here.
    f.resetPosition();
    EXPECT_TRUE(body.activeSelf());

    // A dog in the open keeps its body whatever happens.
    SceneObject& open = s.walker("Open Dog", {9, 0, 0});
    SceneObject& openBody = s.e.createObject("Body", &open.transform());
    follower(open).isDog = true;
    follower(open).dogMesh = openBody;
    s.frames(2);
    EXPECT_TRUE(openBody.activeSelf());
    // Hidden by hand so that the call to resetPosition has something to change. For a dog without
    // a door it must leave the body as it finds it.
    openBody.setActive(false);
    follower(open).resetPosition();
    EXPECT_FALSE(openBody.activeSelf());
}

// ---- The level's pauses ----

TEST(FollowWaypoints, TheLevelHoldsItsWalkersWhileTheTitleAHintOrTheIntroShows) {
    struct Case {
        const char* name;
        bool noMove, hint, intro, title, titleOn, tapToPlay;
        bool walkerMoves, cameraVehicleMoves, dogIdles;
    };
    // The columns follow the struct: six level flags, then what should move. A hint holds
    // everything, but only with a fixed camera. The intro holds just the camera vehicle. The title
    // and the tap to play text hold walkers and vehicles but not idle dogs, and count only if the
    // level has a title, as the last row shows.
    const std::vector<Case> cases{
        {"plain play", false, false, false, true, false, false, true, true, true},
        {"hint, fixed camera", true, true, false, false, false, false, false, false, false},
        {"hint, moving camera", false, true, false, false, false, false, true, true, true},
        {"fixed camera, no hint", true, false, false, false, false, false, true, true, true},
        {"level intro", false, false, true, false, false, false, true, false, true},
        {"title showing", false, false, false, true, true, false, false, false, true},
        {"tap to play showing", false, false, false, true, false, true, false, false, true},
        {"no title object", false, false, false, false, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        FakeLevel& level = s.level();
        level.noMove = c.noMove, level.hint = c.hint, level.intro = c.intro;
        level.title = c.title, level.titleOn = c.titleOn, level.tapToPlay = c.tapToPlay;
        SceneObject& man = s.walker("Man", {0, 0, 0});
        follower(man).waypoints = s.path({{0, 0, 500}});
        SceneObject& van = s.walker("Camera Van", {20, 0, 0});
        follower(van).isCameraVehicle = true;
        follower(van).waypoints = s.path({{20, 0, 500}});
        SceneObject& dog = s.walker("Dog", {40, 0, 0});
        Animator& dogAnimator = dog.addComponent<Animator>(dogRig());
        follower(dog).isDog = true;
        follower(dog).speed = 0;
        follower(dog).dogAnimation1 = 6;
        s.play(9.0f);  // past the dog's first idle change
        // At the default speed of 5 a free walker covers about 45 units in these 9 seconds, so 1
        // unit separates moving from held with plenty of room.
        EXPECT_EQ(man.transform().position().z > 1.0f, c.walkerMoves);
        EXPECT_EQ(van.transform().position().z > 1.0f, c.cameraVehicleMoves);
        EXPECT_EQ(dogAnimator.getInteger(dogAnimation::kActionType) == 6, c.dogIdles);
        EXPECT_EQ(follower(man).control.get(), &level);
    }
}

TEST(FollowWaypoints, WithoutALevelControllerWalkersWalkAndSayOnce) {
    Scene s;
    SceneObject& man = s.walker("Man", {0, 0, 0});
    follower(man).waypoints = s.path({{0, 0, 500}});
    s.e.createObject(names::kLevelControlName);  // named so, but no controller on it
    s.play(2.0f);
    EXPECT_NEAR(man.transform().position().z, 10.0f, 0.1f);
    // The two seconds are 120 frames with the controller missing in each, yet there is one line in
    // the log.
    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Man': no level controller"), 1u);
}

// ---- Cheering ----

TEST(FollowWaypoints, CheeringSwapsInTheCheerFacesTheCameraUprightAndStops) {
    Scene s;
    s.camera({0, 30, -40});
    SceneObject& man = s.walker("Man", {0, 0, 0}, 90.0f);
    // The dog's rig serves here only as a controller different from the cheer's, so that the swap
    // can be seen.
    Animator& a = man.addComponent<Animator>(dogRig());
    auto cheerRig = std::make_shared<AnimatorController>("cheer");
    cheerRig->addState("Cheer").addState("Jump");
    Animator& cheerHolder = s.e.createObject("Cheer").addComponent<Animator>(cheerRig);
    FollowWaypointsControl& f = follower(man);
    f.isHumanoid = true;
    f.cheer = cheerHolder;
    f.waypoints = s.path({{100, 0, 0}});
    // A second of walking comes first, so the cheer has to interrupt a walk that is under way.
    s.play(1.0f);
    const Vector3 at = man.transform().position();
    f.setCheering = true;
    s.frames(1);
    EXPECT_EQ(a.controller(), cheerHolder.controller());
    EXPECT_FLOAT_EQ(a.speed(), 0.4f);
    // Faces the camera (south), upright rather than tipped back towards it.
    EXPECT_LT(angleBetween(heading(man), bearing(man.transform().position(), {0, 30, -40})), 0.5f);
    // Looking straight at a camera 30 up and 40 away would tip the man by about 37 degrees. The
    // heading check above cannot see that, because a bearing ignores height.
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, man.transform().eulerAngles().x), 0.0f, 1e-3f);
    // The animation keeps playing: the cheer is swapped in once, not every frame.
    a.play("Jump");
    s.play(3.0f);
    EXPECT_TRUE(a.isInState("Jump"));
    // `at` was read before the first cheering frame, so one step at speed 5 is allowed for that
    // frame. Walking on through the 3 seconds would have added 15 units.
    EXPECT_LT(glm::distance(man.transform().position(), at), 5.0f * kFrame + 1e-3f);
}

TEST(FollowWaypoints, CheeringWithoutTheCheerOrACameraSaysSoOnce) {
    Scene s;
    SceneObject& man = s.walker("Man", {0, 0, 0});
    Animator& a = man.addComponent<Animator>(dogRig());
    follower(man).isHumanoid = true;
    follower(man).setCheering = true;
    s.play(2.0f);
    // The slower pace is set even when there is no cheer to swap in, so a missing reference skips
    // only the part that needs it.
    EXPECT_FLOAT_EQ(a.speed(), 0.4f);
    EXPECT_EQ(s.log->count("no cheering animation"), 1u);
    EXPECT_EQ(s.log->count("no main camera to cheer at"), 1u);
}

// ---- Vehicles ----

TEST(FollowWaypoints, VehiclesSpinTheirWheelsAndSteerTheFrontOnesAndTheDriver) {
    Scene s;
    SceneObject& car = s.walker("Car", {0, 0, 0});
    SceneObject& wheel = s.e.createObject("Wheel", &car.transform());
    SceneObject& left = s.e.createObject("Front Left", &car.transform());
    SceneObject& right = s.e.createObject("Front Right", &car.transform());
    SceneObject& driver = s.e.createObject("Driver", &car.transform());
    // A tilt of his own, so that the check below can tell whether steering the driver keeps his x
    // angle.
    driver.transform().setLocalEulerAngles({5, 0, 0});
    FollowWaypointsControl& f = follower(car);
    f.speed = 10.0f;
    f.waypoints = s.path({{200, 0, 200}});  // ahead and to the right
    f.wheels = {wheel, nullptr};              // an empty slot is passed over
    f.steerLeftWheel = left;
    f.steerRightWheel = right;
    f.steerManTurn = driver;

    s.frames(1);
    // Read after the first frame, so that the first difference in the loop covers exactly one
    // frame.
    float previousYaw = f.rot.y;
    const Quaternion wheelStart = wheel.transform().localRotation();
    for (int i = 1; i <= 15; ++i) {
        s.frames(1);
        // The steering angle is the vehicle's turn in this frame times 30: a turn of half a degree
        // gives 15 degrees of steer. Fifteen frames are a quarter of a second, within the half
        // second spring, so the car is still turning right throughout.
        const float steer = (f.rot.y - previousYaw) * 30.0f;
        previousYaw = f.rot.y;
        ASSERT_GT(steer, 0.0f);  // turning right
        for (SceneObject* w : {&left, &right}) {
            // The front wheels roll 10 degrees a frame. The frame before the loop counts as well,
            // hence i + 1: at i = 1 they stand at 20 degrees.
            const Quaternion expected = rotation::euler(10.0f * static_cast<float>(i + 1), steer, 0.0f);
            EXPECT_LT(rotation::angle(w->transform().localRotation(), expected), 0.05f) << w->name() << " frame " << i;
        }
        // The driver turns by a quarter of the wheels' steer, on top of a fixed half turn. A steer
        // of 8 degrees puts him at 182.
        const Quaternion driverExpected = rotation::euler(5.0f, steer * 0.25f + 180.0f, 0.0f);
        EXPECT_LT(rotation::angle(driver.transform().localRotation(), driverExpected), 0.05f);
    }
    // 15 frames of 400 degrees a second about the wheel's own x axis.
    const Quaternion spun = wheelStart * rotation::euler(15 * kFrame * 400.0f, 0, 0);
    // A quarter of a second at 400 degrees a second is 100 degrees. Past 90 the Euler angles of a
    // rotation can be read in more than one way, so whole rotations are compared.
    EXPECT_LT(rotation::angle(wheel.transform().localRotation(), spun), 0.05f);
}

TEST(FollowWaypoints, AVehicleWithOneFrontWheelSaysSoOnceAndDrivesOn) {
    Scene s;
    SceneObject& car = s.walker("Car", {0, 0, 0});
    // Setting only this one makes the control look for its partner and the driver, and each of the
    // two absences is logged once over the 60 frames.
    follower(car).steerLeftWheel = s.e.createObject("Front Left", &car.transform());
    follower(car).waypoints = s.path({{0, 0, 500}});
    s.play(1.0f);
    EXPECT_NEAR(car.transform().position().z, 5.0f, 0.1f);
    EXPECT_EQ(s.log->count("no right front wheel"), 1u);
    EXPECT_EQ(s.log->count("no driver"), 1u);
}

// ---- Tap sphere, ears, ground ----

TEST(FollowWaypoints, TheTapSphereGrowsWithDistanceFromTheCamera) {
    Scene s;
    s.camera({0, 30, -40});
    SceneObject& dog = s.walker("Dog", {0, 0, 0});  // 50 from the camera
    // The radius starts at 1, so the 5 expected below has to come from the control. The camera's
    // 30 up and 40 back make the distance of 50.
    SphereCollider& sphere = dog.addComponent<SphereCollider>(1.0f);
    follower(dog).isDog = true;
    dog.addComponent<Animator>(dogRig());
    s.frames(1);
    EXPECT_NEAR(sphere.radius(), 5.0f, 1e-4f);
    EXPECT_EQ(follower(dog).collisionSphere.get(), &sphere);
}

TEST(FollowWaypoints, EarsFlapOutOfStepAndEachCyclePicksANewPace) {
    Scene s;
    SceneObject& dog = s.walker("Dog", {0, 0, 0});
    dog.addComponent<Animator>(dogRig());
    SceneObject& leftEar = s.e.createObject("Left Ear", &dog.transform());
    SceneObject& rightEar = s.e.createObject("Right Ear", &dog.transform());
    leftEar.transform().setLocalEulerAngles({10, 20, 0});
    FollowWaypointsControl& f = follower(dog);
    f.isDog = true;
    f.dogLeftEar = leftEar;
    f.dogRightEar = rightEar;
    auto earZ = [](SceneObject& ear) { return Mathf::deltaAngle(0.0f, ear.transform().localEulerAngles().z); };

    s.frames(1);
    EXPECT_NEAR(earZ(leftEar), 25.0f, 1e-3f);
    // The first frame poses the ears at phase 0. The left one stands at 25; the right one runs 40
    // degrees ahead with its swing reversed, which gives 0.643 * -60 + 25, about -13.6.
    EXPECT_NEAR(earZ(rightEar), std::sin(40.0f * Mathf::Deg2Rad) * -60.0f + 25.0f, 1e-3f);
    EXPECT_NEAR(leftEar.transform().localEulerAngles().x, 10.0f, 1e-3f);
    EXPECT_NEAR(leftEar.transform().localEulerAngles().y, 20.0f, 1e-3f);
    // The phase moves on after the ears are posed, by 1200 / 60 = 20 degrees. The second frame
    // therefore puts the left ear at 0.342 * 60 + 25, about 45.5.
    EXPECT_NEAR(f.earflapamount, 1200.0f * kFrame, 1e-3f);
    s.frames(1);
    const float a = 1200.0f * kFrame;
    EXPECT_NEAR(earZ(leftEar), std::sin(a * Mathf::Deg2Rad) * 60.0f + 25.0f, 1e-3f);

    std::vector<float> paces;
    for (int i = 0; i < 600; ++i) {
        const float before = f.earflapamount;
        s.frames(1);
        // A phase that falls marks the end of a cycle, which is when a new pace is drawn. Reading
        // the speed here collects one pace for each cycle.
        if (f.earflapamount < before) paces.push_back(f.earflapspeed);
        ASSERT_LT(f.earflapamount, 360.0f);
    }
    // At the slowest pace of 900 a cycle takes about 24 frames, so 600 frames hold more than twice
    // the number asked for.
    ASSERT_GE(paces.size(), 10u);
    for (float p : paces) {
        EXPECT_GE(p, 900.0f);
        EXPECT_LE(p, 1500.0f);
    }
    EXPECT_NE(paces.front(), paces.back());

    // A found dog still flaps its ears.
    f.objectFound = true;
    const float found = f.earflapamount;
    s.frames(1);
    EXPECT_NE(f.earflapamount, found);
}

TEST(FollowWaypoints, WalkersKeepToTheGroundAndHoldTheirHeightOverNone) {
    Scene s;
    // Ground from z = -50 to 50, its top at height 0, and a step up to 2 beyond.
    SceneObject& ground = s.e.createObject("Ground");
    // The first vector is the size and the second the centre: 2 high around -1 puts the top at 0.
    ground.addComponent<BoxCollider>(Vector3(100, 2, 100), Vector3(0, -1, 0));
    SceneObject& step = s.e.createObject("Step");
    // 4 high around 0 puts the top at 2, and 20 deep around 60 covers z from 50 to 70.
    step.addComponent<BoxCollider>(Vector3(100, 4, 20), Vector3(0, 0, 60));
    SceneObject& sticker = s.e.createObject("Sticker");  // a sticker is never ground
    sticker.setLayer(10);
    sticker.addComponent<BoxCollider>(Vector3(4, 1, 4), Vector3(0, 1.5f, 20));

    // He starts 1 above the ground, so the first second also shows him coming down to it. At speed
    // 10 the times below read directly as distances: z is about 10, 25 and 55 at the three checks.
    SceneObject& man = s.walker("Man", {0, 1, 0});
    FollowWaypointsControl& f = follower(man);
    f.followTerrain = true;
    f.speed = 10.0f;
    f.waypoints = s.path({{0, 1, 1000}});
    s.play(1.0f);
    EXPECT_NEAR(man.transform().position().y, 0.05f, 0.01f);  // settled onto the ground
    s.play(1.5f);                                              // over the sticker at z = 20
    EXPECT_NEAR(man.transform().position().y, 0.05f, 0.01f);
    s.play(3.0f);  // on the step, its top 2 up
    EXPECT_GT(man.transform().position().z, 52.0f);
    EXPECT_NEAR(man.transform().position().y, 2.0f, 0.06f);

    // Off the end of everything: no ground, the walker keeps its height.
    s.play(4.0f);
    // Makes sure he is past the end of the step at 70, so that the height compared below really is
    // one held over nothing.
    ASSERT_GT(man.transform().position().z, 72.0f);
    const float height = man.transform().position().y;
    s.play(1.0f);
    EXPECT_NEAR(man.transform().position().y, height, 1e-4f);
}

TEST(FollowWaypoints, AVehicleOnTheGroundDoesNotClimbOntoItsOwnRoof) {
    Scene s;
    SceneObject& ground = s.e.createObject("Ground");
    ground.addComponent<BoxCollider>(Vector3(100, 2, 100), Vector3(0, -1, 0));
    SceneObject& van = s.walker("Van", {0, 0, 0});
    SceneObject& body = s.e.createObject("Body", &van.transform());
    // The box stands on the road and reaches up to 2.5. A search for ground that counted the van's
    // own parts would find this roof first.
    body.addComponent<BoxCollider>(Vector3(2, 2.5f, 4), Vector3(0, 1.25f, 0));
    FollowWaypointsControl& f = follower(van);
    f.followTerrain = true;
    f.speed = 4.0f;
    f.waypoints = s.path({{0, 0, 40}});
    s.play(2.0f);
    EXPECT_GE(van.transform().position().y, 0.0f);
    EXPECT_LT(van.transform().position().y, 0.1f) << "on the road, not on its roof 2.5 up";
}

// ---- The pause panel ----

TEST(FollowWaypoints, ATimeScaleOfZeroHoldsWalkersVehiclesDogsAndEars) {
    Scene s;
    SceneObject& car = s.walker("Car", {0, 0, 0});
    SceneObject& wheel = s.e.createObject("Wheel", &car.transform());
    SceneObject& front = s.e.createObject("Front", &car.transform());
    follower(car).wheels = {wheel};
    follower(car).steerLeftWheel = front;
    follower(car).steerRightWheel = s.e.createObject("Front Right", &car.transform());
    follower(car).steerManTurn = s.e.createObject("Driver", &car.transform());
    // Two points on opposite sides keep the car both driving and turning, so the pause has
    // movement and steering to hold.
    follower(car).waypoints = s.path({{50, 0, 50}, {-50, 0, 50}});
    SceneObject& dog = s.walker("Dog", {9, 0, 9});
    Animator& dogAnimator = dog.addComponent<Animator>(dogRig());
    follower(dog).isDog = true;
    follower(dog).speed = 0;
    follower(dog).dogAnimation1 = 5;
    follower(dog).dogLeftEar = s.e.createObject("Ear", &dog.transform());
    follower(dog).dogRightEar = s.e.createObject("Ear", &dog.transform());
    s.play(1.0f);

    s.e.time().setTimeScale(0.0f);
    // One paused frame runs before the readings are taken, so what is compared later was already
    // reached with time standing still.
    s.frames(1);
    const Vector3 carAt = car.transform().position();
    const Quaternion carTurn = car.transform().rotation(), wheelTurn = wheel.transform().localRotation(),
                     frontTurn = front.transform().localRotation();
    const float ear = follower(dog).earflapamount;
    s.frames(60 * 20);  // 20 seconds of paused frames: past any idle change
    EXPECT_EQ(car.transform().position(), carAt);
    EXPECT_LT(rotation::angle(car.transform().rotation(), carTurn), 1e-3f);
    EXPECT_LT(rotation::angle(wheel.transform().localRotation(), wheelTurn), 1e-3f);
    EXPECT_LT(rotation::angle(front.transform().localRotation(), frontTurn), 1e-3f);
    EXPECT_EQ(follower(dog).earflapamount, ear);
    // Only one second ran before the pause, less than the shortest wait of 3, so the dog is still
    // on its starting action. Had the paused frames counted, the first change would have come by 8
    // seconds.
    EXPECT_EQ(dogAnimator.getInteger(dogAnimation::kActionType), 1);

    s.e.time().setTimeScale(1.0f);
    s.play(10.0f);
    EXPECT_NE(car.transform().position(), carAt);
    EXPECT_EQ(dogAnimator.getInteger(dogAnimation::kActionType), 5);
}

// ---- Scenes that lack a reference ----

TEST(FollowWaypoints, MissingReferencesGiveOneLineEachAndPlayGoesOn) {
    Scene s;
    SceneObject& man = s.walker("Man", {0, 0, 0});
    follower(man).isHumanoid = true;  // no animator anywhere
    follower(man).waypoints = s.path({{0, 0, 500}});
    SceneObject& dog = s.walker("Dog", {5, 0, 0});
    follower(dog).isDog = true;  // no animator, behind a door but no body to hide
    follower(dog).speed = 0;
    follower(dog).hiddenBehindDoor = s.e.createObject("Door").addComponent<HingeControl>();
    // A single ear is enough to start the flapping, so the control finds the other one missing and
    // logs it.
    follower(dog).dogLeftEar = s.e.createObject("Ear", &dog.transform());  // and no right ear
    SceneObject& tapTarget = s.walker("Tap target", {9, 0, 0});
    tapTarget.addComponent<SphereCollider>(1.0f);  // no main camera to size it by
    s.play(30.0f);
    // The body is missing both when the dog should be hidden and when it should be shown again.
    // The two together may log only one line.
    follower(dog).resetPosition();

    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Man': no animator to play on"), 1u);
    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Dog': no animator to play on"), 1u);
    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Dog': no dog body"), 1u);
    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Dog': no right ear"), 1u);
    EXPECT_EQ(s.log->count("FollowWaypointsControl on 'Tap target': no main camera"), 1u);
    // At the default speed of 5, 30 seconds give 150 units, so a missing animator has not held the
    // man back.
    EXPECT_GT(man.transform().position().z, 100.0f);
    // The flap phase keeps running with one ear missing.
    EXPECT_NE(follower(dog).earflapamount, 0.0f);
}
