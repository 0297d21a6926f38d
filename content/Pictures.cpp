#include "content/Pictures.h"

#include <array>
#include <string>

#include "engine/render/Texture.h"

namespace Quillon::content {

using namespace engine;

namespace {

// Block digits, three pixels wide and five high, top row first.
constexpr std::array<std::array<const char*, 5>, 10> kDigits = {{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kDot = 6;  // pixels per digit dot

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void fillRect(Texture& t, int x0, int y0, int w, int h, Color c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) t.setPixel(x, y, c);
}

}  // namespace

Color areaColour(int area) {
    static constexpr Color colours[] = {
        Color::rgb8(90, 120, 170),  // City
        Color::rgb8(190, 60, 60),   // Samurai
        Color::rgb8(40, 130, 170),  // Pirates
        Color::rgb8(200, 150, 70),  // Western
        Color::rgb8(90, 160, 70),   // Farm
        Color::rgb8(150, 100, 170), // Town
    };
    return area >= 0 && area < 6 ? colours[area] : Color::rgb8(128, 128, 128);
}

SpritePtr levelPicture(int level) {
    const Color colour = areaColour(level / 5);
    auto texture = Texture::create(kWidth, kHeight, "Level Picture " + std::to_string(level + 1), colour);
    texture->filterMode = FilterMode::Point;
    // Ground along the bottom, a sun in the corner (row 0 is the bottom).
    fillRect(*texture, 0, 0, kWidth, 14, shade(colour, 0.6f));
    fillRect(*texture, kWidth - 20, kHeight - 20, 12, 12, Color::rgb8(255, 220, 90));

    const std::string number = std::to_string(level + 1);
    const int digitWidth = 3 * kDot, gap = kDot;
    const int total = static_cast<int>(number.size()) * digitWidth + (static_cast<int>(number.size()) - 1) * gap;
    int x = (kWidth - total) / 2;
    const int top = 14 + 5 * kDot + 4;
    for (char ch : number) {
        const auto& rows = kDigits[static_cast<std::size_t>(ch - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[static_cast<std::size_t>(row)][col] == '#')
                    fillRect(*texture, x + col * kDot, top - (row + 1) * kDot, kDot, kDot, Color::white());
        x += digitWidth + gap;
    }
    return Sprite::create(texture, "Level " + std::to_string(level + 1));
}

}  // namespace Quillon::content
