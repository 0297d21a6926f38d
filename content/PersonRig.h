#pragma once
// People of the scenes, built from primitives (legs, body, arms, head, hair
// or hat), with an animator whose set walks them by the animator's time
// (the waypoint follower sets its speed) and, with the cheering controller,
// jumps and waves both arms. The walk swings the legs while the person
// moves (the follower moves the root) and stands breathing while it does
// not. Joints: "Body" (at the hips), "Body/LegLeft", "Body/LegRight",
// "Body/ArmLeft", "Body/ArmRight" (each arm ends in a "Hand"), "Body/Head".

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Types.h"

namespace Quillon::content {

struct PersonLook {
    engine::Color shirt = engine::Color::rgb8(60, 110, 200);
    engine::Color trousers = engine::Color::rgb8(50, 50, 70);
    engine::Color skin = engine::Color::rgb8(230, 190, 160);
    engine::Color hair = engine::Color::rgb8(70, 45, 30);
    float height = 1.8f;
};

PersonLook personLook(int index);

// A person standing on its origin, facing +z, with an Animator running
// walkController().
engine::SceneObject& buildPerson(engine::Engine& e, const std::string& name, const PersonLook& look,
                                 engine::Transform* parent = nullptr);

// Walking, and cheering (what FollowWaypointsControl's `cheer` holder
// carries: the follower swaps it in when the level is cleared).
engine::AnimatorControllerPtr walkController();
engine::AnimatorControllerPtr cheerController();

}  // namespace Quillon::content
