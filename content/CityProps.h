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
};

// Builds a prop; an unknown kind is false (nothing built) so the level file
// reader can name it.
bool isPropKind(const std::string& kind);
PropParts buildProp(engine::Engine& e, const std::string& kind, const std::string& name, int variant,
                    engine::Transform* parent = nullptr);

// The names of every kind, for messages.
const std::vector<std::string>& propKinds();

}  // namespace Quillon::content
