#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Physics.h"

namespace engine {

MeshCollider::MeshCollider(MeshPtr mesh) : mesh_(std::move(mesh)) {}

MeshCollider::~MeshCollider() {
    // As in Collider's destructor: only for one that never saw onDisable.
    if (watched_) engine().physics().watch(*this, false);
}

void MeshCollider::setSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    data_.reset();
    shapeChanged();
}

void MeshCollider::onEnable() {
    Collider::onEnable();
    engine().physics().watch(*this, true);
}

void MeshCollider::onDisable() {
    engine().physics().watch(*this, false);
    Collider::onDisable();
}

bool MeshCollider::meshEdited() const { return mesh_ && mesh_->version != builtVersion_; }

btCollisionShape* MeshCollider::buildShape(const Vector3& s) {
    scale_ = s;
    if (!mesh_) {
        data_.reset();
        shape_.reset();
        return nullptr;
    }
    // A mesh squashed flat along an axis has nothing a ray could meet from
    // the front, and Bullet divides by the scale.
    constexpr float tiny = 1e-6f;
    if (std::abs(s.x) < tiny || std::abs(s.y) < tiny || std::abs(s.z) < tiny) return nullptr;

    std::shared_ptr<MeshShape> data = engine().physics().meshShape(mesh_);
    builtVersion_ = mesh_->version;
    if (!data || !data->shape) {
        data_.reset();
        shape_.reset();
        return nullptr;
    }
    if (data != data_ || !shape_) {
        data_ = std::move(data);
        shape_ = std::make_unique<btScaledBvhTriangleMeshShape>(data_->shape.get(), toBullet(s));
    } else {
        shape_->setLocalScaling(toBullet(s));
    }
    return shape_.get();
}

bool MeshCollider::triangleNormal(int triangle, Vector3& normal) const {
    if (!data_ || triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= data_->indices.size()) return false;
    const auto i = static_cast<std::size_t>(triangle) * 3;
    const Vector3& a = data_->positions[static_cast<std::size_t>(data_->indices[i])];
    const Vector3& b = data_->positions[static_cast<std::size_t>(data_->indices[i + 1])];
    const Vector3& c = data_->positions[static_cast<std::size_t>(data_->indices[i + 2])];
    // Normals take the inverse of the scale, so that a squashed or mirrored
    // object keeps them square to its surface and on the front side.
    const Vector3 local = glm::cross(b - a, c - a) / scale_;
    const float len = glm::length(local);
    if (!(len > 0.0f)) return false;
    const btVector3 world = collisionObject().getWorldTransform().getBasis() * toBullet(local / len);
    normal = glm::normalize(fromBullet(world));
    return true;
}

}  // namespace engine
