#pragma once
// The people, vehicles and dogs that move about a level scene.
//
// A walker or vehicle moves forward at its own speed and turns smoothly
// towards the next point of its path, looping or stopping at the path's end;
// it can hug the ground, spin its wheels and steer its front wheels and its
// driver. A dog (one of the level's objects to find) stays where its
// animation puts it, alternates two idle actions, flaps its ears and, when it
// has a path and a speed, turns along the path while its animation walks or
// runs. When the level is cleared the level code sets `setCheering` on every
// character, which then cheers facing the camera. A dog hidden behind a door
// keeps its body hidden until the door is opened (`resetPosition`).
//
// Everything moves by the scaled frame time and the engine clock, so a time
// scale of 0 (the pause panel) holds every walker, vehicle, wheel, ear and
// idle action where it is.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "motion/HingeControl.h"
#include "motion/WaypointLine.h"

namespace Quillon {

// What the walkers need to know of the level controller, which lives in the
// level code above this folder. The level controller (the component on the
// scene object "Control") implements it; the walkers find it there when they
// start and ask it every frame.
class WalkerLevelGate {
public:
    virtual ~WalkerLevelGate() = default;
    // The level's camera never moves (its camera control's `nomove`).
    virtual bool cameraDoesNotMove() const = 0;
    // A hint is flying the camera to a dog right now.
    virtual bool hintRunning() const = 0;
    // The level-intro panel is on screen.
    virtual bool levelIntroShowing() const = 0;
    // The level has a title object at all.
    virtual bool hasTitle() const = 0;
    // The title, or the tap-to-play prompt under it, is on screen.
    virtual bool titleShowing() const = 0;
    virtual bool tapToPlayShowing() const = 0;
};

class FollowWaypointsControl : public engine::Behaviour {
public:
    // ---- Set in the scene (or by the level code) ----

    // The level controller: the component on the object named "Control"
    // that implements WalkerLevelGate, looked up when the walker starts
    // unless the scene set it. Without one the walkers walk ungated.
    engine::Ref<engine::Component> control;
    // The door this dog hides behind; none for a dog in the open.
    engine::Ref<HingeControl> hiddenBehindDoor;
    // Holder of the cheering animation controller.
    engine::Ref<engine::Animator> cheer;
    // Ear bones to flap; flapping runs only when the left ear is set.
    engine::Ref<engine::SceneObject> dogLeftEar;
    engine::Ref<engine::SceneObject> dogRightEar;
    // The dog's visible body, hidden while the dog is behind its door.
    engine::Ref<engine::SceneObject> dogMesh;
    // Steerable front wheels; steering runs only when the left one is set.
    engine::Ref<engine::SceneObject> steerLeftWheel;
    engine::Ref<engine::SceneObject> steerRightWheel;
    // The driver (or steering wheel) turned with the steering.
    engine::Ref<engine::SceneObject> steerManTurn;
    // The object's animator (people and dogs): the one on this object, taken
    // when it starts; the scene's choice stays when the object has none.
    engine::Ref<engine::Animator> ani;

    bool isHumanoid = false;
    bool isDog = false;
    // Rides inside a vehicle: does nothing each frame.
    bool inVehicle = false;
    // Set by the level's objects to find once this dog is found; the
    // component then leaves the dog alone.
    bool objectFound = false;
    // Keep the object on the ground.
    bool followTerrain = false;
    // A running person (a slower animation for the same speed).
    bool isRunning = false;
    // A camera vehicle stands still while the level intro shows.
    bool isCameraVehicle = false;
    // Dog idle action codes: the first plays for 5 to 10 seconds, the second
    // for 2.
    std::int32_t dogAnimation1 = 1;
    std::int32_t dogAnimation2 = 2;
    // Forward speed in units a second; also the dog's movement value.
    float speed = 5.0f;
    // Animation speed while cheering.
    float cheerSpeed = 0.4f;
    // Horizontal distance at which the next point becomes the target.
    float wayPointAdvanceDistance = 3.5f;
    // The path; none for a walker that heads for the world origin, or a dog
    // that stays put.
    engine::Ref<WaypointLine> waypoints;
    // Wheels that spin about their own x axis.
    std::vector<engine::Ref<engine::SceneObject>> wheels;
    // Cheer instead of moving (set when the level is cleared).
    bool setCheering = false;
    // Stop at the last point instead of looping.
    bool stopAtEndOfPath = false;

    // ---- Working state ----

    // An empty object made at start, turned to find the heading to the target.
    engine::Ref<engine::SceneObject> follow;
    // The tap target on this object, when there is one.
    engine::Ref<engine::SphereCollider> collisionSphere;
    // Index of the target point.
    std::int32_t nextWaypoint = 0;
    // Velocity of the heading smoothing.
    float rv = 0.0f;
    float piOver180 = 0.017453292f;
    // Engine time at which the dog's idle action changes next.
    float nextDogAnimation = 0.0f;
    // Velocity of the height smoothing.
    float smoothTerrainY = 0.0f;
    // Which idle action comes next: 0 the first, 1 the second.
    std::int32_t dogAnimToPlay = 0;
    // The end of a non-looping path was reached.
    bool stopWalking = false;
    // Position, rotation (Euler degrees) and start position.
    engine::Vector3 pos{0};
    engine::Vector3 rot{0};
    engine::Vector3 startPos{0};
    // Working storage of the ground casts.
    engine::RaycastHit terrainHit;
    // Ear-flap cycle angle (degrees) and speed (degrees a second).
    float earflapamount = 0.0f;
    float earflapspeed = 1200.0f;

    void start() override;
    void update() override;
    // Ears flap after every component's work of the frame.
    void lateUpdate() override;

    // Shows the dog's body when it stands behind a door; called when a tap
    // opens that door.
    void resetPosition();

private:
    const WalkerLevelGate* gate() const;
    engine::Animator* animator();
    void cheerAtCamera();
    void steer(float previousY);
    void keepOnGround();

    // The front wheels' own roll, kept here: read back from a rotation, an
    // angle past 90 degrees comes out folded and the wheel would stall.
    float leftWheelRoll_ = 0.0f;
    float rightWheelRoll_ = 0.0f;

    bool warnedNoControl_ = false;
    bool warnedNoAnimator_ = false;
    bool warnedNoCamera_ = false;
    bool warnedNoCheer_ = false;
    bool warnedNoDogMesh_ = false;
    bool warnedNoRightEar_ = false;
    bool warnedNoSteerRight_ = false;
    bool warnedNoDriver_ = false;
    bool warnedBadWaypoint_ = false;
};

}  // namespace Quillon
