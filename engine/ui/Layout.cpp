/*
 * Computes where interface elements sit on the screen and in which order their graphics draw. A
 * frame pairs a rectangle laid around the element's pivot with a matrix that takes it to screen
 * pixels; rootFrame makes the first from a canvas and childFrame derives each further one from its
 * parent. uiFrame follows that chain for a single element, while uiDrawList walks whole trees,
 * carrying group state down and collecting graphics in batches sorted by canvas. Both use the same
 * two frame functions, so their results agree.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Frames ------------------------------------------------------------------

bool UiFrame::toLocalPoint(const Vector2& screen, Vector2& local) const {
    // An element scaled to nothing or turned edge-on has no inverse. The output is then left
    // unset, so callers must check the result.
    if (std::abs(glm::determinant(toScreen)) < 1e-12f) return false;
    local = Vector2(glm::inverse(toScreen) * Vector3(screen, 1.0f));
    return true;
}

std::array<Vector2, 4> UiFrame::screenCorners() const {
    return {toScreenPoint({rect.x, rect.y}), toScreenPoint({rect.x, rect.yMax()}),
            toScreenPoint({rect.xMax(), rect.yMax()}), toScreenPoint({rect.xMax(), rect.y})};
}

Rect UiFrame::screenRect() const {
    if (!valid) return {};
    const auto c = screenCorners();
    Vector2 lo = c[0], hi = c[0];
    // The bounds of all four corners, so a turned element reports more than its own size: a 100 by
    // 100 square at 45 degrees is about 141 wide.
    for (const Vector2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiFrame::containsScreenPoint(const Vector2& screen) const {
    Vector2 local;
    if (!valid || !toLocalPoint(screen, local)) return false;
    // Tolerate the rounding of the inverse on the rectangle's edges.
    const float ex = 1e-4f * std::max(1.0f, std::abs(rect.width));
    // The margin grows with the size, as rounding does: 1000 units allow 0.1, and it never falls
    // below 0.0001.
    const float ey = 1e-4f * std::max(1.0f, std::abs(rect.height));
    // A negative sizeDelta can make the width or height negative, which puts the far edge before
    // the near one.
    const float x0 = std::min(rect.x, rect.xMax()), x1 = std::max(rect.x, rect.xMax());
    const float y0 = std::min(rect.y, rect.yMax()), y1 = std::max(rect.y, rect.yMax());
    return local.x >= x0 - ex && local.x <= x1 + ex && local.y >= y0 - ey && local.y <= y1 + ey;
}

namespace {

Matrix3 translation(const Vector2& t) {
    Matrix3 m(1.0f);
    // glm stores columns, so the third column holds the shift.
    m[2] = Vector3(t, 1.0f);
    return m;
}

// The element's local turn and scale as seen in the canvas plane (a turn
// about z turns it; a turn about x or y foreshortens it).
Matrix3 turnAndScale(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const Vector3& s = t.localScale();
    Matrix3 m(1.0f);
    // Each column is where a local axis points once turned. Dropping its z gives the
    // foreshortening: a 60 degree turn about y halves the width.
    m[0] = Vector3(Vector2(r[0]) * s.x, 0.0f);
    m[1] = Vector3(Vector2(r[1]) * s.y, 0.0f);
    return m;
}

UiFrame rootFrame(const Canvas& canvas) {
    const Screen& s = canvas.engine().screen();
    const Vector2 screen(static_cast<float>(s.width()), static_cast<float>(s.height()));
    const float k = canvas.scaleFactor();
    const Vector2 size = screen / k;
    UiFrame f;
    f.valid = true;
    // The origin is the screen's centre. A 1920 by 1080 screen at scale 2 is 960 by 540 units,
    // with x running from -480 to 480.
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    Matrix3 scale(1.0f);
    scale[0][0] = k;
    scale[1][1] = k;
    // Scales first and moves second: x = -480 becomes -960, then 0, the left edge.
    f.toScreen = translation(screen * 0.5f) * scale;
    return f;
}

UiFrame childFrame(const UiFrame& parent, const Transform& t) {
    // Without a RectTransform an element fills its parent.
    Vector2 anchorMin(0.0f), anchorMax(1.0f), pivot(0.5f), sizeDelta(0.0f);
    if (const RectTransform* rt = t.sceneObject().getComponent<RectTransform>()) {
        anchorMin = rt->anchorMin();
        anchorMax = rt->anchorMax();
        pivot = rt->pivot();
        sizeDelta = rt->sizeDelta();
    }
    const Vector2 parentMin(parent.rect.x, parent.rect.y);
    const Vector2 parentSize(parent.rect.width, parent.rect.height);
    const Vector2 lo = parentMin + anchorMin * parentSize;
    const Vector2 hi = parentMin + anchorMax * parentSize;
    // With equal anchors the span is zero and sizeDelta is the whole size; with spread anchors it
    // adds to the span. In a parent 800 wide, anchors 0 to 1 and a delta of -20 give 780.
    const Vector2 size = hi - lo + sizeDelta;
    const Vector2 pivotAt = lo + (hi - lo) * pivot + Vector2(t.localPosition());
    UiFrame f;
    f.valid = true;
    // The pivot is the local origin, so the turn and scale below act about it.
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    f.toScreen = parent.toScreen * translation(pivotAt) * turnAndScale(t);
    return f;
}

// Graphics that sort together under one canvas. Root canvases open a batch, and so do nested ones
// that override sorting.
struct Batch {
    Canvas* canvas;
    std::vector<UiDrawItem> items;
};

// Adds an object's graphics before its children's, so children draw over parents and later
// siblings over earlier ones. The batch is passed as an index because adding one can move the
// vector's storage.
void walk(Transform& t, const UiFrame& frame, const CanvasGroup::State& groups, std::size_t batch,
          std::vector<Batch>& batches, bool includeTransparent) {
    for (Graphic* g : t.sceneObject().getComponents<Graphic>()) {
        // Skips just this graphic; the children are still walked.
        if (!g->isActiveAndEnabled()) continue;
        Color c = g->ownColor();
        c.a *= groups.alpha;
        if (!includeTransparent && c.a <= 0.0f) continue;
        Canvas* canvas = batches[batch].canvas;
        batches[batch].items.push_back(
            {g, canvas, canvas->sortingOrder(), frame, c, groups.interactable, groups.blocksRaycasts});
    }
    for (Transform* child : t.children()) {
        SceneObject& o = child->sceneObject();
        if (!o.activeInHierarchy()) continue;
        const CanvasGroup::State childGroups = CanvasGroup::apply(groups, o);
        const UiFrame childF = childFrame(frame, *child);
        std::size_t childBatch = batch;
        // A nested canvas that does not override sorting stays in the current batch, and its
        // graphics are listed under that batch's canvas.
        if (Canvas* nested = o.getComponent<Canvas>()) {
            if (!nested->enabled()) continue;  // a disabled canvas hides its tree
            if (nested->overrideSorting()) {
                batches.push_back({nested, {}});
                childBatch = batches.size() - 1;
            }
        }
        walk(*child, childF, childGroups, childBatch, batches, includeTransparent);
    }
}

// Root canvases, in hierarchy order, outside any other canvas.
void findRootCanvases(Transform& t, std::vector<Batch>& batches, bool includeTransparent) {
    SceneObject& o = t.sceneObject();
    if (!o.activeInHierarchy()) return;
    if (Canvas* c = o.getComponent<Canvas>()) {
        if (!c->enabled()) return;
        batches.push_back({c, {}});
        // Starts from the combined state, so groups above the canvas count as well.
        walk(t, rootFrame(*c), CanvasGroup::combined(o), batches.size() - 1, batches, includeTransparent);
        // Canvases further down belong to walk; searching on here would list them twice.
        return;
    }
    for (Transform* child : t.children()) findRootCanvases(*child, batches, includeTransparent);
}

}  // namespace

UiFrame uiFrame(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    // The topmost canvas of the chain is the root of the layout.
    std::size_t root = chain.size();
    const Canvas* canvas = nullptr;
    // The chain starts at the element, so searching from its end finds the highest canvas first.
    for (std::size_t i = chain.size(); i-- > 0;)
        if ((canvas = chain[i]->sceneObject().getComponent<Canvas>())) {
            root = i;
            break;
        }
    // Outside any canvas the default frame is returned, and callers test its valid flag.
    if (!canvas) return {};
    UiFrame f = rootFrame(*canvas);
    // Runs from just below the root canvas down to the element. For the root canvas itself it does
    // nothing.
    for (std::size_t i = root; i-- > 0;) f = childFrame(f, *chain[i]);
    return f;
}

Rect screenRect(const Transform& t) { return uiFrame(t).screenRect(); }
Rect screenRect(const SceneObject& o) { return uiFrame(o.transform()).screenRect(); }

std::vector<UiDrawItem> uiDrawList(Engine& engine, bool includeTransparent) {
    std::vector<Batch> batches;
    for (SceneObject* root : engine.roots())
        if (!root->destroyed()) findRootCanvases(root->transform(), batches, includeTransparent);
    // Stability keeps canvases of equal order as they were found. Roots A and B at 0, with a
    // canvas at 5 nested in A, come out as A, B, nested.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.canvas->sortingOrder() < b.canvas->sortingOrder(); });
    std::vector<UiDrawItem> out;
    for (auto& b : batches) out.insert(out.end(), b.items.begin(), b.items.end());
    return out;
}

}  // namespace engine
