/*
 * Keeps a sphere's radius and centre, announces each later change through shapeChanged, and builds
 * the Bullet shape on request.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletBridge.h"

namespace engine {

SphereCollider::SphereCollider(float radius, const Vector3& center)
    : radius_(std::max(radius, 0.0f)), center_(center) {}

SphereCollider::~SphereCollider() = default;

void SphereCollider::setRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    shapeChanged();
}

void SphereCollider::setCenter(const Vector3& center) {
    center_ = center;
    shapeChanged();
}

btCollisionShape* SphereCollider::buildShape(const Vector3& s) {
    // A sphere cannot stretch unevenly, so the largest absolute scale wins: radius 0.5 under scale
    // (1, -3, 2) gives 1.5.
    const float r = radius_ * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (!shape_)
        shape_ = std::make_unique<btSphereShape>(r);
    else
        shape_->setUnscaledRadius(r);
    return shape_.get();
}

}  // namespace engine
