#pragma once
// The City's scenery, built from primitives with lit, coloured materials:
// every prop stands on its origin (ground at y = 0), its front facing -z
// (towards a camera looking along +z), and is sized in metres.
//
// Kinds: "house", "shop", "apartment", "pizzeria" (a shop with the big pizza
// sign), "tree", "bush", "bench", "lamp", "hydrant", "bin", "mailbox",
// "bus_stop", "fence", "hedge", "kiosk", "car", "van", "bus", "taxi",
// "crate", "planter", "fountain", "road", "pavement", "grass", "crossing".
// A prop's colour variant picks among a few palettes.
//
// Solid props get box colliders sized to what is drawn, so a tap ray stops
// on them (a dog behind a house cannot be tapped through it).

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Types.h"

namespace Quillon::content {

struct PropParts {
    engine::SceneObject* root = nullptr;
    // A door that swings on a hinge (houses, shops, vans): the child to
    // rotate, its hinge at the child's origin; null when the prop has none.
    engine::SceneObject* door = nullptr;
    // Wheels that spin about their x axis, front steering wheels (vehicles).
    std::vector<engine::SceneObject*> wheels;
    engine::SceneObject* frontLeftWheel = nullptr;
    engine::SceneObject* frontRightWheel = nullptr;
    // The big pizza sign of the pizzeria (and of a "pizza_sign"): its own
    // child, named "PizzaSign", with its own box collider, so the level
    // builder can rename it into a sticker and give it the sticker layer.
    // Null for every other kind.
    engine::SceneObject* sign = nullptr;
};

// More about the kinds:
// - "sidewalk" is another name for "pavement"; "pizza_sign" is the pizza
//   sign on a post, on its own.
// - Ground pieces (road, pavement, grass, crossing) are thin tiles, their
//   top at about y = 0 and a collider of the same size, so taps on the
//   ground hit something: road 10 x 8 m (along x by z), pavement 10 x 3,
//   grass 10 x 10, crossing 4 x 8 (its stripes run along x: lay it across a
//   road that runs along x).
// - Vehicles (car, taxi, van, bus) point their nose along +z, the way the
//   waypoint follower drives them; the van's rear doors face -z.
// - A door (house, shop, pizzeria, van) is hinged at its left edge as seen
//   from the front, closes a recess or hold deep enough for a dog, and has
//   no collider, so a tap reaches what is behind it. It already carries an
//   Animator running doorController(); put the HingeControl on the door
//   with the two state names below. Where a dog fits behind the door, in
//   the prop's own space: house, doorway 1.1 x 2.2 m centred at x = -1.2,
//   recess from z = -2.5 to -1.8 (a dog at about (-1.2, 0, -2.15));
//   shop and pizzeria, doorway 1.3 x 2.4 m at x = 2.6, recess from z = -3.0
//   to -2.2; van, the hold from z = -2.6 to 0.9, its floor at y = 0.6. Every other drawn part has a box
//   collider of its own drawn size (vehicles' wheels included).

// The door's animator states: swing open by about 100 degrees about the
// door's y axis (outwards) over 0.6 s, and back shut. DoorClose is the
// default, a shut door stays shut.
inline constexpr const char* kDoorOpenState = "DoorOpen";
inline constexpr const char* kDoorCloseState = "DoorClose";
inline constexpr float kDoorOpenDegrees = 100.0f;
inline constexpr float kDoorSwingSeconds = 0.6f;
engine::AnimatorControllerPtr doorController();

// Builds a prop; an unknown kind is false (nothing built) so the level file
// reader can name it.
bool isPropKind(const std::string& kind);
PropParts buildProp(engine::Engine& e, const std::string& kind, const std::string& name, int variant,
                    engine::Transform* parent = nullptr);

// The names of every kind, for messages.
const std::vector<std::string>& propKinds();

}  // namespace Quillon::content
