#pragma once
// A box in the object's local axes, of the given size around a local centre,
// stretched by the object's world scale.

#include <memory>

#include "engine/physics/Collider.h"

class btBoxShape;

namespace engine {

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vector3& size = Vector3(1), const Vector3& center = Vector3(0));
    ~BoxCollider() override;

    const Vector3& size() const { return size_; }
    void setSize(const Vector3& size);
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& center);

private:
    btCollisionShape* buildShape(const Vector3& worldScale) override;
    Vector3 localCenter() const override { return center_; }

    Vector3 size_;
    Vector3 center_;
    std::unique_ptr<btBoxShape> shape_;
};

}  // namespace engine
