#pragma once
// Inside the physics module only: conversions between the engine's GLM types
// and Bullet's, and the collision data built from a mesh. Game code includes
// Physics.h and the collider headers, never this.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Mesh.h"

namespace engine {

inline btVector3 toBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A mesh's triangles as Bullet sees them: our own copy of the positions and
// of the valid triangles, and the bounding volume tree over them.
struct MeshShape {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    std::vector<Vector3> positions;
    std::vector<int> indices;  // three per triangle, all in range
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;  // null when no triangle is left
};

}  // namespace engine
