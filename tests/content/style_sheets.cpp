// Draws the contact sheets that content/STYLE.md shows: the icons in both
// looks (icons.png) and the palette as swatches (palette.png), into the
// folder given (content/style by default).
//
//   build/debug/tests/content/style_sheets [FOLDER]

#include <cstdio>
#include <string>
#include <vector>

#include "content/Icons.h"
#include "content/Pictures.h"
#include "content/UiBuild.h"
#include "platform/desktop/Png.h"

using namespace engine;
using namespace Quillon::content;

namespace {

desktop::PixelImage imageOf(const Texture& t) { return {t.width(), t.height(), t.pixels()}; }

// The palette in the rows of STYLE.md's table: the world, the interface,
// the accents, the areas, high contrast.
std::vector<std::vector<Color>> paletteRows() {
    std::vector<Color> areas;
    for (int a = 0; a < 6; ++a) areas.push_back(areaColour(a));
    return {
        // sky top, sky horizon, haze, grass, pavement, asphalt, brick, wood, tile, fabric
        {Color::rgb8(110, 190, 250), Color::rgb8(205, 236, 255), Color::rgb8(225, 238, 246), Color::rgb8(120, 196, 96),
         Color::rgb8(206, 198, 184), Color::rgb8(92, 96, 106), Color::rgb8(196, 104, 74), Color::rgb8(168, 116, 70),
         Color::rgb8(232, 222, 204), Color::rgb8(222, 86, 110)},
        // panel, panel edge, shadow, ink, quiet ink, disabled, dim backdrop
        {palette::panel, Color::rgb8(232, 218, 190), Color::rgb8(40, 36, 48, 70), palette::ink,
         Color::rgb8(110, 104, 120), palette::disabled, palette::dim},
        // button, accept, quiet, mark, and the icons' own colours
        {palette::button, palette::accept, palette::quiet, palette::mark, iconColour(Icon::Energy),
         iconColour(Icon::Coin), iconColour(Icon::Glass), iconColour(Icon::Paw), iconColour(Icon::Vibration),
         iconColour(Icon::Notifications), iconColour(Icon::Settings)},
        areas,
        // high contrast: surface, ink, action, focus ring
        {Color::white(), Color::black(), Color::rgb8(0, 71, 179), Color::rgb8(255, 212, 0)},
    };
}

TexturePtr paletteSheet() {
    constexpr int swatch = 48, gap = 8;
    const auto rows = paletteRows();
    std::size_t widest = 0;
    for (const auto& r : rows) widest = std::max(widest, r.size());
    const int w = gap + static_cast<int>(widest) * (swatch + gap);
    const int h = gap + static_cast<int>(rows.size()) * (swatch + gap);
    auto t = Texture::create(w, h, "Palette Sheet", Color::rgb8(214, 214, 220));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const int x0 = gap + static_cast<int>(i) * (swatch + gap);
            const int y0 = h - (gap + static_cast<int>(r + 1) * (swatch + gap));  // the first row on top
            const Color c = rows[r][i];
            for (int y = 0; y < swatch; ++y)
                for (int x = 0; x < swatch; ++x) {
                    // Half of each swatch over a chequer shows a colour's see-through.
                    const bool dark = ((x / 8) + (y / 8)) % 2 == 0 && x >= swatch / 2;
                    const Color under = dark ? Color::rgb8(120, 120, 120) : Color::white();
                    t->setPixel(x0 + x, y0 + y, lerp(under, c.withAlpha(1.0f), c.a));
                }
        }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(ZARBO_SOURCE_DIR) + "/content/style";
    const std::string icons = folder + "/icons.png", palette = folder + "/palette.png";
    if (!desktop::writePng(icons, imageOf(*iconContactSheet(kStyleSheetIconSize))) ||
        !desktop::writePng(palette, imageOf(*paletteSheet()))) {
        std::fprintf(stderr, "style_sheets: cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s\n%s\n", icons.c_str(), palette.c_str());
    return 0;
}
