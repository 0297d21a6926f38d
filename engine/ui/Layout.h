#pragma once
// Where interface elements lie on the screen, and what the renderer draws.
//
// A canvas covers the whole screen; each element's rectangle follows from its
// parent's (RectTransform), so a frame is computed from the root canvas down.
// Screen pixels have their origin at the bottom left, y up.

#include <array>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class SceneObject;
class Transform;

using Matrix3 = glm::mat3;

// How one element maps onto the screen.
struct UiFrame {
    bool valid = false;      // false for objects in no canvas
    Matrix3 toScreen{1.0f};  // element units (origin at its pivot) to screen pixels
    Rect rect;               // the element's rectangle in its own units

    Vector2 toScreenPoint(const Vector2& local) const { return Vector2(toScreen * Vector3(local, 1.0f)); }
    // False when the element is squashed flat (a zero scale).
    bool toLocalPoint(const Vector2& screen, Vector2& local) const;
    // Bottom left, top left, top right, bottom right of `rect`, on the screen.
    std::array<Vector2, 4> screenCorners() const;
    // The smallest screen rectangle around the corners (the rectangle itself
    // when the element is not turned).
    Rect screenRect() const;
    bool containsScreenPoint(const Vector2& screen) const;
};

// The frame of any object in a canvas tree (invalid outside one).
UiFrame uiFrame(const Transform& t);
// Its rectangle in screen pixels (empty outside any canvas).
Rect screenRect(const Transform& t);
Rect screenRect(const SceneObject& o);

// One graphic to draw, with everything the renderer needs.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas whose sorting order it draws in
    int sortingOrder = 0;
    UiFrame frame;
    // The graphic's colour with its selectable's tint, its toggle state and
    // every canvas group's alpha applied.
    Color color;
    // From the canvas groups above it.
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Every enabled graphic on an active object of every enabled canvas, back to
// front: canvases by sorting order (equal orders in hierarchy order), then
// each canvas depth first (a parent below its children, earlier siblings
// below later ones). Fully transparent graphics are left out unless
// `includeTransparent` (the event system still hits them). Pointers are valid
// until objects are next destroyed (the end of the frame).
std::vector<UiDrawItem> uiDrawList(Engine& engine, bool includeTransparent = false);

}  // namespace engine
