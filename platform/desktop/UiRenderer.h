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
// Over everything, a rounded focus ring around the selectable the keyboard
// has selected.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/desktop/Batch2D.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/GpuCache.h"

namespace engine {
class Image;
class Text;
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
// pixels: the largest of its sizes whose lines fit, else its least.
int bestFitSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& codePoints, float scale,
                float width, float height);
// `text` laid out at `units` (canvas units), or at the size it resolves to
// (its font size, or its best fit) when `units` is below 1.
TextLayout layoutText(FontLibrary& fonts, const engine::UiFrame& frame, const engine::Text& text, int units = 0);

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
    void drawImage(const engine::UiDrawItem& item, engine::Image& image, GpuCache& cache);
    void drawText(const engine::UiDrawItem& item, engine::Text& text);
    void drawFocusRing(const engine::Rect& around, int screenHeight);
    int cachedBestFit(const engine::Text& text, float scale, float width, float height);

    FontLibrary& fonts_;
    Batch2D batch_;
    UiStats stats_;
    struct Fit {
        std::string text;
        float width, height, scale;
        int size;
        std::uint64_t frame;
    };
    std::unordered_map<const engine::Text*, Fit> fits_;
    std::uint64_t frame_ = 0;
};

}  // namespace desktop
