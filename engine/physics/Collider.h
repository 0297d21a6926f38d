#pragma once
// The base of the colliders that ray and sphere casts hit.
//
// A collider takes part in queries while it is enabled and its object is
// active in the hierarchy (it joins in onEnable and leaves in onDisable, so
// hiding the object or switching the collider off both take it out). It
// follows its object's position, rotation and scale, parents included; the
// shape is sized from the object's world scale.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Physics;

class Collider : public Component, private TransformListener {
public:
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;

    // World-space box around the collider, from where its object is now.
    Bounds bounds() const;
    // The object the collider belongs to.
    SceneObject& attachedObject() const { return sceneObject(); }
    // True while queries can hit it (after the world has caught up).
    bool inWorld() const { return inWorld_; }
    // World normal of a triangle of the shape, front side out; false for
    // shapes without triangles.
    virtual bool triangleNormal(int triangle, Vector3& normal) const { return false; }

protected:
    Collider();
    // A size, radius or mesh changed: rebuild the shape before the next query.
    void shapeChanged();
    // Builds or resizes the shape for the object's world scale; null when
    // the collider cannot be hit as it stands (no mesh, a flattened mesh).
    virtual btCollisionShape* buildShape(const Vector3& worldScale) = 0;
    // Where the shape's centre sits, in the object's local space.
    virtual Vector3 localCenter() const { return Vector3(0); }

    const btCollisionObject& collisionObject() const { return *object_; }

private:
    friend class Physics;
    void transformChanged() override;
    // Re-reads the transform: shape size and pose. False when unhittable.
    bool refresh();

    std::unique_ptr<btCollisionObject> object_;
    btCollisionShape* shape_ = nullptr;
    Physics* physics_ = nullptr;  // set from the first onEnable on
    Vector3 builtScale_{0};
    std::size_t queueIndex_ = 0;  // place in Physics' queue while queued
    bool shapeDirty_ = true;
    bool listening_ = false;  // between onEnable and onDisable
    bool queued_ = false;
    bool inWorld_ = false;
};

}  // namespace engine
