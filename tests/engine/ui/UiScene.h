#pragma once
// Small builders for interface test scenes: a canvas, and elements placed by
// anchors, position and size, as the game's scene builders place them.

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "tests/support/TestSupport.h"

namespace uitest {

using namespace engine;

using zarbotest::kFrame;

inline SceneObject& makeCanvas(Engine& e, const std::string& name, int sortingOrder = 0) {
    SceneObject& o = e.createObject(name);
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>();
    o.addComponent<Canvas>().setSortingOrder(sortingOrder);
    return o;
}

// An element anchored at one point (pivot at its centre unless told).
inline SceneObject& makeElement(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor,
                                Vector2 position, Vector2 size, Vector2 pivot = Vector2(0.5f)) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().withPivot(pivot).place(anchor, position, size);
    return o;
}

inline Image& makeImage(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
                        Vector2 size) {
    return makeElement(e, name, parent, anchor, position, size).addComponent<Image>();
}

inline Button& makeButton(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
                          Vector2 size) {
    SceneObject& o = makeElement(e, name, parent, anchor, position, size);
    o.addComponent<Image>();
    return o.addComponent<Button>();
}

// Pointer helpers: queue the event; the next step applies it.
inline void tap(Engine& e, Vector2 p) {
    e.input().touchDown(0, p);
    e.step(kFrame);
    e.input().touchUp(0, p);
    e.step(kFrame);
}

}  // namespace uitest
