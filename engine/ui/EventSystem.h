#pragma once
// The interface event system: which graphics lie under a screen point, and
// clicks on buttons and toggles.
//
// The pointer is the engine's primary pointer (the first touch, or else the
// left mouse button). A press goes to the nearest enabled selectable above
// (or on) the topmost graphic under the pointer; when the pointer comes up
// over the same selectable, that is a click. Both are dispatched in
// processInput, which the engine calls once a frame after the pending starts
// and before the updates, so update code already sees the frame's clicks.
//
// The keyboard moves a selection over the selectables a click could reach
// (interactable, on the screen and not covered by a panel above them): Tab
// and Shift+Tab in reading order (top to bottom, left to right), the arrow
// keys to the nearest one that way, and Return or Space clicks the selected
// one as the pointer would. A press of the mouse or a finger clears the
// selection, so the desktop draws its focus ring only while the keyboard is
// in use; a selectable that hides or stops being interactable loses it.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class SceneObject;
class Selectable;

// One graphic under a screen point.
struct RaycastResult {
    Graphic* graphic = nullptr;
    SceneObject* sceneObject = nullptr;
    Canvas* canvas = nullptr;  // the canvas it sorts with
    Vector2 screenPosition{0.0f};
    int sortingOrder = 0;
    int depth = 0;  // its place in the draw order; higher draws later
};

class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Called by the engine once a frame, after the pending starts and before
    // the updates: dispatches presses, releases and clicks.
    void processInput();

    // Every graphic under the point, topmost first: by canvas sorting order,
    // then by draw order within a canvas (later siblings and children over
    // earlier ones and parents). Graphics without raycastTarget, disabled or
    // on inactive objects, or under a canvas group that does not block ray
    // casts, are left out. Pointers are valid until the end of the frame.
    std::vector<RaycastResult> raycastAll(const Vector2& screenPoint) const;
    // The primary pointer is over some graphic that takes ray casts.
    bool isPointerOverGameObject() const;
    bool isPointerOverGameObject(const Vector2& screenPoint) const { return !raycastAll(screenPoint).empty(); }

    // The selectable that a press at the point would go to (null for none).
    Selectable* selectableAt(const Vector2& screenPoint) const;
    // The selectable pressed and not yet released.
    Selectable* pressedSelectable() const;

    // The keyboard's selection (null while the pointer is in use).
    Selectable* selectedSelectable() const;
    // Selects `s` (null clears), as Tab would; kept only while navigable.
    void setSelectedSelectable(Selectable* s);
    // Every selectable the keyboard can move to now, in reading order.
    std::vector<Selectable*> navigableSelectables() const;

private:
    void navigate();
    bool navigable(Selectable& s) const;

    Engine& engine_;
    Ref<Selectable> pressed_;
    Ref<Selectable> selected_;
};

}  // namespace engine
