/*
 * Puts together the interface's canvases, panels, popups, texts, buttons and badges in one shared
 * style. The builders are layered: element makes a placed object, panel and label add an image or
 * a text to it, and the larger pieces combine those. The look functions return plain settings for
 * corners, shadows and borders, while feel gives a button its tints and its bounce. No state is
 * kept between calls; the new objects hang under the parent passed in, and callers get a reference
 * to the part they are likely to change.
 */
#include "content/UiBuild.h"

#include <algorithm>
#include <cmath>

#include "motion/InterfaceMotion.h"

namespace Quillon::content {

using namespace engine;

namespace {
// Card and button corners, and the shadow under a card.
constexpr float kCardRadius = 32.0f;
constexpr float kButtonRadius = 24.0f;
constexpr float kCardShadowBlur = 24.0f;
constexpr float kCardShadowDrop = 8.0f;
constexpr float kEdgeWidth = 3.0f;
constexpr float kButtonLip = 6.0f;
constexpr float kGloss = 0.18f;
// Icons are drawn at this many pixels and scaled to their place.
constexpr int kIconPixels = 128;

// Alpha is left out and each channel may differ by just under 0.001, so a see-through version of a
// palette colour still counts as that colour. Both panel and button choose their styling by this
// test.
bool sameColour(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// The image of a themed button: white, tinted by the button's colours.
void feel(Button& b, Image& image, Color accent) {
    image.setColor(Color::white());
    b.setTargetGraphic(&image);
    b.setColors(buttonColours(accent));
    // Each call adds another bounce component and another click listener, so a button should go
    // through here once. Buttons made by button and iconButton have already done so.
    ReleaseBounce& bounce = b.sceneObject().addComponent<ReleaseBounce>();
    b.onClick.addListener(on(bounce, [](ReleaseBounce& r) { r.bounce(); }));
}
}  // namespace

// Scales the three colour channels and keeps alpha. A channel of 0.8 with factor 0.7 becomes 0.56;
// factors above 1 brighten until the clamp stops them at 1.
Color shade(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

PanelLook cardLook() {
    PanelLook l;
    l.cornerRadius = kCardRadius;
    l.shadowSoftness = kCardShadowBlur;
    l.shadowOffset = {0.0f, -kCardShadowDrop};
    l.shadowColor = palette::shadow;
    l.borderWidth = kEdgeWidth;
    l.borderColor = palette::edge;
    return l;
}

PanelLook buttonLook(Color accent) {
    PanelLook l;
    l.cornerRadius = kButtonRadius;
    // The lip: a hard darker band under the face.
    l.shadowSoftness = 0.0f;
    l.shadowOffset = {0.0f, -kButtonLip};
    // The lip takes the accent at 70 percent and full alpha, so it stays solid even under a
    // see-through accent.
    l.shadowColor = shade(accent, 0.7f).withAlpha(1.0f);
    l.gloss = kGloss;
    return l;
}

// A radius of half the height makes the ends full half circles. The shadow is half the card's, 12
// soft and 4 down, to suit smaller pieces.
PanelLook pillLook(float height) {
    PanelLook l;
    l.cornerRadius = height * 0.5f;
    l.shadowSoftness = kCardShadowBlur * 0.5f;
    l.shadowOffset = {0.0f, -kCardShadowDrop * 0.5f};
    l.shadowColor = palette::shadow;
    return l;
}

ColorBlock buttonColours(Color accent) {
    ColorBlock c;
    c.normal = accent;
    c.pressed = shade(accent, 0.88f);
    c.disabled = palette::disabled;
    return c;
}

// Gives the themed look to a button built elsewhere. It needs an Image on the same object; without
// one the button is left as it was.
void giveButtonFeel(Button& b, Color accent) {
    if (Image* image = b.sceneObject().getComponent<Image>()) {
        image->setLook(buttonLook(accent));
        feel(b, *image, accent);
    }
}

SceneObject& makeCanvas(Engine& e, const std::string& name, int sortingOrder) {
    SceneObject& o = e.createObject(name);
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>();
    o.addComponent<Canvas>().setSortingOrder(sortingOrder);
    o.addComponent<CanvasScaler>().scaleWithScreenSize(kReferenceResolution, 0.5f);
    return o;
}

SceneObject& element(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
                     Vector2 size, Vector2 pivot) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().withPivot(pivot).place(anchor, position, size);
    return o;
}

SceneObject& filler(Engine& e, const std::string& name, SceneObject& parent) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().stretch();
    return o;
}

Image& panel(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
             Color colour) {
    Image& image = element(e, name, parent, anchor, position, size).addComponent<Image>();
    image.setColor(colour);
    // The palette's panel colour doubles as the request for a card, so passing it brings the
    // border and shadow too. Callers that want another shape, such as currencyBadge, set their own
    // look afterwards.
    if (sameColour(colour, palette::panel)) image.setLook(cardLook());
    return image;
}

// Returns the card, not the dimmed backdrop that carries the popup's name. To show or hide the
// whole popup, use the card's parent, as messagePopup does; hiding the card alone would leave the
// backdrop up.
SceneObject& popup(Engine& e, const std::string& name, SceneObject& parent, Vector2 cardSize) {
    SceneObject& backdrop = filler(e, name, parent);
    backdrop.addComponent<Image>().setColor(palette::dim);
    Image& card = panel(e, name + " Card", backdrop, Vector2(0.5f), Vector2(0.0f), cardSize, palette::panel);
    return card.sceneObject();
}

SceneObject& messagePopup(Engine& e, const std::string& name, SceneObject& parent, const std::string& title,
                          const std::string& text, SceneObject** card) {
    SceneObject& c = popup(e, name, parent, {1100.0f, 620.0f});
    // Relies on popup making the card a direct child of the backdrop. An extra object between them
    // would make the close button hide the wrong one.
    SceneObject& root = c.transform().parent()->sceneObject();
    heading(e, name + " Title", c, title, {0.5f, 1.0f}, {0.0f, -80.0f}, {1000.0f, 90.0f});
    label(e, name + " Text", c, text, kBodySize, {0.5f, 0.5f}, {0.0f, 30.0f}, {960.0f, 200.0f});
    button(e, name + " Close Button", c, "OK", {0.5f, 0.0f}, {0.0f, 90.0f}, {320.0f, 110.0f}, palette::button,
           hide(root));
    // The card is handed out for callers that add more to it, and may be null when they don't. The
    // popup starts hidden, and the returned root is what must be activated to show it.
    if (card) *card = &c;
    root.setActive(false);
    return root;
}

Text& label(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, int size,
            Vector2 anchor, Vector2 position, Vector2 boxSize, TextAnchor alignment) {
    Text& t = element(e, name, parent, anchor, position, boxSize).addComponent<Text>(text);
    t.setFontSize(size);
    t.setAlignment(alignment);
    t.setColor(palette::ink);
    // A label never takes a press from the button it sits on.
    t.setRaycastTarget(false);
    return t;
}

void useDisplayFont(Text& t) { t.setFont(kHeadingFont); }

Text& heading(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
              Vector2 position, Vector2 boxSize, int size) {
    Text& t = label(e, name, parent, text, size, anchor, position, boxSize);
    useDisplayFont(t);
    t.setBold(true);
    return t;
}

Text& title(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
            Vector2 position, Vector2 boxSize) {
    return heading(e, name, parent, text, anchor, position, boxSize, kTitleSize);
}

Text& body(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
           Vector2 position, Vector2 boxSize, TextAnchor alignment) {
    return label(e, name, parent, text, kBodySize, anchor, position, boxSize, alignment);
}

Button& button(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
               Vector2 position, Vector2 size, Color colour, std::function<void()> onClick) {
    // Never shorter than a finger.
    size.y = std::max(size.y, kMinTouch);
    SceneObject& o = element(e, name, parent, anchor, position, size);
    Image& image = o.addComponent<Image>();
    image.setLook(buttonLook(colour));
    Button& b = o.addComponent<Button>();
    Text& t = label(e, name + " Label", o, text, kButtonTextSize, Vector2(0.5f), Vector2(0.0f), size - Vector2(20.0f));
    t.setBold(true);
    // Dark words on the light accents, white on the dark ones.
    if (sameColour(colour, palette::mark)) t.setColor(Color::white());
    // The caller's action is added before feel adds the bounce, and an empty function is skipped,
    // since calling it would throw.
    if (onClick) b.onClick.addListener(std::move(onClick));
    feel(b, image, colour);
    return b;
}

// Places the icon by the button's left edge and moves the word aside. With an icon of 60, its
// position is 30 + 18 = 48 and the word's left margin is 60 + 27 = 87. The word is the Text found
// among the button and its children; a button without one just gets the picture.
Image& addIcon(Engine& e, Button& b, Icon icon, float iconSize) {
    SceneObject& o = b.sceneObject();
    constexpr float kGap = 18.0f;
    Image& picture = iconPicture(e, o.name() + " Icon", o, icon, {0.0f, 0.5f}, {iconSize * 0.5f + kGap, 0.0f},
                                 iconSize);
    // The word keeps the rest of the face, however the button is sized.
    if (Text* t = o.getComponentInChildren<Text>())
        t->sceneObject().getComponent<RectTransform>()->stretch({iconSize + kGap * 1.5f, 10.0f}, {10.0f, 10.0f});
    return picture;
}

Button& iconButton(Engine& e, const std::string& name, SceneObject& parent, Icon icon, Vector2 anchor,
                   Vector2 position, float size, std::function<void()> onClick) {
    // One size serves both sides, so raising it to the touch minimum keeps the button square.
    size = std::max(size, kMinTouch);
    SceneObject& o = element(e, name, parent, anchor, position, Vector2(size));
    Image& image = o.addComponent<Image>(iconSprite(icon, kIconPixels, IconLook::OnColour));
    image.setPreserveAspect(true);
    image.setLook(pillLook(size * 0.9f));
    Button& b = o.addComponent<Button>();
    if (onClick) b.onClick.addListener(std::move(onClick));
    // A white accent leaves the icon's own colours untouched at rest and darkens them to 88
    // percent while pressed.
    feel(b, image, Color::white());
    return b;
}

Image& iconPicture(Engine& e, const std::string& name, SceneObject& parent, Icon icon, Vector2 anchor,
                   Vector2 position, float size) {
    Image& image = element(e, name, parent, anchor, position, Vector2(size)).addComponent<Image>(
        iconSprite(icon, kIconPixels, IconLook::OnLight));
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return image;
}

Text& currencyBadge(Engine& e, const std::string& name, SceneObject& parent, Icon icon, Vector2 anchor,
                    Vector2 position, Vector2 boxSize, const std::string& valueName) {
    Image& back = panel(e, name, parent, anchor, position, boxSize, palette::panel);
    back.setLook(pillLook(boxSize.y));
    back.setRaycastTarget(false);
    // The sums leave 8 around the icon and 16 at the right end. A box of 240 by 80 gives an icon
    // of 64 placed at 40, and a text 144 wide placed at 80 + 72 = 152. The box must be wider than
    // its height plus 16, or no width is left for the value.
    const float iconSize = boxSize.y - 16.0f;
    iconPicture(e, name + " Icon", back.sceneObject(), icon, {0.0f, 0.5f}, {iconSize * 0.5f + 8.0f, 0.0f}, iconSize);
    const float left = iconSize + 16.0f;
    Text& value = label(e, valueName.empty() ? name + " Value" : valueName, back.sceneObject(), "0", kButtonTextSize,
                        {0.0f, 0.5f}, {left + (boxSize.x - left - 16.0f) * 0.5f, 0.0f},
                        {boxSize.x - left - 16.0f, boxSize.y - 8.0f});
    value.setBold(true);
    // The caller gets the text, not the badge, because the value reads "0" until someone sets it.
    return value;
}

Toggle& toggle(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
               Vector2 position) {
    const Vector2 box(80.0f);
    SceneObject& o = element(e, name, parent, anchor, position, box);
    Image& boxImage = o.addComponent<Image>();
    boxImage.setColor(Color::white());
    PanelLook boxLook;
    boxLook.cornerRadius = 16.0f;
    boxLook.borderWidth = kEdgeWidth;
    boxLook.borderColor = palette::edge;
    boxImage.setLook(boxLook);
    Toggle& t = o.addComponent<Toggle>();
    // The check is 24 smaller than the box on both axes, 56 against 80, so the border stays
    // visible around it. It takes no presses, which leaves them to the box beneath.
    Image& check = panel(e, name + " Check", o, Vector2(0.5f), Vector2(0.0f), box - Vector2(24.0f), palette::accept);
    check.setRaycastTarget(false);
    PanelLook checkLook;
    checkLook.cornerRadius = 10.0f;
    check.setLook(checkLook);
    t.setGraphic(&check);
    label(e, name + " Label", o, text, kBodySize, Vector2(1.0f, 0.5f), Vector2(300.0f, 0.0f), Vector2(520.0f, 80.0f),
          TextAnchor::MiddleLeft);
    return t;
}

SceneObject& badge(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, int size,
                   Vector2 anchor, Vector2 position, Vector2 boxSize, Color colour, Color ink, float inset) {
    Image& back = panel(e, name, parent, anchor, position, boxSize, colour);
    back.setRaycastTarget(false);
    // Taking the smaller side keeps the radius within half of either side, so a tall narrow badge
    // is rounded as neatly as a wide one. A box of 40 by 90 gets a radius of 20.
    back.setLook(pillLook(std::min(boxSize.y, boxSize.x)));
    // The inset is the total taken off each axis, not a margin per side: an inset of 12 on a
    // centred label leaves 6 at each edge.
    Text& t = label(e, name + " Label", back.sceneObject(), text, size, Vector2(0.5f), Vector2(0.0f),
                    boxSize - Vector2(inset));
    t.setColor(ink);
    t.setBold(true);
    return back.sceneObject();
}

}  // namespace Quillon::content
