#pragma once
// Where a player's finger has to go in a level: the screen point of an
// object, whether a tap there reaches it, and how far the camera has to pan
// before it does. Shared by the level scenario tests and the desktop loop's
// script maker.

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "level/ObjectsToFindControl.h"

namespace scenario {

// Where a tap aims at an object: the middle of its collider.
inline engine::Vector2 screenPointOf(engine::Camera& camera, engine::SceneObject& o) {
    engine::Collider* c = o.getComponent<engine::Collider>();
    const engine::Vector3 world = c ? c->bounds().center : o.transform().position();
    return engine::Vector2(camera.worldToScreenPoint(world));
}

// A tap ray through that point, well inside the screen, reaches the object
// itself (nothing of the scenery in between).
inline bool tapReaches(engine::Engine& e, engine::Camera& camera, engine::SceneObject& o,
                       std::uint32_t mask = Quillon::ObjectsToFindControl::dogRayMask()) {
    const engine::Vector2 p = screenPointOf(camera, o);
    const engine::Screen& s = e.screen();
    if (p.x < 20 || p.y < 20 || p.x > static_cast<float>(s.width()) - 20 || p.y > static_cast<float>(s.height()) - 20)
        return false;
    engine::RaycastHit hit;
    return e.physics().raycast(camera.screenPointToRay(p), hit, 1000.0f, mask) && hit.sceneObject == &o;
}

// How far the camera has to move before a tap reaches an object: along its
// right, and up (or down).
struct CameraMove {
    float right = 0.0f;
    float up = 0.0f;
};

// The smallest move of the camera (sideways within ±8, at its own height
// first, then at the given heights) after which a tap reaches `o`; none
// when no such place exists. The camera is back where it was when this
// returns.
inline std::optional<CameraMove> panToSee(engine::Engine& e, engine::Camera& camera, engine::SceneObject& o,
                                          std::initializer_list<float> otherHeights = {},
                                          std::uint32_t mask = Quillon::ObjectsToFindControl::dogRayMask()) {
    engine::Transform& cam = camera.transform();
    const engine::Vector3 start = cam.position();
    std::vector<float> heights{start.y};
    heights.insert(heights.end(), otherHeights.begin(), otherHeights.end());
    std::optional<CameraMove> best;
    for (float height : heights) {
        for (float offset = 0.0f; offset <= 8.0f && !best; offset += 0.25f)
            for (float sign : {1.0f, -1.0f}) {
                cam.setPosition(engine::Vector3(start.x, height, start.z) + cam.right() * (offset * sign));
                if (tapReaches(e, camera, o, mask)) {
                    best = CameraMove{offset * sign, height - start.y};
                    break;
                }
            }
        if (best) break;
    }
    cam.setPosition(start);
    return best;
}

}  // namespace scenario
