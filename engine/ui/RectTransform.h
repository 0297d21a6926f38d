#pragma once
// The layout rectangle of an interface element, next to its object's
// Transform. Within its parent's rectangle the element's corners follow two
// anchors (fractions of the parent's size); `sizeDelta` is how much larger
// the element is than the space between its anchors, and `anchoredPosition`
// places its pivot relative to the anchors.
//
// The anchored position is the object's local position (x, y): setting one
// sets the other, so interface motion may move either. The Transform's local
// scale scales the element (and its children) about the pivot, and a turn
// about z turns it. Parent interface objects with `setParent(p, false)` or
// `createObject(name, parent)`: keeping a world position means nothing here.
//
// Units are canvas units: screen pixels divided by the canvas scale factor
// (see CanvasScaler). An object in a canvas tree without a RectTransform
// fills its parent.

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/Layout.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    RectTransform() { wantsUpdate_ = false; }

    const Vector2& anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vector2& a) { anchorMin_ = a; }
    const Vector2& anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vector2& a) { anchorMax_ = a; }
    void setAnchors(const Vector2& min, const Vector2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // The point (0..1 of the element's own size) it is placed, scaled and
    // turned about.
    const Vector2& pivot() const { return pivot_; }
    void setPivot(const Vector2& p) { pivot_ = p; }
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(const Vector2& p);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& s) { sizeDelta_ = s; }
    // The lower left and upper right corners relative to the lower left and
    // upper right anchors; setting them keeps the other corner in place.
    Vector2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    void setOffsetMin(const Vector2& o);
    Vector2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }
    void setOffsetMax(const Vector2& o);

    // Scene-building shorthands; each returns this rectangle.
    // Both anchors at `anchor` (the pivot is left alone), pivot at `position`
    // from it, `size` large.
    RectTransform& place(const Vector2& anchor, const Vector2& position, const Vector2& size);
    // Fills the parent, `inset` canvas units in from each side (left and
    // bottom in x and y of `insetMin`, right and top in `insetMax`).
    RectTransform& stretch(const Vector2& insetMin = Vector2(0.0f), const Vector2& insetMax = Vector2(0.0f));
    RectTransform& withPivot(const Vector2& p) {
        pivot_ = p;
        return *this;
    }

    // The rectangle in its own units, relative to the pivot (its x, y are
    // the lower left corner); empty outside any canvas.
    Rect rect() const { return frame().rect; }
    Vector2 size() const {
        const Rect r = rect();
        return {r.width, r.height};
    }
    // Sets `sizeDelta` so that the element is `size` large with its current
    // anchors and its parent's current size.
    void setSize(const Vector2& size);

    // Screen pixels.
    UiFrame frame() const { return uiFrame(transform()); }
    Rect screenRect() const { return frame().screenRect(); }
    bool containsScreenPoint(const Vector2& p) const { return frame().containsScreenPoint(p); }
    // The pivot on the screen; setting it changes the anchored position.
    Vector2 screenPosition() const;
    void setScreenPosition(const Vector2& screenPoint);

    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
