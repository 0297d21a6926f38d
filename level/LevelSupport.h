#pragma once
// Small helpers the level's components share: showing and hiding scene
// references that may be unset, the engine clock, and the primary pointer
// (the first touch, else the left mouse button).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"

namespace Quillon::level {

inline bool showing(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

inline void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

inline void setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (engine::Text* x = t.get()) x->setText(std::move(text));
}

// The primary pointer went down / came up this frame, is held, and where it
// is. The first touch drives mouse button 0, so the mouse calls cover both.
inline bool primaryDown(engine::Engine& e) { return e.input().getMouseButtonDown(0); }
inline bool primaryUp(engine::Engine& e) { return e.input().getMouseButtonUp(0); }
inline bool primaryHeld(engine::Engine& e) { return e.input().getMouseButton(0); }
inline engine::Vector3 pointer(engine::Engine& e) { return engine::Vector3(e.input().mousePosition(), 0.0f); }

// A found dog and a found sticker glow along their outline in warm yellow
// as well as sounding, so the find reads without the sound and without
// telling colours apart (the glow lights up the shape itself).
inline constexpr engine::Color kFoundRim = engine::Color::rgb8(255, 216, 74, 230);

// Puts the found glow on every renderer of `o` and below, each on its own
// copy of its material so the other props that share it stay as they are.
inline void showFoundRim(engine::SceneObject& o) {
    for (engine::MeshRenderer* r : o.getComponentsInChildren<engine::MeshRenderer>(true))
        if (engine::MaterialPtr m = r->ownMaterial()) m->rim = kFoundRim;
}

}  // namespace Quillon::level
