#pragma once
// Ray and sphere casts against the colliders of active objects.
//
// The queries run on a Bullet collision world (collision only, no dynamics).
// Colliders join it while they are enabled on an active object and follow
// their object when it moves; the world catches up lazily, just before the
// next query, so moving many objects in one frame costs one update each.
//
// Rules every query shares:
// - The direction need not be of unit length; a zero direction hits nothing.
// - The length is in world units; infinity (the default) means "as far as a
//   scene can reach" (MaxCastDistance). A length of 0 or less hits nothing.
// - layerMask selects layers by bit (1 << layer); the default skips layer 2,
//   "Ignore Raycast". The layer an object has at the time of the query counts.
// - Hits come nearest first, one per collider.
// - A ray that starts inside a sphere or box collider does not hit it, and
//   meshes are one-sided: a ray meets a mesh triangle only from its front
//   (the side its normal (v1 - v0) x (v2 - v0) points to), so a ray starting
//   inside a closed mesh passes out through it.
// - Sphere casts: `sphereCast` ignores colliders the sphere already touches
//   where it starts; `sphereCastAll` reports those at distance 0, with the
//   normal against the cast direction and the point where they touch.
//
// Main thread only, like every engine service.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Types.h"

namespace engine {

class Engine;
class Collider;
class MeshCollider;
class SceneObject;
class Transform;
struct MeshShape;
class Mesh;

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Vector3 point{0};   // world point of contact
    Vector3 normal{0};  // unit surface normal there, facing the caster
    float distance = 0; // along the direction from the origin (the sphere's centre for sphere casts)

    Transform* transform() const;
};

class Physics {
public:
    // What "unlimited" casts are cut to: far beyond any scene.
    static constexpr float MaxCastDistance = 100000.0f;

    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Nearest hit along the ray; fills `hit` (when given) and returns true.
    bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                 std::uint32_t layerMask = Layers::DefaultRaycastLayers, RaycastHit* hit = nullptr);
    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Mathf::Infinity, std::uint32_t layerMask = Layers::DefaultRaycastLayers) {
        return raycast(origin, direction, maxDistance, layerMask, &hit);
    }
    bool raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                 std::uint32_t layerMask = Layers::DefaultRaycastLayers, RaycastHit* hit = nullptr) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
    }
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 std::uint32_t layerMask = Layers::DefaultRaycastLayers) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, &hit);
    }

    // Every collider along the ray, nearest first, one hit each.
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = Mathf::Infinity,
                                       std::uint32_t layerMask = Layers::DefaultRaycastLayers);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                       std::uint32_t layerMask = Layers::DefaultRaycastLayers) {
        return raycastAll(ray.origin, ray.direction, maxDistance, layerMask);
    }

    // Sweeps a sphere of `radius` from `origin` along `direction`; the first
    // collider it meets. A radius of 0 or less casts a ray.
    bool sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = Mathf::Infinity, std::uint32_t layerMask = Layers::DefaultRaycastLayers);
    bool sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                    std::uint32_t layerMask = Layers::DefaultRaycastLayers) {
        return sphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask);
    }
    // Every collider the sphere meets on its way, nearest first.
    std::vector<RaycastHit> sphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                          float maxDistance = Mathf::Infinity,
                                          std::uint32_t layerMask = Layers::DefaultRaycastLayers);
    std::vector<RaycastHit> sphereCastAll(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                                          std::uint32_t layerMask = Layers::DefaultRaycastLayers) {
        return sphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask);
    }

    // Colliders taking part in queries right now (catches up first).
    std::size_t colliderCount();

private:
    friend class Collider;
    friend class MeshCollider;
    struct Impl;

    // Collider bookkeeping.
    void queue(Collider& c);          // re-read its transform and shape before the next query
    void place(Collider& c);          // enter the world, or move there
    void leave(Collider& c);          // out of the world and the queue
    void watch(MeshCollider& c, bool on);
    std::shared_ptr<MeshShape> meshShape(const std::shared_ptr<Mesh>& mesh);
    // Brings the world up to date with every queued collider.
    void catchUp();

    bool sweep(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
               std::uint32_t layerMask, bool all, std::vector<RaycastHit>& out);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
