#pragma once
// The triangles of a mesh, in the object's local space, as a one-sided
// surface: rays and sweeps meet a triangle only from its front, the side its
// normal (v1 - v0) x (v2 - v0) points to.
//
// Colliders that share a mesh share its collision data. Editing the mesh and
// bumping its version is seen from the next frame on (or at once by setting
// the mesh again). Triangles with an index out of range are left out, with a
// warning in the log.

#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

class btScaledBvhTriangleMeshShape;

namespace engine {

struct MeshShape;

class MeshCollider : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh = nullptr);
    ~MeshCollider() override;

    const MeshPtr& sharedMesh() const { return mesh_; }
    void setSharedMesh(MeshPtr mesh);

    void onEnable() override;
    void onDisable() override;
    bool triangleNormal(int triangle, Vector3& normal) const override;

private:
    friend class Physics;
    btCollisionShape* buildShape(const Vector3& worldScale) override;
    // The mesh was edited since the shape was built.
    bool meshEdited() const;

    MeshPtr mesh_;
    std::shared_ptr<MeshShape> data_;
    std::unique_ptr<btScaledBvhTriangleMeshShape> shape_;
    std::uint64_t builtVersion_ = 0;
    Vector3 scale_{1};
    std::size_t watchIndex_ = 0;
    bool watched_ = false;
};

}  // namespace engine
