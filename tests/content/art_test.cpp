// The procedural art and sounds, played through the frame loop: every kind
// of City prop builds with meshes and colliders that cover what is drawn,
// doors swing on their hinges, dogs play a distinct pose for each action
// and walk and run, people walk and cheer under the waypoint follower, and
// every sound is a clean clip.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/CityProps.h"
#include "content/DogRig.h"
#include "content/PersonRig.h"
#include "content/Sounds.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "motion/DogAnimation.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/HingeControl.h"
#include "motion/WaypointLine.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace Quillon;
using namespace Quillon::content;

namespace {

using zarbotest::kFrame;

// Each test, and each pass of a loop over kinds, makes a Stage of its own, so objects, clock and
// physics begin fresh and nothing built for one kind can be hit by another's ray.
struct Stage {
    Engine e;
    void play(float seconds) {
        // Seconds become whole frames at sixty to the second, rounded to the nearest: 0.3 gives 18
        // steps and 0.05 gives 3. Less than half a frame plays nothing. The seconds asked for are
        // true only while kFrame is a sixtieth.
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) e.step(kFrame);
    }
};

// Climbs from the object itself up through its parents, so the door counts as inside itself. With
// a null door the answer is false for every object, which lets kinds without a door use the same
// loop.
bool inside(const SceneObject& o, const SceneObject* door) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (door && &t->sceneObject() == door) return true;
    return false;
}

// Joins boxes into one that holds them all. The first box is taken whole, because growing the
// default box would mix in whatever it covers; `any` tells an extent that was given nothing from a
// real one.
struct Extent {
    Bounds box;
    bool any = false;
    void add(const Bounds& b) {
        if (!any) {
            box = b;
            any = true;
            return;
        }
        // Taking in two opposite corners is enough, since the boxes lie along the axes and
        // everything else in b is between them.
        box.encapsulate(b.min());
        box.encapsulate(b.max());
    }
};

// ---- City props ----

TEST(CityProps, EveryKindBuildsMeshesAndCollidersCoveringWhatIsDrawn) {
    for (const std::string& kind : propKinds()) {
        SCOPED_TRACE(kind);
        Stage s;
        ASSERT_TRUE(isPropKind(kind));
        PropParts p = buildProp(s.e, kind, "Prop", 1);
        ASSERT_NE(p.root, nullptr);
        // Moved and turned before measuring, so the checks also cover a prop that is not standing
        // square at the origin.
        p.root->transform().setPosition({3, 0, 7});
        p.root->transform().setEulerAngles({0, 30, 0});
        s.play(kFrame);
        Extent drawn, solid;
        int meshes = 0;
        for (MeshRenderer* r : p.root->getComponentsInChildren<MeshRenderer>()) {
            ++meshes;
            ASSERT_NE(r->mesh(), nullptr);
            ASSERT_NE(r->material(), nullptr);
            // The door's meshes are counted but left out of the drawn box: a door carries no box
            // collider, so the solid box need not reach around it.
            if (!inside(r->sceneObject(), p.door)) drawn.add(r->bounds());
        }
        for (BoxCollider* c : p.root->getComponentsInChildren<BoxCollider>())
            if (c->enabled()) solid.add(c->bounds());
        EXPECT_GT(meshes, 0);
        // Stops here when no enabled collider was found, as the comparison below would otherwise
        // read a box that was never filled.
        ASSERT_TRUE(solid.any);
        for (int axis = 0; axis < 3; ++axis) {
            // The check goes one way: colliders may stick out past the meshes, but may fall short
            // by no more than a thousandth. Only the two overall boxes are compared, so a gap
            // between colliders inside them does not show here.
            EXPECT_LE(solid.box.min()[axis], drawn.box.min()[axis] + 1e-3f) << "axis " << axis;
            EXPECT_GE(solid.box.max()[axis], drawn.box.max()[axis] - 1e-3f) << "axis " << axis;
        }
        // Stands on its origin.
        EXPECT_NEAR(drawn.box.min().y, 0.0f, 0.25f);
        // A tap straight down onto its middle stops on it.
        RaycastHit hit;
        const Vector3 mid = drawn.box.center;
        EXPECT_TRUE(s.e.physics().raycast({mid.x, 100.0f, mid.z}, {0, -1, 0}, hit));
    }
}

TEST(CityProps, DoorsWheelsAndSignsWhereTheKindHasThem) {
    const std::set<std::string> doors{"house", "shop", "pizzeria", "van"};
    const std::set<std::string> vehicles{"car", "van", "bus", "taxi"};
    const std::set<std::string> signs{"pizzeria", "pizza_sign"};
    for (const std::string& kind : propKinds()) {
        SCOPED_TRACE(kind);
        Stage s;
        PropParts p = buildProp(s.e, kind, "Prop", 0);
        // Both sides are bools, so this fails in either direction: a listed kind without its door,
        // or an unlisted kind that has one. A new kind with a door, wheels or a sign must be added
        // to the sets above.
        EXPECT_EQ(p.door != nullptr, doors.count(kind) == 1);
        EXPECT_EQ(p.wheels.size() >= 4, vehicles.count(kind) == 1);
        EXPECT_EQ(p.frontLeftWheel != nullptr && p.frontRightWheel != nullptr, vehicles.count(kind) == 1);
        EXPECT_EQ(p.sign != nullptr, signs.count(kind) == 1);
        if (p.door) {
            EXPECT_TRUE(p.door->transform().isChildOf(p.root->transform()));
            ASSERT_NE(p.door->getComponent<Animator>(), nullptr);
            EXPECT_TRUE(p.door->getComponentsInChildren<BoxCollider>().empty()) << "taps reach the dog behind it";
        }
        if (p.sign) {
            EXPECT_EQ(p.sign->name(), "PizzaSign");
            EXPECT_FALSE(p.sign->getComponentsInChildren<BoxCollider>().empty());
        }
        // The follower reads a wheel's roll from its own rotation: wheels start square.
        for (SceneObject* w : p.wheels) EXPECT_EQ(w->transform().localRotation(), Quaternion(1, 0, 0, 0));
    }
}

TEST(CityProps, UnknownKindBuildsNothing) {
    Stage s;
    // Counted after the stage is made, so anything the engine creates for itself is in both
    // numbers and only objects left behind by the refused build would show.
    const auto before = s.e.objectCount();
    EXPECT_FALSE(isPropKind("spaceship"));
    const PropParts p = buildProp(s.e, "spaceship", "Prop", 0);
    EXPECT_EQ(p.root, nullptr);
    EXPECT_EQ(s.e.objectCount(), before);
}

TEST(CityProps, AHouseStopsATapAimedAtADogBehindIt) {
    Stage s;
    buildProp(s.e, "house", "House", 0);
    SceneObject& dog = s.e.createObject("Dog");
    dog.transform().setPosition({0, 0.5f, 6});
    dog.addComponent<BoxCollider>(Vector3(0.6f));
    s.play(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(s.e.physics().raycast({0, 1.5f, -20}, {0, 0, 1}, hit));
    EXPECT_NE(hit.sceneObject, &dog);
    // The ray comes from z = -20 towards +z and the house stands at the origin, so a negative z
    // means the hit is on the street side.
    EXPECT_LT(hit.point.z, 0.0f);
}

// The door swings out about y under its HingeControl, as the level plays it,
// holds with the clock stopped, and a dog in the doorway shows once it is open.
TEST(CityProps, HouseDoorSwingsOpenAndShutUnderItsHinge) {
    Stage s;
    PropParts p = buildProp(s.e, "house", "House", 2);
    ASSERT_NE(p.door, nullptr);
    HingeControl& hinge = p.door->addComponent<HingeControl>();
    hinge.doorToOpenAnimationName = kDoorOpenState;
    hinge.doorToCloseAnimationName = kDoorCloseState;
    // A point fixed to the door, away from its hinge axis, noted in world space while shut. The
    // same local point is measured again once the door is open to tell which way it swung.
    const Vector3 shutEdge = p.door->transform().transformPoint({1.0f, 1.0f, 0.0f});
    s.play(1.0f);
    // Euler angles may read just under 360 for a tiny negative turn; deltaAngle brings 359.9 back
    // to -0.1, so a shut door compares as near zero.
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, p.door->transform().localEulerAngles().y), 0.0f, 1e-3f) << "shut at first";

    hinge.openDoor();
    s.play(0.3f);
    const float halfWay = p.door->transform().localEulerAngles().y;
    EXPECT_GT(halfWay, 30.0f);
    EXPECT_LT(halfWay, 70.0f);
    // Frames are still stepped while the time scale is zero, so this shows that the swing follows
    // the scaled clock and not the number of frames.
    s.e.time().setTimeScale(0.0f);
    s.play(1.0f);
    EXPECT_FLOAT_EQ(p.door->transform().localEulerAngles().y, halfWay) << "held while paused";
    s.e.time().setTimeScale(1.0f);
    // Only unpaused time counts: 0.3 and 0.5 make 0.8 seconds for opening, and closing gets 0.7
    // below. A door clip made longer than that would fail both checks.
    s.play(0.5f);
    EXPECT_NEAR(p.door->transform().localEulerAngles().y, kDoorOpenDegrees, 0.01f);
    // Swung outwards, towards the street (-z).
    EXPECT_LT(p.door->transform().transformPoint({1.0f, 1.0f, 0.0f}).z, shutEdge.z - 0.5f);

    hinge.closeDoor();
    s.play(0.7f);
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, p.door->transform().localEulerAngles().y), 0.0f, 0.01f);
}

// A dog standing in a doorway's recess (or a van's hold) is out of sight,
// yet a tap through the shut door reaches it; from above the roof hides it.
TEST(CityProps, ADogInTheDoorwayIsTappedThroughTheDoorButHiddenFromAbove) {
    for (const char* kind : {"house", "shop", "pizzeria", "van"}) {
        SCOPED_TRACE(kind);
        Stage s;
        PropParts p = buildProp(s.e, kind, "Prop", 0);
        ASSERT_NE(p.door, nullptr);
        Extent panel;
        for (MeshRenderer* r : p.door->getComponentsInChildren<MeshRenderer>()) panel.add(r->bounds());
        const Vector3 doorway = panel.box.center;
        SceneObject& dog = s.e.createObject("Dog");
        // Just behind the panel: the centre is 0.4 further in and the sphere's radius is 0.3, so
        // its front lies 0.1 behind the middle of the door.
        dog.transform().setPosition(doorway + Vector3{0.0f, -0.3f, 0.4f});
        dog.addComponent<SphereCollider>(0.3f);
        s.play(kFrame);
        RaycastHit hit;
        // Aimed at the dog's own x and height, so the ray goes straight through the panel. A
        // collider on the door would be struck first and fail the next line.
        ASSERT_TRUE(s.e.physics().raycast(doorway + Vector3{0.0f, -0.3f, -20.0f}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.sceneObject, &dog);
        // From above, the building or the van's roof hides it.
        ASSERT_TRUE(s.e.physics().raycast(dog.transform().position() + Vector3{0.0f, 50.0f, 0.0f}, {0, -1, 0}, hit));
        EXPECT_NE(hit.sceneObject, &dog);
    }
}

// ---- Dogs ----

struct DogPoseSample {
    std::vector<Quaternion> rotations;
    std::vector<Vector3> positions;
};

DogPoseSample pose(SceneObject& root) {
    DogPoseSample out;
    // Body must stay first, as the crouch test reads positions[0] as the body's height. A part
    // that is not found fails the test and is skipped, which shifts the parts after it down by
    // one.
    for (const char* path : {"Body", "Body/Head", "Body/Tail", "Body/LegFrontLeft", "Body/LegFrontRight",
                             "Body/LegHindLeft", "Body/LegHindRight"}) {
        Transform* t = root.transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) continue;
        out.rotations.push_back(t->localRotation());
        out.positions.push_back(t->localPosition());
    }
    return out;
}

// Gives the largest change of any single part, not a sum. A leg turned by 12 degrees and a body
// moved by 0.05 give max(12, 5) = 12.
float difference(const DogPoseSample& a, const DogPoseSample& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < a.rotations.size() && i < b.rotations.size(); ++i) {
        // inverse(a) * b is the turn that leads from one rotation to the other, so one angle
        // measures it whatever its axis.
        d = std::max(d, glm::degrees(glm::angle(glm::inverse(a.rotations[i]) * b.rotations[i])));
        d = std::max(d, glm::distance(a.positions[i], b.positions[i]) * 100.0f);  // a centimetre counts as a degree
    }
    return d;
}

// The poses at a few moments after a second of the action.
std::vector<DogPoseSample> playAction(int code, float movement = 0.0f, bool crouch = false) {
    // Each call builds a new dog on a new stage, so samples with the same index were taken equally
    // long after the start and can be compared between calls.
    Stage s;
    DogParts dog = buildDog(s.e, "Dog", dogLook(0));
    Animator& a = *dog.root->getComponent<Animator>();
    a.setInteger(dogAnimation::kActionType, code);
    a.setFloat(dogAnimation::kMovement, movement);
    a.setBool(dogAnimation::kAttackReady, crouch);
    std::vector<DogPoseSample> out;
    // The second gives the change into the action time to finish. The samples then fall at 1.0,
    // 1.25 and 1.5 seconds; the last quarter second played is not sampled.
    s.play(1.0f);
    for (int i = 0; i < 3; ++i) {
        out.push_back(pose(*dog.root));
        s.play(0.25f);
    }
    return out;
}

// The largest difference over all moments: a high value needs just one moment to differ, a low one
// needs every moment to agree. b must hold at least as many samples as a; playAction gives three
// each time.
float trackDifference(const std::vector<DogPoseSample>& a, const std::vector<DogPoseSample>& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, difference(a[i], b[i]));
    return d;
}

TEST(DogRig, BuildsADogOfItsSizeWithEveryPart) {
    Stage s;
    DogLook look = dogLook(3);
    DogParts dog = buildDog(s.e, "Rex", look);
    ASSERT_NE(dog.root, nullptr);
    ASSERT_NE(dog.body, nullptr);
    ASSERT_NE(dog.leftEar, nullptr);
    ASSERT_NE(dog.rightEar, nullptr);
    EXPECT_EQ(dog.root->name(), "Rex");
    ASSERT_NE(dog.root->getComponent<Animator>(), nullptr);
    EXPECT_EQ(dog.root->getComponent<Animator>()->controller(), dogController());
    EXPECT_TRUE(dog.leftEar->transform().isChildOf(dog.body->transform()));
    EXPECT_TRUE(dog.root->getComponentsInChildren<BoxCollider>().empty());
    for (const char* part : {"Body/Head/Snout", "Body/Head/Nose", "Body/Head/EyeLeft", "Body/Head/EyeRight",
                             "Body/Tail/TailBase", "Body/LegHindLeft/Leg"})
        EXPECT_NE(dog.root->transform().find(part), nullptr) << part;
    Extent drawn;
    for (MeshRenderer* r : dog.root->getComponentsInChildren<MeshRenderer>()) {
        // With every mesh below the body, moving the body alone carries the whole drawn dog, as
        // the crouch does.
        EXPECT_TRUE(r->sceneObject().transform().isChildOf(dog.body->transform()));
        drawn.add(r->bounds());
    }
    EXPECT_NEAR(drawn.box.min().y, 0.0f, 0.03f);
    // The limits scale with the look: for a size of 0.5 the top must lie between 0.5 and 0.75, and
    // the front must reach past z = 0.2.
    EXPECT_GT(drawn.box.max().y, look.size);
    EXPECT_LT(drawn.box.max().y, look.size * 1.5f);
    EXPECT_GT(drawn.box.max().z, 0.4f * look.size) << "faces +z";
    // The coat's colour is the look's.
    EXPECT_EQ(dog.root->transform().find("Body/Torso")->sceneObject().getComponent<MeshRenderer>()->material()->color,
              look.coat);
}

TEST(DogRig, EachActionCodePlaysItsOwnPoseAndUnknownCodesRest) {
    const std::vector<int> codes{0, 1, 2, 4, 10, 11, 12};
    std::map<int, std::vector<DogPoseSample>> tracks;
    // Each code is played once and its track kept, as the pairs below compare seven tracks 21
    // times and the unknown codes are held against track 0.
    for (int code : codes) tracks[code] = playAction(code);
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (std::size_t j = i + 1; j < codes.size(); ++j)
            EXPECT_GT(trackDifference(tracks[codes[i]], tracks[codes[j]]), 8.0f)
                << "actions " << codes[i] << " and " << codes[j];
    for (int other : {3, 7, 99, -1}) EXPECT_LT(trackDifference(playAction(other), tracks[0]), 0.01f) << other;
}

TEST(DogRig, WalksRunsAndCrouchesByItsParameters) {
    const auto rest = playAction(0);
    const auto walk = playAction(1, 1.0f);
    const auto run = playAction(1, 5.0f);
    EXPECT_GT(trackDifference(walk, rest), 10.0f);
    EXPECT_GT(trackDifference(run, walk), 10.0f);
    // The legs swing through the walk.
    EXPECT_GT(difference(walk[0], walk[1]), 10.0f);
    // Ready to pounce: the body sits lower than standing.
    const auto crouched = playAction(0, 0.0f, true);
    EXPECT_LT(crouched[0].positions[0].y, rest[0].positions[0].y - 0.05f);
}

TEST(DogRig, HoldsItsPoseWhenTheClockOrTheAnimatorStops) {
    Stage s;
    DogParts dog = buildDog(s.e, "Dog", dogLook(1));
    Animator& a = *dog.root->getComponent<Animator>();
    a.setInteger(dogAnimation::kActionType, 11);
    s.play(0.5f);
    const DogPoseSample before = pose(*dog.root);
    s.e.time().setTimeScale(0.0f);
    s.play(1.0f);
    EXPECT_LT(difference(before, pose(*dog.root)), 1e-4f);
    s.e.time().setTimeScale(1.0f);
    // The clock runs again here while the animator's own speed is zero, so each way of stopping is
    // tried alone against the same earlier pose.
    a.setSpeed(0.0f);
    s.play(1.0f);
    EXPECT_LT(difference(before, pose(*dog.root)), 1e-4f);
    a.setSpeed(1.0f);
    s.play(0.3f);
    // Shows that the action really moves; without this a dog that never moved would pass both
    // holds above.
    EXPECT_GT(difference(before, pose(*dog.root)), 5.0f);
}

// ---- People ----

TEST(PersonRig, WalksUnderTheFollowerAndCheersWithBothArmsUp) {
    Stage s;
    SceneObject& cam = s.e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.transform().setPosition({0, 10, -20});

    SceneObject& man = buildPerson(s.e, "Walker", personLook(2));
    ASSERT_NE(man.getComponent<Animator>(), nullptr);
    EXPECT_EQ(man.getComponent<Animator>()->controller(), walkController());
    SceneObject& holder = s.e.createObject("Cheer");
    // This object only lends its controller: the follower is given its animator, and the walker's
    // own must have taken over that controller once cheering is set.
    holder.addComponent<Animator>(cheerController());
    WaypointLine& path = s.e.createObject("Path").addComponent<WaypointLine>();
    // Far enough away that the walker, at a speed of 1.5, is still under way when the test ends.
    path.points = {{0, 0, 100}};
    auto& f = man.addComponent<FollowWaypointsControl>();
    f.isHumanoid = true;
    f.speed = 1.5f;
    f.waypoints = path;
    f.cheer = holder.getComponent<Animator>();

    Transform* leg = man.transform().find("Body/LegLeft");
    Transform* hand = man.transform().find("Body/ArmLeft/Hand");
    Transform* otherHand = man.transform().find("Body/ArmRight/Hand");
    Transform* head = man.transform().find("Body/Head");
    ASSERT_TRUE(leg && hand && otherHand && head);
    s.play(1.0f);
    float swing = 0.0f;
    for (int i = 0; i < 30; ++i) {
        s.play(kFrame * 2);
        // The peak over thirty samples is kept, since one sample could catch the leg passing
        // through the middle. deltaAngle makes a backward swing read as 345 count as 15.
        swing = std::max(swing, std::abs(Mathf::deltaAngle(0.0f, leg->localEulerAngles().x)));
    }
    EXPECT_GT(man.transform().position().z, 1.0f);
    EXPECT_GT(swing, 15.0f) << "legs swing while walking";
    EXPECT_LT(hand->position().y, head->position().y);

    f.setCheering = true;
    float highest = 0.0f, lowest = 1e9f;
    // Time for the arms to come up, because every sample in the loop below needs both hands above
    // the head.
    s.play(0.5f);
    for (int i = 0; i < 60; ++i) {
        s.play(kFrame * 2);
        // The jump shows in the height of Body. Only the span between highest and lowest is
        // judged, so the height of the standing pose does not matter.
        const float hips = man.transform().find("Body")->position().y;
        highest = std::max(highest, hips);
        lowest = std::min(lowest, hips);
        EXPECT_GT(hand->position().y, head->position().y);
        EXPECT_GT(otherHand->position().y, head->position().y);
    }
    EXPECT_EQ(man.getComponent<Animator>()->controller(), cheerController());
    EXPECT_GT(highest - lowest, 0.15f) << "jumps";
}

TEST(PersonRig, StandsStillWithoutWalking) {
    Stage s;
    SceneObject& man = buildPerson(s.e, "Stander", personLook(0));
    s.play(2.0f);
    Transform* leg = man.transform().find("Body/LegLeft");
    ASSERT_NE(leg, nullptr);
    for (int i = 0; i < 20; ++i) {
        s.play(0.05f);
        EXPECT_LT(std::abs(Mathf::deltaAngle(0.0f, leg->localEulerAngles().x)), 2.0f);
    }
}

// ---- Sounds ----

TEST(Sounds, ManyThreadsAskingGetTheSameClip) {
    // Sized before any thread starts, so each thread writes its own slot and the vector never
    // moves. The index is captured by value because the loop goes on changing it.
    std::vector<AudioClipPtr> got(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = sound(Sound::LevelMusic); });
    for (auto& t : threads) t.join();
    for (const auto& c : got) EXPECT_EQ(c, got[0]);
}

TEST(Sounds, EverySoundIsACleanMonoClip) {
    // Goes through the enum by number, so OfficerVoice must stay the last value and the values
    // must have no gaps; a sound added after it would not be checked.
    for (int i = 0; i <= static_cast<int>(Sound::OfficerVoice); ++i) {
        SCOPED_TRACE(i);
        const AudioClipPtr clip = sound(static_cast<Sound>(i));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, sound(static_cast<Sound>(i))) << "made once";
        ASSERT_TRUE(clip->hasSamples());
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), 0.1f);
        float peak = 0.0f;
        bool finite = true;
        for (float v : clip->samples()) {
            // Tracked apart from the peak, because std::max(peak, NaN) returns the peak and a NaN
            // would pass unseen.
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite);
        EXPECT_LT(peak, 0.9f);
        EXPECT_GT(peak, 0.1f) << "audible";
        // Starts and ends quietly, without a click.
        EXPECT_LT(std::abs(clip->samples().front()), 0.05f);
        // The level's music is meant to run on into its own beginning, so its end need not be
        // quiet; the next test checks that join.
        if (static_cast<Sound>(i) != Sound::LevelMusic) {
            EXPECT_LT(std::abs(clip->samples().back()), 0.05f);
        }
    }
    EXPECT_NEAR(sound(Sound::LevelMusic)->length(), 16.0f, 0.05f);
    EXPECT_NEAR(sound(Sound::EndMusic)->length(), 8.0f, 0.05f);
    EXPECT_NE(sound(Sound::FoundDog1)->samples(), sound(Sound::FoundDog2)->samples());
}

TEST(Sounds, LevelMusicLoopsWithoutASeam) {
    const auto& v = sound(Sound::LevelMusic)->samples();
    float step = 0.0f;
    // The largest jump between neighbouring samples anywhere in the tune is the measure: going
    // from the last sample back to the first may be no bigger than that.
    for (std::size_t i = 1; i < v.size(); ++i) step = std::max(step, std::abs(v[i] - v[i - 1]));
    EXPECT_LE(std::abs(v.front() - v.back()), step);
    // The tune plays across the whole loop, no silent stretch.
    const std::size_t second = 44100;
    // Only whole seconds are looked at: 16 seconds of samples make 16 windows, while a clip
    // slightly shorter makes 15 and its tail goes unchecked.
    for (std::size_t s = 0; s + second <= v.size(); s += second) {
        float loud = 0.0f;
        for (std::size_t i = s; i < s + second; ++i) loud = std::max(loud, std::abs(v[i]));
        EXPECT_GT(loud, 0.05f) << "second " << s / second;
    }
}

}  // namespace
