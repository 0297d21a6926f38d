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

#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "platform/desktop/Batch2D.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/GpuCache.h"

namespace engine {
class Image;
class Text;
struct UiDrawItem;
}  // namespace engine

namespace desktop {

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
    int bestFitSize(engine::Text& text, const std::u32string& codePoints, float scale, float width, float height);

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
