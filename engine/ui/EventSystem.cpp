/*
 * Turns each frame's pointer and key state into presses, clicks and a keyboard selection. Hit
 * questions go through raycastAll, which reads the draw list backwards; selectableAt takes its
 * first hit and climbs the hierarchy, and navigable asks it whether a click would reach a given
 * selectable. processInput drives the rest: it clears the selection or lets the keys move it, then
 * follows the main button from press to release. The press and the selection live in Ref handles
 * that are checked for null before use.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() = default;

std::vector<RaycastResult> EventSystem::raycastAll(const Vector2& screenPoint) const {
    // Transparent graphics are asked for too, so one with zero alpha still takes the pointer.
    const std::vector<UiDrawItem> items = uiDrawList(engine_, true);
    std::vector<RaycastResult> out;
    // The list runs from first drawn to last, so going backwards yields the topmost hit first.
    // Testing before the decrement lets the unsigned index reach 0, and an empty list skips the
    // body.
    for (std::size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& item = items[i];
        if (!item.graphic->raycastTarget() || !item.blocksRaycasts) continue;
        if (!item.graphic->hits(item.frame, screenPoint)) continue;
        out.push_back({item.graphic, &item.graphic->sceneObject(), item.canvas, screenPoint, item.sortingOrder,
                       static_cast<int>(i)});
    }
    return out;
}

Selectable* EventSystem::pressedSelectable() const { return pressed_.get(); }

bool EventSystem::isPointerOverGameObject() const {
    return isPointerOverGameObject(engine_.input().primaryPointerPosition());
}

Selectable* EventSystem::selectableAt(const Vector2& screenPoint) const {
    const std::vector<RaycastResult> hits = raycastAll(screenPoint);
    // Only the topmost hit counts. If nothing above it is an enabled selectable the answer is
    // null, even when a button lies underneath.
    if (hits.empty()) return nullptr;
    // The press goes to the nearest enabled selectable above the topmost hit.
    for (Transform* t = &hits.front().sceneObject->transform(); t; t = t->parent())
        for (Selectable* s : t->sceneObject().getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

Selectable* EventSystem::selectedSelectable() const { return selected_.get(); }

void EventSystem::setSelectedSelectable(Selectable* s) {
    // A refused selectable clears the earlier selection instead of leaving it in place.
    selected_.reset(s && navigable(*s) ? s : nullptr);
}

bool EventSystem::navigable(Selectable& s) const {
    if (!s.isInteractable()) return false;
    const Rect r = screenRect(s.sceneObject());
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    const Vector2 c = r.center();
    const float w = static_cast<float>(engine_.screen().width()), h = static_cast<float>(engine_.screen().height());
    // Parked off the screen, or under a panel that takes the click instead.
    if (c.x < 0.0f || c.y < 0.0f || c.x > w || c.y > h) return false;
    // Only the centre is probed. A label in front still counts, since the climb from it ends at
    // the same selectable; another enabled selectable over the centre does not.
    return selectableAt(c) == &s;
}

std::vector<Selectable*> EventSystem::navigableSelectables() const {
    std::vector<Selectable*> out;
    for (const UiDrawItem& item : uiDrawList(engine_, true))
        for (Transform* t = &item.graphic->sceneObject().transform(); t; t = t->parent()) {
            Selectable* s = t->sceneObject().getComponent<Selectable>();
            if (!s) continue;
            // A button with an image and a label is met twice, so duplicates are dropped. The
            // search runs before navigable because that call builds a whole draw list again.
            if (std::find(out.begin(), out.end(), s) == out.end() && navigable(*s)) out.push_back(s);
            // The climb ends at the first selectable found, navigable or not.
            break;
        }
    // Reading order: rows from the top down (y grows upwards), left to right
    // within a row. Centres within a pixel count as one row.
    std::stable_sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) {
        const Vector2 ca = screenRect(a->sceneObject()).center(), cb = screenRect(b->sceneObject()).center();
        if (std::abs(ca.y - cb.y) > 1.0f) return ca.y > cb.y;
        return ca.x < cb.x - 1.0f;
    });
    return out;
}

void EventSystem::navigate() {
    const Input& in = engine_.input();
    // Checked before the keys are read, so Return cannot click a selection that has since been
    // hidden or covered.
    if (Selectable* s = selected_.get(); s && !navigable(*s)) selected_.reset();

    const bool tab = in.getKeyDown(KeyCode::Tab);
    Vector2 dir{0.0f};
    if (in.getKeyDown(KeyCode::UpArrow)) dir = {0.0f, 1.0f};
    else if (in.getKeyDown(KeyCode::DownArrow)) dir = {0.0f, -1.0f};
    else if (in.getKeyDown(KeyCode::LeftArrow)) dir = {-1.0f, 0.0f};
    else if (in.getKeyDown(KeyCode::RightArrow)) dir = {1.0f, 0.0f};
    const bool arrow = dir != Vector2{0.0f};

    if (tab || arrow) {
        const std::vector<Selectable*> order = navigableSelectables();
        if (order.empty()) {
            selected_.reset();
        } else if (!selected_) {
            // The first key only shows where the keyboard starts.
            const bool back = tab && (in.getKey(KeyCode::LeftShift) || in.getKey(KeyCode::RightShift));
            selected_.reset(back ? order.back() : order.front());
        } else if (tab) {
            const bool back = in.getKey(KeyCode::LeftShift) || in.getKey(KeyCode::RightShift);
            const auto at = std::find(order.begin(), order.end(), selected_.get()) - order.begin();
            const auto n = static_cast<std::ptrdiff_t>(order.size());
            // Adding n - 1 steps back without a negative remainder: with three entries, back from
            // 0 gives (0 + 2) % 3 = 2, and forward from 2 gives 0.
            selected_.reset(order[static_cast<std::size_t>((at + (back ? n - 1 : 1)) % n)]);
        } else {
            // The nearest one whose centre lies that way, a sideways step
            // counting double so that a straight line wins over a diagonal.
            const Vector2 from = screenRect(selected_->sceneObject()).center();
            Selectable* best = nullptr;
            float bestScore = std::numeric_limits<float>::max();
            for (Selectable* s : order) {
                const Vector2 d = screenRect(s->sceneObject()).center() - from;
                const float along = d.x * dir.x + d.y * dir.y;
                // Candidates must lie more than half a pixel ahead, which leaves out those level
                // with the start or behind it.
                if (s == selected_.get() || along <= 0.5f) continue;
                const float across = std::abs(d.x * dir.y - d.y * dir.x);
                // Moving right, a candidate at (100, 0) scores 100 and one at (60, 30) scores 60 +
                // 2 * 30 = 120, so the straight one wins. Equal scores keep the earlier in reading
                // order.
                const float score = along + 2.0f * across;
                if (score < bestScore) bestScore = score, best = s;
            }
            if (best) selected_.reset(best);
        }
        // A frame that moves the selection does not also click it.
        return;
    }

    if (Selectable* s = selected_.get(); s && (in.getKeyDown(KeyCode::Return) || in.getKeyDown(KeyCode::Space)))
        s->click();
}

void EventSystem::processInput() {
    const Input& in = engine_.input();
    const Vector2 pointer = in.primaryPointerPosition();

    bool pointerPressed = false;
    for (int b = 0; b < Input::kMouseButtons; ++b) pointerPressed = pointerPressed || in.getMouseButtonDown(b);
    for (const Touch& t : in.touches()) pointerPressed = pointerPressed || t.phase == TouchPhase::Began;
    // Any mouse button or new touch clears the selection, though only button 0 presses below.
    // While a press is held the keyboard is ignored.
    if (pointerPressed) selected_.reset();
    else if (!pressed_) navigate();

    if (in.getMouseButtonDown(0)) {
        // A press that is still recorded loses its flags before the handle moves on, or the old
        // selectable would stay marked as pressed.
        if (Selectable* old = pressed_.get()) old->pressed_ = old->pointerInside_ = false;
        pressed_.reset();
        Selectable* s = selectableAt(pointer);
        // A selectable that is enabled but not interactable swallows the press; nothing behind it
        // is tried.
        if (s && s->isInteractable()) {
            pressed_.reset(s);
            s->pressed_ = s->pointerInside_ = true;
        }
        return;
    }

    Selectable* s = pressed_.get();
    if (!s) return;
    // Asked anew each frame, so dragging off and back on restores the inside state, and releasing
    // elsewhere ends the press without a click.
    const bool over = selectableAt(pointer) == s;
    if (in.getMouseButtonUp(0)) {
        // The press is fully cleared before click runs, so code called from it finds no press in
        // progress.
        pressed_.reset();
        s->pressed_ = s->pointerInside_ = false;
        if (over) s->click();
        return;
    }
    s->pointerInside_ = over;
}

}  // namespace engine
