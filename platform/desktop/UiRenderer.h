#pragma once
// Draws every canvas over the cameras' picture: images (plain colour or a
// sprite; simple, sliced, tiled or filled) and texts, in the engine's draw
// order, with the colours the engine worked out (tints, toggles, canvas
// groups). Texts are laid out with the real font: wrapped at the rectangle's
// width, aligned, cut to its height, best fit when asked.
//
// Rounded panels: a sliced image whose sprite has no texture draws as a
// rounded rectangle, its corner radius the sprite's left border (canvas
// units), with smooth edges at any size; a sprite with a texture slices the
// texture as usual (a rounded-corner picture keeps its corners).
//
// An image with a look of its own (engine::PanelLook) is one rounded quad
// cut by its signed distance in the fragment shader, with a blurred copy
// under it for the shadow, its edge line inside and a lighter top. A plain or
// simple sprite is clipped by the rounded shape; a sliced, tiled or filled
// sprite draws as before, with the shadow under it and the edge line over it.
//
// Buttons whose face has a look show their state: pressed, the face and its
// children draw at 96 % about the face's centre (and sink onto a lip, a
// shadow straight below); disabled, they are greyed, the label faded and the
// lip gone. Images without a look draw as they always have.
//
// The player's display options: every text's size times the text scale,
// shrunk back (not below its own size) where it would leave its box; in high
// contrast, surfaces opaque in white or a deep shade of their colour, buttons
// in the action blue with a black edge, and every text black or white,
// whichever reads on the surface under it (on a plate of its own where there
// is none).
//
// Over everything, a rounded focus ring around the selectable the keyboard
// has selected.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "platform/desktop/Batch2D.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/GpuCache.h"

namespace engine {
class Image;
class Selectable;
class Text;
class Transform;
struct UiDrawItem;
struct UiFrame;
}  // namespace engine

namespace desktop {

// A text laid out the way the renderer draws it, in screen pixels measured
// from the lower left corner of its box (the frame turns and places it): the
// face at the text's size on the screen, its lines (wrapped when it wraps,
// cut to the box when it truncates), and where the block of lines sits as
// the text is aligned. The legibility checks measure with the same layout.
struct TextLayout {
    FontFace* face = nullptr;  // null: no font at this size, or drawn at no size
    float scale = 0;           // screen pixels per canvas unit
    float width = 0, height = 0;  // the box
    int size = 0;              // font size in canvas units (after best fit)
    std::vector<TextLine> lines;
    float widest = 0;  // the widest line
    float block = 0;   // the height of all the lines
    float top = 0;     // the top of the first line, above the box's bottom
    int column = 0;    // 0 left, 1 centre, 2 right

    // The left end of line `i`.
    float lineLeft(std::size_t i) const;
    // The rectangle the lines fill: the widest line across, the block down.
    engine::Rect ink() const;
};

// Screen pixels per canvas unit of an element.
float pixelsPerUnit(const engine::UiFrame& frame);
// The font size a best-fit text takes in a box of `width` by `height`
// pixels: the largest of its sizes whose lines fit, else its least. With
// `wholeWords`, a size at which a word must be cut does not fit either.
int bestFitSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& codePoints, float scale,
                float width, float height, int largest = 0, bool wholeWords = false);
// The size (canvas units) a text draws at with the player's text scale: its
// font size times the scale when that fits its box (a wrapping text wrapped,
// no word cut), else the largest size down to its own that fits, else its
// own. A best-fit text's largest size grows by the scale.
int scaledTextSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& codePoints, float scale,
                   float width, float height, float textScale);
// `text` laid out at `units` (canvas units), or at the size it resolves to
// (its font size, or its best fit, with the text scale) when `units` is below 1.
TextLayout layoutText(FontLibrary& fonts, const engine::UiFrame& frame, const engine::Text& text, int units = 0,
                      float textScale = 1.0f);

struct UiStats {
    int graphics = 0;
    int drawCalls = 0;
    int quads = 0;
};

class UiRenderer {
public:
    explicit UiRenderer(FontLibrary& fonts) : fonts_(fonts) {}

    bool init(GpuCache& cache, std::string& error);
    void render(engine::Engine& engine, GpuCache& cache, int width, int height);
    const UiStats& stats() const { return stats_; }

private:
    // The state of the themed button an element belongs to (its face, or a
    // label or icon on it).
    struct ButtonState {
        const engine::Selectable* button = nullptr;
        const engine::Image* face = nullptr;
        bool pressed = false, disabled = false;
        engine::Matrix3 press{1.0f};  // screen to screen: the pressed face's shrink and sink
    };
    // How an image is drawn this frame, after the button state and the
    // display options.
    struct Styled {
        engine::UiFrame frame;      // moved with a pressed button
        engine::UiFrame restFrame;  // where its shadow stays
        engine::Color color;
        engine::PanelLook look;
        bool shadow = true;
    };

    ButtonState buttonStateOf(const engine::Transform& t);
    Styled style(const engine::UiDrawItem& item, engine::Image& image);
    void drawImage(const engine::UiDrawItem& item, engine::Image& image, GpuCache& cache);
    void drawText(const engine::UiDrawItem& item, engine::Text& text);
    void drawFocusRing(const engine::Rect& around, int screenHeight);
    int cachedSize(const engine::Text& text, float scale, float width, float height);
    // High contrast: the opaque colour a surface takes, and the text colour
    // for a text (null surface: it lies on no surface of its own).
    engine::Color contrastSurface(const engine::Image& image, const engine::Color& drawn);
    const engine::Image* surfaceUnder(const engine::Text& text);

    FontLibrary& fonts_;
    Batch2D batch_;
    UiStats stats_;
    float textScale_ = 1.0f;
    bool highContrast_ = false;
    engine::Vector2 screen_{0.0f};
    std::unordered_map<const engine::Transform*, ButtonState> buttons_;
    struct Fit {
        std::string text;
        float width, height, scale, textScale;
        int fontSize;
        int size;
        std::uint64_t frame;
    };
    std::unordered_map<const engine::Text*, Fit> fits_;
    std::uint64_t frame_ = 0;
};

}  // namespace desktop
