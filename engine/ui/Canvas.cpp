/*
 * Answers canvas questions by walking up the transform parents on each call, with nothing cached,
 * so reparenting takes effect at once. Scale comes from the topmost canvas, sorting from the
 * nearest canvas that overrides it, and size and screen rectangle from `uiFrame`. Group state is
 * folded from the outermost object down to the one asked about.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace {
// The topmost canvas on or above `t` (null when there is none).
Canvas* topCanvas(const Transform& t) {
    // The walk does not stop at the first canvas; each one found higher up replaces the last.
    Canvas* top = nullptr;
    for (const Transform* p = &t; p; p = p->parent())
        if (Canvas* c = p->sceneObject().getComponent<Canvas>()) top = c;
    return top;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (const Transform* p = transform().parent(); p; p = p->parent())
        if (p->sceneObject().getComponent<Canvas>()) return false;
    return true;
}

// The walk starts at this canvas's own object, so it finds at least one canvas to dereference.
Canvas& Canvas::rootCanvas() { return *topCanvas(transform()); }

Canvas& Canvas::sortingCanvas() {
    Canvas* c = this;
    // Climbs until a canvas overrides sorting or none lies above; the search starts at the parent
    // so that it moves past the current canvas.
    while (c->overrideSorting_ == false) {
        const Transform* p = c->transform().parent();
        Canvas* above = p ? p->sceneObject().getComponentInParent<Canvas>() : nullptr;
        if (!above) break;
        c = above;
    }
    return *c;
}

float Canvas::scaleFactor() const {
    const Canvas& root = *topCanvas(transform());
    if (const CanvasScaler* s = root.sceneObject().getComponent<CanvasScaler>(); s && s->enabled()) {
        const Screen& screen = engine().screen();
        return s->scaleFactorFor({static_cast<float>(screen.width()), static_cast<float>(screen.height())});
    }
    return root.scaleFactor_;
}

Vector2 Canvas::size() const {
    const Rect r = uiFrame(transform()).rect;
    return {r.width, r.height};
}

Rect Canvas::pixelRect() const { return uiFrame(transform()).screenRect(); }

float CanvasScaler::scaleFactorFor(const Vector2& screen) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    // Rules out division by zero and logarithms of zero or negative ratios.
    if (reference_.x <= 0 || reference_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float sx = screen.x / reference_.x, sy = screen.y / reference_.y;
    switch (matchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight:
            // Blending logarithms balances opposite ratios: sx = 2 and sy = 0.5 at match 0.5 give
            // 2^0 = 1, where a plain mean would give 1.25.
            return std::exp2(std::log2(sx) + (std::log2(sy) - std::log2(sx)) * match_);
        // For 1920 × 1080 shown on 3840 × 1080, sx = 2 and sy = 1: Expand gives 1 and Shrink 2.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
    }
    return 1.0f;
}

CanvasGroup::State CanvasGroup::apply(State state, const SceneObject& object) {
    for (const CanvasGroup* g : object.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups_) {
            // Replaces everything gathered so far, including from earlier groups on this same
            // object.
            state = {g->alpha_, g->interactable_, g->blocksRaycasts_};
        } else {
            // Two nested groups at alpha 0.5 give 0.25, and one false flag holds for everything
            // below unless a group ignores its parents.
            state.alpha *= g->alpha_;
            state.interactable = state.interactable && g->interactable_;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
        }
    }
    return state;
}

CanvasGroup::State CanvasGroup::combined(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->sceneObject());
    State s;
    // The chain was gathered from the object upward, so it runs in reverse: a group that ignores
    // its parents must come after them to discard their state.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = apply(s, **it);
    return s;
}

}  // namespace engine
