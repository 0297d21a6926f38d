#pragma once
// Small builders for the game's interface, laid out on a 1920x1080 reference
// screen: canvases, panels, labels, buttons (an image with a text child) and
// toggles (a box, a check mark and a label). Every element is on the "UI"
// layer.

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace Quillon::content {

inline constexpr engine::Vector2 kReferenceResolution{1920.0f, 1080.0f};

// Text sizes on the reference screen.
inline constexpr int kTitleSize = 80;
inline constexpr int kHeadingSize = 60;
inline constexpr int kButtonTextSize = 48;
inline constexpr int kBodySize = 40;

// Colours of the interface.
namespace palette {
inline constexpr engine::Color panel = engine::Color::rgb8(250, 244, 228);
inline constexpr engine::Color ink = engine::Color::rgb8(40, 36, 48);
inline constexpr engine::Color button = engine::Color::rgb8(255, 170, 40);
inline constexpr engine::Color accept = engine::Color::rgb8(80, 180, 90);
inline constexpr engine::Color quiet = engine::Color::rgb8(120, 140, 170);
inline constexpr engine::Color disabled = engine::Color::rgb8(170, 170, 170);
inline constexpr engine::Color dim = engine::Color::rgb8(0, 0, 0, 150);
inline constexpr engine::Color mark = engine::Color::rgb8(220, 40, 40);
}  // namespace palette

// A root canvas scaled from the reference screen (half width, half height).
engine::SceneObject& makeCanvas(engine::Engine& e, const std::string& name, int sortingOrder);

// An element anchored at `anchor` of its parent, its pivot `position` away.
engine::SceneObject& element(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                             engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                             engine::Vector2 pivot = engine::Vector2(0.5f));
// An element that fills its parent.
engine::SceneObject& filler(engine::Engine& e, const std::string& name, engine::SceneObject& parent);

// A coloured rectangle (a picture when it has a sprite).
engine::Image& panel(engine::Engine& e, const std::string& name, engine::SceneObject& parent, engine::Vector2 anchor,
                     engine::Vector2 position, engine::Vector2 size, engine::Color colour);
// A full-screen popup: a dimmed backdrop that swallows presses, and a card
// in the middle. Returns the card; the popup is the card's parent.
engine::SceneObject& popup(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                           engine::Vector2 cardSize);

engine::Text& label(engine::Engine& e, const std::string& name, engine::SceneObject& parent, const std::string& text,
                    int size, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 boxSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// A button handler that calls `fn` on a component or object while it still
// exists (buttons on the store canvas outlive the scene's objects).
template <class T, class Fn>
std::function<void()> on(T& target, Fn fn) {
    return [ref = engine::Ref<T>(target), fn] {
        if (T* t = ref.get()) fn(*t);
    };
}

// A button handler that hides `o`.
inline std::function<void()> hide(engine::SceneObject& o) {
    return on(o, [](engine::SceneObject& s) { s.setActive(false); });
}

// A badge: a coloured panel that never takes a press, with a bold label
// `inset` units inside its edges.
engine::SceneObject& badge(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                           const std::string& text, int size, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 boxSize, engine::Color colour, engine::Color ink, float inset = 10.0f);

// A button: its image, with the label centred on it.
engine::Button& button(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                       const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, engine::Color colour, std::function<void()> onClick);

// A toggle row: the box with its check mark, and the label to its right.
engine::Toggle& toggle(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                       const std::string& text, engine::Vector2 anchor, engine::Vector2 position);

}  // namespace Quillon::content
