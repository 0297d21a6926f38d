/*
 * Turns placement requests into two stored values: the size difference from the anchor span and
 * the object's local x, y, which serve as the anchored position. Every setter of a corner, size or
 * screen point ends in one or both of these, and no rectangle is cached here. Requests that depend
 * on the parent ask uiFrame for its current frame, so their result holds for the parent's size at
 * the time of the call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const { return Vector2(transform().localPosition()); }

void RectTransform::setAnchoredPosition(const Vector2& p) {
    const Vector3& now = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, now.z});
}

// The pivot shift cancels the size change at the upper right corner. With pivot 0.5, position 0
// and size 100, moving the lower offset from -50 to -30 gives size 80 and position 10, so the
// upper offset stays 50.
void RectTransform::setOffsetMin(const Vector2& o) {
    const Vector2 change = o - offsetMin();
    sizeDelta_ -= change;
    setAnchoredPosition(anchoredPosition() + change * (Vector2(1.0f) - pivot_));
}

void RectTransform::setOffsetMax(const Vector2& o) {
    const Vector2 change = o - offsetMax();
    sizeDelta_ += change;
    setAnchoredPosition(anchoredPosition() + change * pivot_);
}

RectTransform& RectTransform::place(const Vector2& anchor, const Vector2& position, const Vector2& size) {
    setAnchors(anchor, anchor);
    sizeDelta_ = size;
    setAnchoredPosition(position);
    return *this;
}

RectTransform& RectTransform::stretch(const Vector2& insetMin, const Vector2& insetMax) {
    setAnchors(Vector2(0.0f), Vector2(1.0f));
    // Insets of 10 and 30 with pivot 0.5 give a delta of -40 and position -10. The position
    // depends on the pivot, so choose the pivot before calling this.
    sizeDelta_ = -(insetMin + insetMax);
    setAnchoredPosition(insetMin * (Vector2(1.0f) - pivot_) - insetMax * pivot_);
    return *this;
}

void RectTransform::setSize(const Vector2& size) {
    Vector2 parentSize(0.0f);
    if (const Transform* p = transform().parent()) {
        const UiFrame pf = uiFrame(*p);
        if (pf.valid) parentSize = {pf.rect.width, pf.rect.height};
    }
    // Under a parent 800 wide with anchors 0 and 1, a width of 300 stores -500. Without a valid
    // parent frame the size is stored as it is.
    sizeDelta_ = size - parentSize * (anchorMax_ - anchorMin_);
}

Vector2 RectTransform::screenPosition() const { return frame().toScreenPoint(Vector2(0.0f)); }

void RectTransform::setScreenPosition(const Vector2& screenPoint) {
    const Transform* p = transform().parent();
    if (!p) return;
    const UiFrame pf = uiFrame(*p);
    Vector2 local;
    // The position stays unchanged when the parent is in no canvas or is squashed flat, as the
    // point then has no local equivalent.
    if (!pf.valid || !pf.toLocalPoint(screenPoint, local)) return;
    const Vector2 parentMin(pf.rect.x, pf.rect.y), parentSize(pf.rect.width, pf.rect.height);
    // The anchored position counts from the point at the pivot's fraction between the anchors, so
    // that point is subtracted.
    const Vector2 reference = parentMin + (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_) * parentSize;
    setAnchoredPosition(local - reference);
}

Canvas* RectTransform::canvas() const { return sceneObject().getComponentInParent<Canvas>(); }

}  // namespace engine
