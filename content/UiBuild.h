#pragma once
// Small builders for the game's interface, laid out on a 1920x1080 reference
// screen: canvases, panels, labels, buttons (an image with a text child) and
// toggles (a box, a check mark and a label). Every element is on the "UI"
// layer. They carry the interface theme of content/STYLE.md (rounded cream
// cards with soft shadows, glossy buttons with a lip that darken when held,
// grey out when disabled and bounce when let go, the display face on
// headings, the game's icons), so a screen built with them has the theme.

#include <functional>
#include <string>

#include "content/Icons.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace Quillon::content {

inline constexpr engine::Vector2 kReferenceResolution{1920.0f, 1080.0f};

// Text sizes on the reference screen.
inline constexpr int kTitleSize = 80;
inline constexpr int kHeadingSize = 60;
inline constexpr int kButtonTextSize = 48;
inline constexpr int kBodySize = 40;
inline constexpr int kCaptionSize = 32;

// The smallest side of anything the player presses (48 dp on a phone).
inline constexpr float kMinTouch = 128.0f;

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
inline constexpr engine::Color edge = engine::Color::rgb8(232, 218, 190);
inline constexpr engine::Color shadow = engine::Color::rgb8(40, 36, 48, 69);
inline constexpr engine::Color quietInk = engine::Color::rgb8(110, 104, 120);
// The gold of first-try badges and bonuses.
inline constexpr engine::Color gold = engine::Color::rgb8(255, 205, 40);
}  // namespace palette

// `c` with its red, green and blue times `factor` (alpha kept).
engine::Color shade(engine::Color c, float factor);

// The looks of the theme: a card (32-unit corners, a soft shadow 8 units
// down, the edge line), a button of `accent` (24-unit corners, gloss, a
// darker lip below) and a pill or disc `height` high (fully round ends).
engine::PanelLook cardLook();
engine::PanelLook buttonLook(engine::Color accent);
engine::PanelLook pillLook(float height);
// The tints of a button whose image is white: `accent` at rest, 12 % darker
// held, the disabled grey when it cannot be pressed.
engine::ColorBlock buttonColours(engine::Color accent);

// A root canvas scaled from the reference screen (half width, half height).
engine::SceneObject& makeCanvas(engine::Engine& e, const std::string& name, int sortingOrder);

// An element anchored at `anchor` of its parent, its pivot `position` away.
engine::SceneObject& element(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                             engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                             engine::Vector2 pivot = engine::Vector2(0.5f));
// An element that fills its parent.
engine::SceneObject& filler(engine::Engine& e, const std::string& name, engine::SceneObject& parent);

// A coloured rectangle (a picture when it has a sprite). Cards in the panel
// colour take the card look.
engine::Image& panel(engine::Engine& e, const std::string& name, engine::SceneObject& parent, engine::Vector2 anchor,
                     engine::Vector2 position, engine::Vector2 size, engine::Color colour);
// A full-screen popup: a dimmed backdrop that swallows presses, and a card
// in the middle. Returns the card; the popup is the card's parent.
engine::SceneObject& popup(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                           engine::Vector2 cardSize);

engine::Text& label(engine::Engine& e, const std::string& name, engine::SceneObject& parent, const std::string& text,
                    int size, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 boxSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A heading in the display face (kHeadingSize unless told), and the title:
// the display face at kTitleSize, bold.
engine::Text& heading(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                      const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                      engine::Vector2 boxSize, int size = kHeadingSize);
engine::Text& title(engine::Engine& e, const std::string& name, engine::SceneObject& parent, const std::string& text,
                    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 boxSize);
// Body text in the sans-serif at kBodySize.
engine::Text& body(engine::Engine& e, const std::string& name, engine::SceneObject& parent, const std::string& text,
                   engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 boxSize,
                   engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// Puts a text into the display face of titles and headings
// (engine::kHeadingFont; body text, numbers and buttons keep the default
// sans-serif).
void useDisplayFont(engine::Text& t);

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

// A popup with a title, a text and an OK button that closes it. Returns the
// popup (the backdrop, hidden); `card` receives the card.
engine::SceneObject& messagePopup(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                  const std::string& title, const std::string& text,
                                  engine::SceneObject** card = nullptr);

// A badge: a coloured panel that never takes a press, with a bold label
// `inset` units inside its edges.
engine::SceneObject& badge(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                           const std::string& text, int size, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 boxSize, engine::Color colour, engine::Color ink, float inset = 10.0f);

// A button: its image, with the label centred on it, in the button look of
// `colour`, bouncing when let go. palette::button and palette::accept make
// primary buttons, palette::quiet secondary ones.
engine::Button& button(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                       const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, engine::Color colour, std::function<void()> onClick);
inline engine::Button& primaryButton(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                     const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                                     engine::Vector2 size, std::function<void()> onClick) {
    return button(e, name, parent, text, anchor, position, size, palette::button, std::move(onClick));
}
inline engine::Button& secondaryButton(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                                       const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                                       engine::Vector2 size, std::function<void()> onClick) {
    return button(e, name, parent, text, anchor, position, size, palette::quiet, std::move(onClick));
}
// An icon beside a button's word (PLAY, HINT): the icon `iconSize` units
// high at the label's left, the word moved right to make room.
engine::Image& addIcon(engine::Engine& e, engine::Button& b, Icon icon, float iconSize = 80.0f);
// A round button that is only an icon: white on a disc of the icon's colour,
// `size` across (never under kMinTouch), bouncing when let go.
engine::Button& iconButton(engine::Engine& e, const std::string& name, engine::SceneObject& parent, Icon icon,
                           engine::Vector2 anchor, engine::Vector2 position, float size,
                           std::function<void()> onClick);
// A picture of an icon in its own colour that never takes a press.
engine::Image& iconPicture(engine::Engine& e, const std::string& name, engine::SceneObject& parent, Icon icon,
                           engine::Vector2 anchor, engine::Vector2 position, float size);
// A counter: a cream pill `boxSize` big with the icon at its left and the
// number in bold beside it; returns the number's text (named `name` +
// " Value" unless `valueName` is given).
engine::Text& currencyBadge(engine::Engine& e, const std::string& name, engine::SceneObject& parent, Icon icon,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 boxSize,
                            const std::string& valueName = "");
// Gives an existing button the theme's feel: the tints of `accent` on its
// (white) image and the bounce when let go.
void giveButtonFeel(engine::Button& b, engine::Color accent);

// A toggle row: the box with its check mark, and the label to its right.
engine::Toggle& toggle(engine::Engine& e, const std::string& name, engine::SceneObject& parent,
                       const std::string& text, engine::Vector2 anchor, engine::Vector2 position);

}  // namespace Quillon::content
