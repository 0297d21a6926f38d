#include "motion/FollowWaypointsControl.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/Layers.h"
#include "game/SceneNames.h"
#include "motion/DogAnimation.h"
#include "motion/MotionSupport.h"

namespace Quillon {

namespace {

constexpr const char* kComponent = "FollowWaypointsControl";

// Scene layers the ground cast looks through: stickers and the dogs to find
// are never ground.
constexpr std::uint32_t kGroundLayers =
    engine::Layers::Everything & ~(engine::Layers::maskOf(layers::kSticker) | engine::Layers::maskOf(layers::kDog));
// The ground cast starts this far above the object and reaches this far.
constexpr float kGroundCastHeight = 3.0f;
constexpr float kGroundCastLength = 100.0f;
// Feet rest this far above the surface under them; the height settles in
// this many seconds.
constexpr float kFootClearance = 0.05f;
constexpr float kTerrainSmoothTime = 0.1f;

// The tap sphere grows with distance from the camera so far objects stay
// tappable.
constexpr float kTapRadiusPerUnit = 0.05f;
constexpr float kTapRadiusBase = 2.5f;

// People animate in step with their speed; one standing still idles at a
// random pace.
constexpr float kWalkAnimationPerSpeed = 0.63f;
constexpr float kRunAnimationPerSpeed = 0.23f;
constexpr float kIdleAnimationBase = 0.6f;
constexpr float kIdleAnimationSpread = 0.4f;
constexpr float kIdleAnimationScale = 0.83f;
// Dogs: the animation speed for a dog that stays put and one that moves.
constexpr float kDogStillAnimationPerSpeed = 1.2f;
constexpr float kDogMovingAnimationPerSpeed = 2.0f;
// A moving dog never changes its idle action within a level.
constexpr float kMovingDogNoChange = 10000.0f;
// The first idle change of a still dog comes after 3 to 8 seconds; the first
// action then lasts 5 to 10 seconds, the second 2.
constexpr float kFirstChangeBase = 3.0f;
constexpr float kFirstChangeSpread = 5.0f;
constexpr float kAction1Base = 5.0f;
constexpr float kAction1Spread = 5.0f;
constexpr float kAction2Seconds = 2.0f;

// Heading smoothing, in seconds.
constexpr float kTurnSmoothTime = 0.5f;
// Front wheels turn 30 times the frame's change of heading and roll 10
// degrees a frame; the driver turns a quarter of the steering, facing back.
constexpr float kSteerPerDegree = 30.0f;
constexpr float kFrontWheelRollPerFrame = 10.0f;
constexpr float kDriverSteerShare = 0.25f;
constexpr float kDriverFacing = 180.0f;
// Wheels in `wheels` spin this many degrees a second.
constexpr float kWheelDegreesPerSecond = 400.0f;

// Ears swing 60 degrees about a 25-degree rest, the right one 40 degrees
// behind and mirrored; each cycle picks a new pace of 900 to 1500 degrees a
// second.
constexpr float kEarSwing = 60.0f;
constexpr float kEarRest = 25.0f;
constexpr float kRightEarLag = 40.0f;
constexpr float kEarSpeedBase = 900.0f;
constexpr float kEarSpeedSpread = 600.0f;

float wrap360(float degrees) {
    const float w = std::fmod(degrees, 360.0f);
    return w < 0.0f ? w + 360.0f : w;
}

}  // namespace

const WalkerLevelGate* FollowWaypointsControl::gate() const {
    return dynamic_cast<const WalkerLevelGate*>(control.get());
}

engine::Animator* FollowWaypointsControl::animator() {
    if (!ani) motion::warnOnce(*this, warnedNoAnimator_, kComponent, "no animator to play on");
    return ani.get();
}

void FollowWaypointsControl::start() {
    // 1. The level controller, and the tap sphere sized for the distance.
    if (!control) {
        if (engine::SceneObject* o = engine().find(names::kLevelControlName))
            for (engine::Component* c : o->getComponents<engine::Component>())
                if (dynamic_cast<const WalkerLevelGate*>(c)) {
                    control = c;
                    break;
                }
    }
    if (!gate())
        motion::warnOnce(*this, warnedNoControl_, kComponent,
                         std::string("no level controller on \"") + names::kLevelControlName +
                             "\"; walking without the level's title, intro and hint pauses");
    collisionSphere = sceneObject().getComponent<engine::SphereCollider>();
    if (engine::SphereCollider* sphere = collisionSphere.get()) {
        if (engine::Camera* cam = engine::Camera::main(engine())) {
            const float d = glm::distance(transform().position(), cam->transform().position());
            sphere->setRadius(d * kTapRadiusPerUnit + kTapRadiusBase);
        } else {
            motion::warnOnce(*this, warnedNoCamera_, kComponent, "no main camera; the tap sphere keeps its size");
        }
    }

    // 2. Where it starts, and the object that finds the heading.
    pos = transform().position();
    rot = transform().eulerAngles();
    startPos = pos;
    engine::SceneObject& f = engine().createObject(name() + " heading", &transform());
    follow = f;
    if (engine::SceneObject* w = steerLeftWheel.get()) leftWheelRoll_ = w->transform().localEulerAngles().x;
    if (engine::SceneObject* w = steerRightWheel.get()) rightWheelRoll_ = w->transform().localEulerAngles().x;

    // 3.
    const float r = engine().random().value();

    // 4. People.
    if (isHumanoid) {
        if (engine::Animator* own = sceneObject().getComponent<engine::Animator>()) ani = own;
        if (engine::Animator* a = animator()) {
            float pace = speed * (isRunning ? kRunAnimationPerSpeed : kWalkAnimationPerSpeed);
            if (speed == 0.0f) pace = (r * kIdleAnimationSpread + kIdleAnimationBase) * kIdleAnimationScale;
            a->setSpeed(pace);
        }
    }

    // 5. Dogs.
    if (isDog) {
        if (engine::Animator* own = sceneObject().getComponent<engine::Animator>()) ani = own;
        if (engine::Animator* a = animator()) {
            a->setSpeed(speed == 0.0f ? 1.0f : speed * kDogStillAnimationPerSpeed);
            a->setInteger(dogAnimation::kActionType, 1);
            a->setBool(dogAnimation::kAttackReady, false);
            a->setInteger(dogAnimation::kAttackType, 0);
            a->setFloat(dogAnimation::kMovement, speed);
            if (speed > 0.0f) a->setSpeed(speed * kDogMovingAnimationPerSpeed);
        }
        nextDogAnimation = speed > 0.0f
                               ? motion::now(*this) + kMovingDogNoChange
                               : motion::now(*this) + kFirstChangeBase + engine().random().value() * kFirstChangeSpread;
        if (hiddenBehindDoor) {
            if (engine::SceneObject* body = dogMesh.get())
                body->setActive(false);
            else
                motion::warnOnce(*this, warnedNoDogMesh_, kComponent, "no dog body to hide behind the door");
        }
    }
}

void FollowWaypointsControl::resetPosition() {
    if (!hiddenBehindDoor) return;
    if (engine::SceneObject* body = dogMesh.get())
        body->setActive(true);
    else
        motion::warnOnce(*this, warnedNoDogMesh_, kComponent, "no dog body to show when its door opens");
}

void FollowWaypointsControl::update() {
    // 1.
    if (inVehicle) return;
    // 2. A hint in a level with a fixed camera holds everyone; the intro
    // holds the camera vehicle.
    const WalkerLevelGate* level = gate();
    if (level && ((level->cameraDoesNotMove() && level->hintRunning()) ||
                  (level->levelIntroShowing() && isCameraVehicle)))
        return;

    const float dt = motion::frameTime(*this);
    // 3.
    if (isDog) {
        if (objectFound) return;
        if (motion::hasPassed(*this, nextDogAnimation)) {
            if (engine::Animator* a = animator()) {
                a->setInteger(dogAnimation::kActionType, dogAnimToPlay == 1 ? dogAnimation2 : dogAnimation1);
            }
            nextDogAnimation = dogAnimToPlay == 1
                                   ? motion::now(*this) + kAction2Seconds
                                   : motion::now(*this) + kAction1Base + engine().random().value() * kAction1Spread;
            dogAnimToPlay = dogAnimToPlay == 1 ? 0 : 1;
        }
        pos = transform().position();
    } else {
        transform().setPosition(pos);
    }

    // 4. The target point, on the ground plane.
    WaypointLine* path = waypoints.get();
    if (path && path->positionCount() == 0) path = nullptr;
    engine::Vector2 target{0.0f, 0.0f};
    if (path) {
        const auto count = static_cast<std::int32_t>(path->positionCount());
        if (nextWaypoint < 0 || nextWaypoint >= count) {
            motion::warnOnce(*this, warnedBadWaypoint_, kComponent,
                             "target point " + std::to_string(nextWaypoint) + " is not on its " +
                                 std::to_string(count) + "-point path; starting the path again");
            nextWaypoint = 0;
        }
        const engine::Vector3 p = path->getPosition(static_cast<std::size_t>(nextWaypoint));
        target = {p.x, p.z};
    }

    // 5.
    if (setCheering) {
        cheerAtCamera();
        return;
    }

    // 6. Walking, except while the level's title or tap-to-play prompt shows.
    if (!isDog && !stopWalking &&
        (!level || !level->hasTitle() || (!level->titleShowing() && !level->tapToPlayShowing())))
        pos += transform().forward() * speed * dt;

    // 7.
    const engine::Vector3 flatTarget{target.x, startPos.y, target.y};
    if (path && glm::distance(engine::Vector3{pos.x, startPos.y, pos.z}, flatTarget) < wayPointAdvanceDistance) {
        nextWaypoint += 1;
        const auto count = static_cast<std::int32_t>(path->positionCount());
        if (nextWaypoint >= count) {
            if (stopAtEndOfPath) {
                nextWaypoint = count - 1;
                stopWalking = true;
            } else {
                nextWaypoint = 0;
            }
        }
    }

    // 8. Heading.
    if (!follow) follow = engine().createObject(name() + " heading", &transform());
    engine::Transform& f = follow->transform();
    f.setPosition(transform().position());
    f.lookAt(flatTarget);
    const float previousY = rot.y;
    if (speed > 0.0f) rot.y = engine::Mathf::smoothDampAngle(rot.y, f.eulerAngles().y, rv, kTurnSmoothTime, dt);
    if (steerLeftWheel) steer(previousY);

    // 9.
    transform().setEulerAngles(rot);

    // 10.
    for (const auto& wheel : wheels)
        if (engine::SceneObject* w = wheel.get()) w->transform().rotate({dt * kWheelDegreesPerSecond, 0.0f, 0.0f});

    // 11.
    if (followTerrain) keepOnGround();
}

void FollowWaypointsControl::cheerAtCamera() {
    engine::Animator* a = animator();
    if (a) {
        if (engine::Animator* holder = cheer.get()) {
            // Giving it the controller it already has changes nothing.
            a->setController(holder->controller());
        } else {
            motion::warnOnce(*this, warnedNoCheer_, kComponent, "no cheering animation; cheering with the one it has");
        }
    }
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        transform().lookAt(cam->transform().position());
        engine::Vector3 e = transform().eulerAngles();
        e.x = 0.0f;
        transform().setEulerAngles(e);
    } else {
        motion::warnOnce(*this, warnedNoCamera_, kComponent, "no main camera to cheer at");
    }
    if (a) a->setSpeed(cheerSpeed);
}

void FollowWaypointsControl::steer(float previousY) {
    const float steerAngle = (rot.y - previousY) * kSteerPerDegree;
    // The front wheels roll on with each frame that moves the clock, so they
    // hold still with everything else while the game is paused.
    const bool clockMoved = motion::frameTime(*this) > 0.0f;
    auto turnWheel = [&](engine::SceneObject& wheel, float& roll) {
        if (clockMoved) roll = wrap360(roll + kFrontWheelRollPerFrame);
        wheel.transform().setLocalEulerAngles({roll, steerAngle, 0.0f});
    };
    turnWheel(*steerLeftWheel, leftWheelRoll_);
    if (engine::SceneObject* right = steerRightWheel.get())
        turnWheel(*right, rightWheelRoll_);
    else
        motion::warnOnce(*this, warnedNoSteerRight_, kComponent, "no right front wheel to steer");
    if (engine::SceneObject* driver = steerManTurn.get()) {
        const engine::Vector3 e = driver->transform().localEulerAngles();
        driver->transform().setLocalEulerAngles({e.x, steerAngle * kDriverSteerShare + kDriverFacing, e.z});
    } else {
        motion::warnOnce(*this, warnedNoDriver_, kComponent, "no driver to turn with the steering");
    }
}

void FollowWaypointsControl::keepOnGround() {
    engine::Physics& physics = engine().physics();
    const engine::Vector3 here = transform().position();
    const engine::Vector3 down = -transform().up();
    // The nearest hit below that is not the object itself: a vehicle's own
    // roof must not count as the ground it drives on.
    auto groundBelow = [&](const engine::Vector3& from, float length, std::uint32_t mask) {
        bool found = false;
        for (const engine::RaycastHit& h : physics.raycastAll(from, down, length, mask)) {
            if (h.sceneObject && h.sceneObject->transform().isChildOf(transform())) continue;
            if (!found || h.distance < terrainHit.distance) terrainHit = h;
            found = true;
        }
        return found;
    };
    // The highest ground under the object, looking from a little above it so
    // a slope rising ahead is found too. Over no ground at all there is no
    // floor to keep to.
    const engine::Vector3 from = here + engine::Vector3{0.0f, kGroundCastHeight, 0.0f};
    const bool groundFound = groundBelow(from, kGroundCastLength, kGroundLayers);
    const float ground = terrainHit.point.y;
    if (groundBelow(here, engine::Mathf::Infinity, engine::Layers::DefaultRaycastLayers))
        pos.y = engine::Mathf::smoothDamp(pos.y, terrainHit.point.y + kFootClearance, smoothTerrainY,
                                          kTerrainSmoothTime, motion::frameTime(*this));
    if (groundFound && ground > pos.y) pos.y = ground;
}

void FollowWaypointsControl::lateUpdate() {
    engine::SceneObject* left = dogLeftEar.get();
    if (!left) return;
    // 1.
    engine::Vector3 e = left->transform().localEulerAngles();
    e.z = std::sin(earflapamount * piOver180) * kEarSwing + kEarRest;
    left->transform().setLocalEulerAngles(e);
    if (engine::SceneObject* right = dogRightEar.get()) {
        engine::Vector3 r = right->transform().localEulerAngles();
        r.z = std::sin((earflapamount + kRightEarLag) * piOver180) * -kEarSwing + kEarRest;
        right->transform().setLocalEulerAngles(r);
    } else {
        motion::warnOnce(*this, warnedNoRightEar_, kComponent, "no right ear to flap");
    }
    // 2.
    earflapamount += motion::frameTime(*this) * earflapspeed;
    if (earflapamount >= 360.0f) {
        earflapamount -= 360.0f;
        earflapspeed = engine().random().value() * kEarSpeedSpread + kEarSpeedBase;
    }
}

}  // namespace Quillon
