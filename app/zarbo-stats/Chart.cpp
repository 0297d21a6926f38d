/*
 * Draws the progression funnel as a PNG: for each level a pair of bars, players who started and
 * players who completed, with the completed share above them. A small software canvas holds the
 * pixels and blends rectangles and glyphs into them, clipping both to the image. The chart
 * function works out the size from the range of levels, paints the background first and then
 * layers legend, grid, bars and axis over it, so the order of the calls decides what covers what.
 * Without a font the shapes are still drawn and only the texts are left out.
 */
#include "app/zarbo-stats/Stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "content/UiBuild.h"
#include "engine/core/Log.h"
#include "game/Levels.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/Png.h"

namespace zarboStats {

namespace {

// An image to draw on, top row first, in the interface's colours.
class Canvas {
public:
    // The pixels start as zeros, alpha included, and become opaque only where something is drawn,
    // so the background has to be filled over the whole image.
    Canvas(int width, int height) : width_(width), height_(height), rgba_(static_cast<std::size_t>(width * height) * 4) {}

    // The colour's own alpha is the strength of the blend. A width or height of 0 draws nothing,
    // which is how a bar for no players vanishes.
    void fill(int x, int y, int w, int h, engine::Color c) {
        for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) blend(xx, yy, c, c.a);
    }

    // Text with its baseline at `y`, starting at `x`, or centred on `x`;
    // returns its width.
    float text(desktop::FontFace* face, const std::string& s, float x, int y, engine::Color c, bool centred = false) {
        // A missing face counts as a text of no width, so callers can go on with their layout.
        if (!face) return 0;
        const std::u32string codes = desktop::decodeUtf8(s);
        if (centred) x -= face->measure(codes) / 2.0f;
        // The pen keeps its fraction and only each glyph's position is rounded, so rounding errors
        // do not add up along the text.
        float pen = x;
        for (char32_t code : codes) {
            const desktop::Glyph& g = face->glyph(code);
            const int left = static_cast<int>(std::lround(pen)) + g.left;
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx) {
                    // The glyph's top is counted upwards from the baseline: with the baseline at
                    // 26 and a top of 12, its first row lands on row 14.
                    const int px = left + gx, py = y - g.top + gy;
                    // blend() does not check its coordinates, so pixels outside the image must be
                    // dropped here.
                    if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
                    blend(px, py, c, g.alpha[static_cast<std::size_t>(gy * g.width + gx)] / 255.0f);
                }
            pen += g.advance;
        }
        // Here x is already the shifted start when the text is centred, so the difference is the
        // width in both cases.
        return pen - x;
    }

    // Copies the rows in reverse order, as the canvas has its top row first and the returned image
    // its bottom row first: in an image 280 high, row 0 goes to row 279.
    desktop::PixelImage image() const {
        desktop::PixelImage out{width_, height_, std::vector<std::uint8_t>(rgba_.size())};
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(rgba_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                        out.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
        return out;
    }

private:
    // Moves each channel from its old value towards the new one by the share alpha: 100 towards
    // 200 at 0.25 gives 125. The caller must keep x and y inside the image.
    void blend(int x, int y, engine::Color c, float alpha) {
        std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
        const float channels[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<std::uint8_t>(std::lround(p[i] + (channels[i] * 255.0f - p[i]) * alpha));
        p[3] = 255;
    }

    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace

bool writeFunnelChart(const Funnel& funnel, const std::string& pngPath) {
    namespace palette = Quillon::content::palette;
    const engine::Color started = palette::quiet;
    const engine::Color completed = palette::accept;

    // Every level from the first to the last one played, so a gap shows.
    const int first = funnel.levels.empty() ? 0 : funnel.levels.begin()->first;
    // With no levels, last is one below first, so there are 0 groups, the loop over the levels
    // does not run and the line at the bottom says there are no events.
    const int last = funnel.levels.empty() ? -1 : funnel.levels.rbegin()->first;
    const int groups = last - first + 1;
    constexpr int kGroup = 36, kBar = 13, kLeft = 48, kRight = 16, kTop = 76, kPlot = 160, kBottom = 44;
    // Ten levels give 48 + 360 + 16 = 424 pixels; the minimum of 360 leaves room for the title and
    // legend when there are few levels.
    const int width = std::max(kLeft + std::max(groups, 0) * kGroup + kRight, 360);
    const int height = kTop + kPlot + kBottom;
    Canvas c(width, height);
    c.fill(0, 0, width, height, palette::panel);

    engine::Log log;
    desktop::FontLibrary fonts(log, "");
    if (!fonts.hasFont()) std::cerr << "zarbo-stats: no font found; the chart goes without its texts\n";
    desktop::FontFace* titleFace = fonts.face("sans-serif", desktop::FontWeight::Bold, 16);
    desktop::FontFace* small = fonts.face("sans-serif", desktop::FontWeight::Regular, 11);

    c.text(titleFace, fmt::format("Progression funnel: {} player{}", funnel.players, funnel.players == 1 ? "" : "s"),
           kLeft, 26, palette::ink);
    // The legend.
    float x = kLeft;
    for (const auto& [colour, name] : {std::pair{started, "started"}, std::pair{completed, "completed"}}) {
        c.fill(static_cast<int>(x), 38, 12, 12, colour);
        // Each entry moves on by its swatch, its name and a gap. Without a font the name adds 0,
        // so the second swatch still stands clear, 34 pixels after the first.
        x += 18 + c.text(small, name, x + 18, 48, palette::quietInk) + 16;
    }

    // Starts at 1 so that barHeight() never divides by zero, even when nobody started a level.
    int most = 1;
    for (const auto& [level, row] : funnel.levels) most = std::max(most, row.playersStarted);
    const int base = kTop + kPlot;
    // The highest count of starts fills the plot's 160 pixels: if that is 8, a count of 3 gives a
    // bar of 60.
    const auto barHeight = [&](int n) { return static_cast<int>(std::lround(static_cast<double>(n) * kPlot / most)); };
    // Grid lines at 0, the middle and the top, with their player counts.
    std::vector<int> lines{0, most};
    // With a highest count of 1 the half would round down to 0 and draw the zero line twice. For 5
    // the line is at 2, placed at its true height of 64 pixels.
    if (most >= 2) lines.insert(lines.begin() + 1, most / 2);
    for (int n : lines) {
        const int y = base - barHeight(n);
        c.fill(kLeft - 4, y, width - kLeft - kRight + 4, 1, palette::edge);
        const std::string label = std::to_string(n);
        c.text(small, label, kLeft - 8 - (small ? small->measure(desktop::decodeUtf8(label)) : 0), y + 4,
               palette::quietInk);
    }
    for (int level = first; level <= last; ++level) {
        // Two bars of 13 with a gap of 2 take 28 of the group's 36 pixels, which leaves 4 on each
        // side: the first pair starts at 52, the third at 124.
        const int gx = kLeft + (level - first) * kGroup + (kGroup - 2 * kBar - 2) / 2;
        const auto it = funnel.levels.find(level);
        // A level without a row inside the range gets a default one, so its place and its label
        // stay on the axis.
        const LevelRow row = it == funnel.levels.end() ? LevelRow{} : it->second;
        const int hs = barHeight(row.playersStarted), hc = barHeight(row.playersCompleted);
        c.fill(gx, base - hs, kBar, hs, started);
        c.fill(gx + kBar + 2, base - hc, kBar, hc, completed);
        const float mid = static_cast<float>(gx + kBar + 1);
        // The share is taken of the players who started, so a level nobody started gets none.
        if (row.playersStarted > 0)
            c.text(small, percent(row.playersCompleted, row.playersStarted), mid, base - hs - 4, palette::ink, true);
        c.text(small, Quillon::levels::analyticsLevelPart(level), mid, base + 16, palette::quietInk, true);
    }
    // Drawn after the bars, over the grid line at 0, so the axis stays visible along their feet.
    c.fill(kLeft - 4, base, width - kLeft - kRight + 4, 1, palette::quietInk);
    c.text(small, groups > 0 ? "level" : "no progression events", static_cast<float>(width) / 2.0f, base + 34,
           palette::quietInk, true);
    return desktop::writePng(pngPath, c.image());
}

}  // namespace zarboStats
