#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/BulletBridge.h"

namespace engine {

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) : size_(glm::abs(size)), center_(center) {}

BoxCollider::~BoxCollider() = default;

void BoxCollider::setSize(const Vector3& size) {
    size_ = glm::abs(size);
    shapeChanged();
}

void BoxCollider::setCenter(const Vector3& center) {
    center_ = center;
    shapeChanged();
}

btCollisionShape* BoxCollider::buildShape(const Vector3& s) {
    const Vector3 half = size_ * 0.5f * glm::abs(s);
    // Bullet keeps its collision margin inside the box; a thin box gets a
    // thinner margin so that its faces stay where they are.
    const float margin = std::min(CONVEX_DISTANCE_MARGIN, 0.25f * std::min({half.x, half.y, half.z}));
    shape_ = std::make_unique<btBoxShape>(toBullet(half));
    shape_->setMargin(margin);
    return shape_.get();
}

}  // namespace engine
