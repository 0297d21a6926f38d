#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::Collider() : object_(std::make_unique<btCollisionObject>()) {
    // Colliders only answer queries; the frame loop need not visit them.
    wantsUpdate_ = false;
    object_->setUserPointer(this);
}

Collider::~Collider() {
    // The engine disables every component before destroying it, so this is
    // only a safety net for a collider that never saw onDisable.
    if (listening_) transform().removeListener(this);
    if (physics_) physics_->leave(*this);
}

void Collider::onEnable() {
    physics_ = &engine().physics();
    transform().addListener(this);
    listening_ = true;
    physics_->queue(*this);
}

void Collider::onDisable() {
    if (listening_) transform().removeListener(this);
    listening_ = false;
    if (physics_) physics_->leave(*this);
}

void Collider::transformChanged() {
    if (physics_) physics_->queue(*this);
}

void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (listening_ && physics_) physics_->queue(*this);
}

bool Collider::refresh() {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    if (shapeDirty_ || scale != builtScale_) {
        shape_ = buildShape(scale);
        builtScale_ = scale;
        shapeDirty_ = false;
        object_->setCollisionShape(shape_);
    }
    // Reading the world values also settles the transform, so its next move
    // tells us again.
    const Vector3 origin = t.transformPoint(localCenter());
    const Quaternion rotation = t.rotation();
    object_->setWorldTransform(btTransform(toBullet(rotation), toBullet(origin)));
    return shape_ != nullptr;
}

Bounds Collider::bounds() const {
    auto* self = const_cast<Collider*>(this);
    if (!self->refresh()) return Bounds{transform().position(), Vector3(0)};
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    const Vector3 min = fromBullet(lo), max = fromBullet(hi);
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
}

}  // namespace engine
