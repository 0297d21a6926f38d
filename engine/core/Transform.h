#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World values are computed from the chain of parents and cached.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Types.h"

namespace engine {

class SceneObject;

// Told when a transform (or one of its parents) moved; physics uses it to move
// colliders only when their object moved.
class TransformListener {
public:
    virtual ~TransformListener() = default;
    virtual void transformChanged() = 0;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    const std::string& name() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale when `worldPositionStays`.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Transform& root();
    bool isChildOf(const Transform& other) const;  // true for itself too
    // A child by path ("Panel/Button"), inactive children included.
    Transform* find(std::string_view path) const;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return rotation::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(rotation::euler(degrees)); }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);

    // World values.
    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation::toEuler(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(rotation::euler(degrees)); }
    Vector3 lossyScale() const;
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * axes::forward; }
    Vector3 right() const { return rotation() * axes::right; }
    Vector3 up() const { return rotation() * axes::up; }
    // Turns the object so that its forward points at `target`.
    void lookAt(const Vector3& target, const Vector3& worldUp = axes::up);
    void lookAt(const Transform& target, const Vector3& worldUp = axes::up) { lookAt(target.position(), worldUp); }
    void setForward(const Vector3& direction) { setRotation(rotation::lookRotation(direction)); }
    // Moves by `delta` in world space (or local axes when `self`).
    void translate(const Vector3& delta, bool selfSpace = false);
    // Rotates by Euler degrees about the local axes (or world axes).
    void rotate(const Vector3& eulerDegrees, bool selfSpace = true);
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 transformVector(const Vector3& v) const;

    void addListener(TransformListener* l);
    void removeListener(TransformListener* l);

private:
    friend class Engine;
    void markDirty();
    void attach(Transform* parent, int index = -1);
    void detach();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::vector<TransformListener*> listeners_;
};

}  // namespace engine
