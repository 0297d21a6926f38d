#pragma once
// The dogs of the game, built from primitives: body, head, snout, two ears,
// four legs and a tail, each a child object, with an animator whose
// animation set poses them. Every dog of the game (the level's dogs to find,
// the popup dog, the celebrating dogs, the title and area dogs of the front
// end) is one of these.
//
// The animation set answers the four dog parameters (motion/DogAnimation.h):
// "ActionType_int" plays a distinct action for each code (0 rest, 1 sit,
// 2 look about, 4 play bow, 10 jump, 11 spin, 12 roll, others a rest);
// "Movement_f" above 0 walks and, from about 4, runs, on the spot (the
// waypoint follower moves the object); "AttackReady_b" crouches.
// Poses follow the animator's own state time and ease in by the time the
// animator advanced, so its speed and a time scale of 0 hold the dog.
//
// The joints, by path under the root: "Body" (origin mid-torso), "Body/Head",
// "Body/Head/EarLeft" and "EarRight" (resting turned 25 degrees about z,
// which the waypoint follower flaps about), "Body/Tail",
// "Body/LegFrontLeft", "LegFrontRight", "LegHindLeft", "LegHindRight".

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Types.h"

namespace Quillon::content {

struct DogLook {
    engine::Color coat = engine::Color::rgb8(200, 150, 90);
    engine::Color patch = engine::Color::rgb8(90, 60, 40);  // ears, tail tip, a patch
    // Height at the shoulder in world units (about 0.6 for a level dog).
    float size = 0.6f;
};

// A few coats that read well against the scenery; `index` wraps.
DogLook dogLook(int index);

// The dog's parts, as the level code wires them into its components.
struct DogParts {
    engine::SceneObject* root = nullptr;  // carries the Animator
    engine::SceneObject* body = nullptr;  // every visible part is below it (hidden while behind a door)
    engine::SceneObject* leftEar = nullptr;
    engine::SceneObject* rightEar = nullptr;
};

// Builds a dog standing on its origin, facing +z, under `parent`. The root
// carries an Animator with dogController(); no collider (the caller adds
// the tap target it wants).
DogParts buildDog(engine::Engine& e, const std::string& name, const DogLook& look,
                  engine::Transform* parent = nullptr);

// From now on the dog's walk and run carry it forward along its facing at
// its "Movement_f" in units a second, as real feet would (a dog on a path
// walks it while its waypoint follower steers). Off by default: the title
// and popup dogs run on the spot.
void walkByAnimation(const DogParts& dog, bool on);

// The dogs' animator controller with its animation set (shared).
engine::AnimatorControllerPtr dogController();

}  // namespace Quillon::content
