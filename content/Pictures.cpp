/*
 * Draws simple pictures pixel by pixel: a flat sky, a darker ground, a sun, and for a level its
 * number in block digits. The overloads that take a pictures layer ask it first and fall back to
 * the drawn picture when it is null or returns nothing. Both drawn kinds begin in landscape(), and
 * a level writes its digits over that texture before it becomes a sprite.
 */
#include "content/Pictures.h"

#include <array>
#include <string>

#include "engine/render/Texture.h"
#include "platform/services/PlacePictures.h"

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

// Fills x0 to x0 + w - 1 and y0 to y0 + h - 1 with no clipping here, so callers keep the rectangle
// inside the texture.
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
    // Out of range is grey, so a level of 30, whose area comes out as 6, would still get a
    // picture.
    return area >= 0 && area < 6 ? colours[area] : Color::rgb8(128, 128, 128);
}

// The sky of an area's colour, its ground along the bottom and a sun in the
// corner (row 0 is the bottom).
static TexturePtr landscape(int area, int width, int height, const std::string& name) {
    const Color colour = areaColour(area);
    auto texture = Texture::create(width, height, name, colour);
    texture->filterMode = FilterMode::Point;
    fillRect(*texture, 0, 0, width, 14, shade(colour, 0.6f));
    fillRect(*texture, width - 20, height - 20, 12, 12, Color::rgb8(255, 220, 90));
    return texture;
}

SpritePtr levelPicture(int level) {
    auto texture = landscape(level / 5, kWidth, kHeight, "Level Picture " + std::to_string(level + 1));

    const std::string number = std::to_string(level + 1);
    const int digitWidth = 3 * kDot, gap = kDot;
    // For "12" this is 2 * 18 + 6 = 42, so the first digit starts at x = 27 and the second at 51.
    const int total = static_cast<int>(number.size()) * digitWidth + (static_cast<int>(number.size()) - 1) * gap;
    int x = (kWidth - total) / 2;
    // The digits' upper edge, leaving four rows between them and the ground: 14 + 30 + 4 = 48, so
    // the top row of dots fills y 42 to 47 and the lowest 18 to 23.
    const int top = 14 + 5 * kDot + 4;
    for (char ch : number) {
        // Works for digits only, so level must not be below -1, where the number gains a minus
        // sign.
        const auto& rows = kDigits[static_cast<std::size_t>(ch - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[static_cast<std::size_t>(row)][col] == '#')
                    fillRect(*texture, x + col * kDot, top - (row + 1) * kDot, kDot, kDot, Color::white());
        x += digitWidth + gap;
    }
    return Sprite::create(texture, "Level " + std::to_string(level + 1));
}

// The width comes to 204, cut down from 204.8. The multiplication has to come first, since 64 /
// 300 in whole numbers is 0.
SpritePtr areaPicture(int area) {
    // As wide for its height as the welcome screens show it.
    constexpr int width = kHeight * kAreaPictureWidth / kAreaPictureHeight;
    return Sprite::create(landscape(area, width, kHeight, "Area Picture " + std::to_string(area + 1)),
                          "Area " + std::to_string(area + 1));
}

SpritePtr levelPicture(int level, services::PlacePictures* pictures) {
    if (pictures)
        if (TexturePtr made = pictures->levelPicture(level)) return Sprite::create(made, made->name);
    return levelPicture(level);
}

SpritePtr areaPicture(int area, services::PlacePictures* pictures) {
    if (pictures)
        if (TexturePtr made = pictures->areaPicture(area)) return Sprite::create(made, made->name);
    return areaPicture(area);
}

}  // namespace Quillon::content
