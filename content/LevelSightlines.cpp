// Sampling what the player sees of each dog from the camera positions the
// pan allows (see LevelSightlines.h).

#include "content/LevelSightlines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "content/LevelScene.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/Layers.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/ObjectsToFindControl.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/HingeControl.h"

namespace Quillon::content {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kWallCastLength = 100.0f;

// How far the camera may slide from `from` towards `dir` before the wall on
// `layer` stops it; 0 when no wall is there (a drag would push it back).
float roomBeforeWall(engine::Engine& e, const Vector3& from, const Vector3& dir, int layer) {
    engine::RaycastHit hit;
    if (!e.physics().raycast(from, dir, hit, kWallCastLength, engine::Layers::maskOf(layer))) return 0.0f;
    return std::max(0.0f, hit.distance - Control::kWallDistance);
}

// What hides a dog from the player: everything drawn with a collider. The
// walls are invisible, see-through scenery is see-through, and the dogs'
// own tap spheres are no scenery.
std::uint32_t sightMask() {
    return ~(engine::Layers::maskOf(engine::Layers::IgnoreRaycast) | engine::Layers::maskOf(engine::Layers::UI) |
             engine::Layers::maskOf(layers::kLeftWall) | engine::Layers::maskOf(layers::kRightWall) |
             engine::Layers::maskOf(layers::kSeeThrough) |
             engine::Layers::maskOf(layers::kDog));
}

// One drawn piece of what the player looks for, in its own space.
struct Piece {
    engine::MeshPtr mesh;
    engine::Matrix4 toWorld{1};
    engine::Matrix4 toLocal{1};
    engine::Bounds local;
    engine::Bounds world;
};

Piece pieceOf(const engine::MeshRenderer& r) {
    Piece p;
    p.mesh = r.mesh();
    p.toWorld = r.transform().localToWorldMatrix();
    p.toLocal = glm::inverse(p.toWorld);
    p.local = p.mesh->bounds();
    p.world = r.bounds();
    return p;
}

// The drawn pieces under `o`.
std::vector<Piece> piecesUnder(engine::SceneObject& o) {
    std::vector<Piece> out;
    for (engine::MeshRenderer* r : o.getComponentsInChildren<engine::MeshRenderer>())
        if (r->mesh() && r->mesh()->triangleCount() > 0 && r->enabled()) out.push_back(pieceOf(*r));
    return out;
}

bool isUnder(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->sceneObject() == &root) return true;
    return false;
}

// Entry distance of a ray into a box (slab test); nullopt when it misses.
std::optional<float> rayBox(const Vector3& o, const Vector3& d, const engine::Bounds& b) {
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float lo = b.min()[i], hi = b.max()[i];
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < lo || o[i] > hi) return std::nullopt;
            continue;
        }
        float a = (lo - o[i]) / d[i], c = (hi - o[i]) / d[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

// Nearest crossing of a ray with a triangle, either side (Moller-Trumbore).
std::optional<float> rayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b,
                                 const Vector3& c) {
    const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) return std::nullopt;
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float t = glm::dot(e2, q) * inv;
    if (t < 0.0f) return std::nullopt;
    return t;
}

// World distance along `ray` to the nearest drawn piece; nullopt: none met.
std::optional<float> nearestPiece(const engine::Ray& ray, const std::vector<Piece>& pieces) {
    std::optional<float> best;
    const Vector3 dir = glm::normalize(ray.direction);
    for (const Piece& p : pieces) {
        if (!rayBox(ray.origin, dir, p.world)) continue;
        const Vector3 o = Vector3(p.toLocal * engine::Vector4(ray.origin, 1.0f));
        const Vector3 d = Vector3(p.toLocal * engine::Vector4(dir, 0.0f));
        if (!rayBox(o, d, p.local)) continue;
        const auto& pos = p.mesh->positions;
        const auto& idx = p.mesh->indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) continue;
            const auto t = rayTriangle(o, d, pos[idx[i]], pos[idx[i + 1]], pos[idx[i + 2]]);
            if (!t) continue;
            // Back to world units: the local direction carries the scale.
            const float world = glm::length(Vector3(p.toWorld * engine::Vector4(d * *t, 0.0f)));
            if (!best || world < *best) best = world;
        }
    }
    return best;
}

// Whether scenery is drawn across `ray` nearer than `distance`. The
// colliders find what lies on the way; what is drawn there decides, so a
// round bush in its box collider hides only what its leaves cover.
bool sceneryInFront(engine::Physics& physics, const engine::Ray& ray, float distance, const engine::SceneObject& seen) {
    for (const engine::RaycastHit& hit : physics.raycastAll(ray, distance, sightMask())) {
        if (!hit.sceneObject || isUnder(*hit.sceneObject, seen)) continue;
        const engine::MeshRenderer* r = hit.sceneObject->getComponent<engine::MeshRenderer>();
        // A collider with nothing drawn on its object: the collider is its shape.
        if (!r || !r->mesh() || r->mesh()->triangleCount() == 0) return true;
        if (!r->enabled()) continue;
        const auto at = nearestPiece(ray, {pieceOf(*r)});
        if (at && *at < distance) return true;
    }
    return false;
}

// The screen rectangle the pieces cover from the camera as it stands,
// clipped to the screen; empty when they are behind it or off screen.
engine::Rect screenCover(engine::Camera& cam, const std::vector<Piece>& pieces) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Piece& p : pieces)
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 at = p.world.center + p.world.extents * Vector3(corner & 1 ? 1.0f : -1.0f,
                                                                           corner & 2 ? 1.0f : -1.0f,
                                                                           corner & 4 ? 1.0f : -1.0f);
            const Vector3 s = cam.worldToScreenPoint(at);
            if (s.z <= 0.0f) return {};
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, cam.pixelWidth()), y1 = std::min(y1, cam.pixelHeight());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::vector<Vector3> reachableCameraPositions(engine::Engine& e, const CameraLevelControl& clc,
                                              const SightOptions& options) {
    const engine::Transform& t = clc.transform();
    const Vector3 start = t.position();
    if (clc.nomove) return {start};
    const Vector3 right = t.right();
    const float left = roomBeforeWall(e, start, -right, layers::kLeftWall);
    const float rightRoom = roomBeforeWall(e, start, right, layers::kRightWall);
    const float step = std::max(options.panStep, 0.05f);
    const int heights = std::max(options.heights, 1);
    std::vector<Vector3> out;
    for (int h = 0; h < heights; ++h) {
        const float y = heights == 1 ? start.y
                                     : clc.cameraLimitLower + (clc.cameraLimitUpper - clc.cameraLimitLower) *
                                                                  static_cast<float>(h) /
                                                                  static_cast<float>(heights - 1);
        for (float dx = -left; dx <= rightRoom + 1e-4f; dx += step) {
            Vector3 p = start + right * dx;
            p.y = y;
            out.push_back(p);
        }
    }
    return out;
}

DogSight sightOfDog(engine::Engine& e, engine::Camera& camera, engine::SceneObject& dog,
                    const std::vector<Vector3>& views, const SightOptions& options) {
    // While it waits behind a closed door, the player sees the door.
    engine::SceneObject* seen = &dog;
    if (FollowWaypointsControl* f = dog.getComponent<FollowWaypointsControl>();
        f && f->hiddenBehindDoor && !(f->dogMesh && f->dogMesh->activeInHierarchy()))
        seen = &f->hiddenBehindDoor->sceneObject();
    return sightOf(e, camera, *seen, dog, ObjectsToFindControl::dogRayMask(), views, options);
}

DogSight sightOf(engine::Engine& e, engine::Camera& camera, engine::SceneObject& seen, engine::SceneObject& target,
                 std::uint32_t tapMask, const std::vector<Vector3>& views, const SightOptions& options) {
    DogSight sight;
    sight.name = target.name();
    const std::vector<Piece> pieces = piecesUnder(seen);
    engine::Transform& t = camera.transform();
    const Vector3 home = t.position();
    const float finest = std::max(options.gridPixels, 0.5f);
    engine::Physics& physics = e.physics();
    for (const Vector3& view : views) {
        ++sight.views;
        t.setPosition(view);
        const engine::Rect cover = screenCover(camera, pieces);
        if (cover.width <= 0.0f) continue;
        const float area = cover.width * cover.height;
        const float step =
            std::max(finest, std::sqrt(area / static_cast<float>(std::max(options.maxPointsPerView, 1))));
        int shown = 0;
        bool tappable = false;
        Vector2 tapAt{0}, seenAt{0}, sum{0};
        for (float y = std::floor(cover.y / step) * step + step * 0.5f; y < cover.yMax(); y += step)
            for (float x = std::floor(cover.x / step) * step + step * 0.5f; x < cover.xMax(); x += step) {
                const Vector2 screen(x, y);
                const engine::Ray ray = camera.screenPointToRay(screen);
                const auto piece = nearestPiece(ray, pieces);
                if (!piece) continue;
                if (sceneryInFront(physics, ray, *piece, seen)) continue;
                engine::RaycastHit hit;
                ++shown;
                seenAt = screen;
                sum += screen;
                if (options.onSeen) options.onSeen(view, screen);
                // The level's own tap: its ray through the point.
                if (!tappable && physics.raycast(ray, hit, ObjectsToFindControl::kTapRayLength, tapMask) &&
                    hit.sceneObject == &target) {
                    tappable = true;
                    tapAt = screen;
                }
            }
        if (shown == 0) continue;
        ++sight.viewsSeen;
        if (tappable) ++sight.viewsTappable;
        // Counted on a screen of the reference height, whatever this one's.
        const float lines = kSightReferenceLines / std::max(camera.pixelHeight(), 1.0f);
        const float pixels = static_cast<float>(shown) * step * step * lines * lines;
        sight.seenFrom.push_back({view, pixels, tappable, sum / static_cast<float>(shown)});
        // The best view is the largest one a tap works in; a view that only
        // shows the dog counts while no tappable one is known.
        const bool better = tappable ? (sight.viewsTappable == 1 || pixels > sight.bestPixels)
                                     : (sight.viewsTappable == 0 && pixels > sight.bestPixels);
        if (better) {
            sight.bestPixels = pixels;
            sight.bestView = view;
            sight.bestPoint = tappable ? tapAt : seenAt;
        }
    }
    t.setPosition(home);
    return sight;
}

}  // namespace Quillon::content
