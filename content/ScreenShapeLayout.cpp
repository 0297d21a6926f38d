/*
 * Switches a canvas between two layouts as the screen turns. Registering an element records its
 * present place as the wide one. Each frame compares the screen's shape with the layout last
 * applied and moves the elements only when they differ, while width-limited elements are measured
 * again every upright frame. Elements must be registered while they still lie in their wide place,
 * since that record is what a wide screen restores.
 */
#include "content/ScreenShapeLayout.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace Quillon::content {

using namespace engine;

ScreenShapeLayout::Saved ScreenShapeLayout::save(const RectTransform& r) {
    const Vector3 s = r.transform().localScale();
    return {r.anchorMin(), r.anchorMax(), r.pivot(), r.anchoredPosition(), r.sizeDelta(), {s.x, s.y}};
}

void ScreenShapeLayout::upright(RectTransform& element, const Placement& upright) {
    entries_.push_back({Ref<RectTransform>(element), save(element), upright, false});
    // Forgetting the applied shape makes the next apply lay everything out again, the new entry
    // included.
    applied_ = -1;
}

void ScreenShapeLayout::uprightHeight(RectTransform& element, float y) {
    Placement p;
    p.position.y = y;
    entries_.push_back({Ref<RectTransform>(element), save(element), p, true});
    applied_ = -1;
}

void ScreenShapeLayout::uprightFitWidth(RectTransform& element, float width) {
    // The width must be above 0, because 0 marks an entry that is not fitted.
    Entry e{Ref<RectTransform>(element), save(element), {}, false, width};
    entries_.push_back(e);
    applied_ = -1;
}

void ScreenShapeLayout::update() {
    apply();
    if (applied_ != 1) return;
    // A parent's scale can change without the screen turning, so the fit can't wait for apply.
    for (Entry& e : entries_)
        if (e.fitWidth > 0.0f) fit(e);
}

void ScreenShapeLayout::fit(Entry& e) {
    RectTransform* r = e.element.get();
    if (!r) return;
    float parents = 1.0f;
    // The product stops below this canvas, whose own scale is left out to keep the result in
    // canvas units.
    for (Transform* t = r->transform().parent(); t && &t->sceneObject() != &sceneObject(); t = t->parent())
        parents *= t->localScale().x;
    // Starting from the wide scale, not the current one, keeps repeated fits from compounding.
    // Size 1200 at scale 1 under a parent at 1.5 is 1800 across; a limit of 900 gives scale 0.5.
    const float across = r->sizeDelta().x * e.wide.scale.x * parents;
    const float scale = across > e.fitWidth && across > 0.0f ? e.wide.scale.x * e.fitWidth / across : e.wide.scale.x;
    if (std::abs(r->transform().localScale().x - scale) > 1e-4f)
        r->transform().setLocalScale(Vector3(scale, scale * e.wide.scale.y / e.wide.scale.x, 1.0f));
}

void ScreenShapeLayout::apply() {
    const Screen& screen = engine().screen();
    // A square screen counts as wide.
    const int upright = screen.height() > screen.width() ? 1 : 0;
    if (upright == applied_) return;
    applied_ = upright;
    if (CanvasScaler* scaler = sceneObject().getComponent<CanvasScaler>()) {
        scaler->setScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
        scaler->setReferenceResolution(upright ? uprightReference : wideReference);
    }
    for (Entry& e : entries_) {
        RectTransform* r = e.element.get();
        if (!r) continue;
        if (e.fitWidth > 0.0f) {
            if (upright)
                fit(e);
            else
                r->transform().setLocalScale(Vector3(e.wide.scale.x, e.wide.scale.y, 1.0f));
            continue;
        }
        if (e.onlyHeight) {
            // x is read back and kept, since something else may be moving it.
            Vector2 p = r->anchoredPosition();
            p.y = upright ? e.upright.position.y : e.wide.position.y;
            r->setAnchoredPosition(p);
            continue;
        }
        if (upright) {
            r->place(e.upright.anchor, e.upright.position, e.upright.size);
            r->transform().setLocalScale(Vector3(e.upright.scale, e.upright.scale, 1.0f));
        } else {
            r->setAnchors(e.wide.anchorMin, e.wide.anchorMax);
            r->setPivot(e.wide.pivot);
            r->setSizeDelta(e.wide.size);
            r->setAnchoredPosition(e.wide.position);
            r->transform().setLocalScale(Vector3(e.wide.scale.x, e.wide.scale.y, 1.0f));
        }
    }
}

}  // namespace Quillon::content
