#pragma once
// Things the interface draws: images and texts. Every graphic has a colour
// and can be hit by the pointer (`raycastTarget`).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine {

class Canvas;
class RectTransform;
class Selectable;
class Toggle;

class Graphic : public Component {
public:
    Graphic() { wantsUpdate_ = false; }

    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Sets the opacity, keeping the colour.
    void setAlpha(float a) { color_.a = a; }

    // Whether the pointer hits it (and so presses it or what lies above it in
    // the hierarchy, and hides what lies below it from the pointer).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool r) { raycastTarget_ = r; }

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object; null outside any.
    Canvas* canvas() const;
    UiFrame frame() const { return uiFrame(transform()); }
    Rect screenRect() const { return frame().screenRect(); }

    // The selectable that tints this graphic (a button whose target it is).
    Selectable* tintSource() const;
    // The colour as drawn: times its selectable's tint, with the alpha of
    // its toggle state and of every canvas group above it.
    Color effectiveColor() const;
    float effectiveAlpha() const { return effectiveColor().a; }
    // The colour with the tint and toggle state but without canvas groups.
    Color ownColor() const;

    // Whether the pointer at a screen point hits it (its flags aside), given
    // its frame.
    virtual bool hits(const UiFrame& frame, const Vector2& screenPoint) const {
        return frame.containsScreenPoint(screenPoint);
    }

private:
    friend class Selectable;
    friend class Toggle;

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    float toggleAlpha_ = 1.0f;  // a toggle's check mark shows only while on
    Ref<Selectable> tintSource_;
};

// How a panel or button is shaped when drawn without a sprite (or around
// one): rounded corners, a soft shadow under it and an edge line, all in the
// canvas's units. The default is the plain rectangle.
struct PanelLook {
    float cornerRadius = 0.0f;
    // The shadow: blurred over `shadowSoftness`, moved by `shadowOffset`
    // (y up), `shadowColor`'s alpha its darkness (0: none).
    float shadowSoftness = 0.0f;
    Vector2 shadowOffset{0.0f, 0.0f};
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    // An edge inside the shape (0: none).
    float borderWidth = 0.0f;
    Color borderColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The top half a little lighter than the bottom (0: flat).
    float gloss = 0.0f;
};

// How bright a colour looks, 0 (black) to 1 (white), and how far apart two
// colours read (1 to 21; body text wants 4.5, the high-contrast interface 7),
// as the usual accessibility guides measure them. Alpha is left out.
float relativeLuminance(const Color& c);
float contrastRatio(const Color& a, const Color& b);

// A sprite (or a plain rectangle of colour without one).
class Image : public Graphic {
public:
    // Simple stretches the sprite over the rectangle; Sliced keeps the
    // sprite's border at its size and stretches the middle; Tiled repeats the
    // sprite; Filled shows only `fillAmount` of it.
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Where a fill starts: for Horizontal 0 left, 1 right; for Vertical 0
    // bottom, 1 top; for the radial fills 0 bottom, 1 left, 2 top, 3 right
    // (the corner or edge the fill turns about).
    using FillOrigin = int;

    Image() = default;
    explicit Image(SpritePtr sprite) : sprite_(std::move(sprite)) {}

    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    // 0..1, for Filled.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool c) { fillClockwise_ = c; }
    // Keeps the sprite's proportions inside the rectangle (Simple and Filled).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool p) { preserveAspect_ = p; }

    const PanelLook& look() const { return look_; }
    void setLook(const PanelLook& l) { look_ = l; }

    // Sizes the rectangle to the sprite's pixels.
    void setNativeSize();
    // The part of `rect` (in the element's own units) the sprite covers,
    // after preserveAspect: the sprite's proportions, shrunk towards the
    // pivot.
    Rect drawRect(const Rect& rect) const;

private:
    SpritePtr sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    FillOrigin fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    PanelLook look_;
};

// The game's faces, as fontconfig families a Text names with setFont: the
// rounded display face of headings and titles, and the body face every
// other text draws in (empty: the renderer's default, the `ui.font`
// setting or the system's sans-serif). A heading face that is not installed
// draws in the body face.
inline constexpr char kHeadingFont[] = "Comfortaa";
inline constexpr char kBodyFont[] = "";

// Nine ways to place text (or anything) in a rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A rough idea of laid-out text, for layouts without a font: glyphs half as
// wide as the font size (a little more when bold), lines 1.2 font sizes high
// times the line spacing, words wrapped (and words longer than a line broken)
// at `wrapWidth` when it is above 0. The renderer measures the real thing.
struct TextEstimate {
    std::vector<std::string> lines;
    Vector2 size{0.0f};
};
TextEstimate estimateText(std::string_view text, float fontSize, bool bold, float lineSpacing, float wrapWidth);

class Text : public Graphic {
public:
    Text() { setColor(Color::rgb8(50, 50, 50)); }
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    // The font the renderer uses; empty for the default one.
    const std::string& font() const { return font_; }
    void setFont(std::string f) { font_ = std::move(f); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s > 0 ? s : 1; }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { fontStyle_ = s; }
    bool bold() const { return fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldItalic; }
    void setBold(bool b);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    // Wrap lines at the rectangle's width (else they run on past it).
    bool wrap() const { return wrap_; }
    void setWrap(bool w) { wrap_ = w; }
    // Cut lines that do not fit the rectangle's height (else they run on).
    bool truncate() const { return truncate_; }
    void setTruncate(bool t) { truncate_ = t; }
    // Pick the largest size within minSize..maxSize that fits the rectangle.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool b) { bestFit_ = b; }
    int bestFitMinSize() const { return minSize_; }
    int bestFitMaxSize() const { return maxSize_; }
    void setBestFitSizes(int minSize, int maxSize);

    // From the estimate (see estimateText): the size the text would draw at,
    // its unwrapped width and its height wrapped to the rectangle.
    int resolvedFontSize() const;
    float preferredWidth() const;
    float preferredHeight() const;
    // The lines at the resolved size, wrapped as the renderer would.
    TextEstimate layoutEstimate() const;

private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool wrap_ = true;
    bool truncate_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
};

}  // namespace engine
