#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() = default;

std::vector<RaycastResult> EventSystem::raycastAll(const Vector2& screenPoint) const {
    const std::vector<UiDrawItem> items = uiDrawList(engine_, true);
    std::vector<RaycastResult> out;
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
    if (hits.empty()) return nullptr;
    // The press goes to the nearest enabled selectable above the topmost hit.
    for (Transform* t = &hits.front().sceneObject->transform(); t; t = t->parent())
        for (Selectable* s : t->sceneObject().getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void EventSystem::processInput() {
    const Input& in = engine_.input();
    const Vector2 pointer = in.primaryPointerPosition();

    if (in.getMouseButtonDown(0)) {
        if (Selectable* old = pressed_.get()) old->pressed_ = old->pointerInside_ = false;
        pressed_.reset();
        Selectable* s = selectableAt(pointer);
        if (s && s->isInteractable()) {
            pressed_.reset(s);
            s->pressed_ = s->pointerInside_ = true;
        }
        return;
    }

    Selectable* s = pressed_.get();
    if (!s) return;
    const bool over = selectableAt(pointer) == s;
    if (in.getMouseButtonUp(0)) {
        pressed_.reset();
        s->pressed_ = s->pointerInside_ = false;
        if (over) s->click();
        return;
    }
    s->pointerInside_ = over;
}

}  // namespace engine
