#pragma once
// A sphere around a point of the object. Its world radius is the radius times
// the largest of the object's world scale factors.

#include <memory>

#include "engine/physics/Collider.h"

class btSphereShape;

namespace engine {

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, const Vector3& center = Vector3(0));
    ~SphereCollider() override;

    float radius() const { return radius_; }
    void setRadius(float radius);
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& center);

private:
    btCollisionShape* buildShape(const Vector3& worldScale) override;
    Vector3 localCenter() const override { return center_; }

    float radius_;
    Vector3 center_;
    std::unique_ptr<btSphereShape> shape_;
};

}  // namespace engine
