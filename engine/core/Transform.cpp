/*
 * Keeps each object's local position, rotation and scale and works out its world matrix and world
 * rotation from the parent chain, only when somebody reads them. The local setters end in
 * markDirty, which flags the node and everything below it and tells the listeners;
 * localToWorldMatrix later clears the flag from the topmost dirty parent down. World setters first
 * turn their value into the parent's space and then go through the local setters, so there is one
 * path for change. Child lists hold plain pointers, and a change of parent goes through the
 * engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

const std::string& Transform::name() const { return owner_->name(); }

void Transform::markDirty() {
    // A clean transform has clean parents, and a dirty one has dirty
    // children, so the walk can stop at the first child that is dirty already.
    if (dirty_) return;
    dirty_ = true;
    // After a parent's move a listener hears nothing more of that parent until something reads
    // this node's world values, since the early return above skips a node that is still dirty.
    for (auto* l : listeners_) l->transformChanged();
    for (auto* c : children_) c->markDirty();
}

// The list keeps plain pointers, so a listener must be removed before it is destroyed. One added
// twice is told twice.
void Transform::addListener(TransformListener* l) { listeners_.push_back(l); }

// Takes out every entry for the listener, and does nothing if it was never added.
void Transform::removeListener(TransformListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Read right to left: scale first, then rotate, then move.
        Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1), localScale_);
        if (parent_) {
            // The parent call must come first: it also refreshes the parent's worldRotation_,
            // which the next line reads directly.
            world_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = parent_->worldRotation_ * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk: this node changed even if it was dirty
    markDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

// The fourth column of the matrix is where the object's own origin lands in the world.
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.0f)) : p);
}

Quaternion Transform::rotation() const {
    // Called only for its side effect of bringing worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

// Multiplies the scales axis by axis and takes no account of rotations in between: a child of
// scale (3,1,1) under a parent of (2,1,1) gives (6,1,1).
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Closer than this there is no direction to face, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    setRotation(rotation::lookRotation(d, worldUp));
}

void Transform::translate(const Vector3& delta, bool selfSpace) {
    // Self space turns the delta by the world rotation but does not scale it, so a step of 1 is 1
    // world unit even on a scaled object.
    setPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, bool selfSpace) {
    const Quaternion r = rotation::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (selfSpace)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion r = rotation::angleAxis(degrees, axis);
    // Swings the offset from the pivot and then turns the object by the same amount, so it keeps
    // the same side towards the pivot.
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

Vector3 Transform::transformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}

// The 0 in w drops the translation but keeps rotation and scale, unlike transformDirection, which
// only rotates.
Vector3 Transform::transformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }

int Transform::siblingIndex() const {
    if (!parent_) return owner_->engine().rootIndex(*owner_);
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    // Root objects have no child list here, so their order is left alone.
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // Clamped after the removal, so the index counts places among the remaining siblings: with
    // three children, index 10 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

// Any index beyond the child count would do, as setSiblingIndex clamps it.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Goes down one name at a time and takes the first child that matches, without turning back: if
// two children are called "Panel" and only the second holds "Button", "Panel/Button" gives null.
// An empty path also gives null, and a slash at the end is ignored.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : t->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// Links the two nodes and no more: nothing is marked dirty here, so the caller has to see to that.
// An index below 0 or past the end appends.
void Transform::attach(Transform* parent, int index) {
    parent_ = parent;
    if (parent_) {
        auto& c = parent_->children_;
        if (index < 0 || index > static_cast<int>(c.size()))
            c.push_back(this);
        else
            c.insert(c.begin() + index, this);
    }
}

void Transform::detach() {
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        parent_ = nullptr;
    }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // isChildOf is true for the node itself, so this also refuses to make an object its own
    // parent.
    if (parent && parent->isChildOf(*this)) return;  // would make a loop
    // World values have to be read before the parent changes; afterwards they would be computed
    // from the new chain.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    owner_->engine().reparent(*owner_, parent);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Divides out the new parent's scale: world scale 6 under a parent of scale 2 becomes
        // local 3. An axis where the parent's scale is 0 can't be divided and takes the world
        // value.
        setLocalScale(Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                              ps.z != 0 ? s.z / ps.z : s.z));
    } else {
        // The local values stay, but the world ones now hang on another parent, so the cache is
        // thrown away as in the setters.
        dirty_ = false;
        markDirty();
    }
}

}  // namespace engine
