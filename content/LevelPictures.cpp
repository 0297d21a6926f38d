// Level interface pictures.
#include "content/LevelPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "content/Pictures.h"
#include "content/UiBuild.h"
#include "engine/render/Texture.h"

namespace Quillon::content {

using namespace engine;

namespace {

// A square canvas of `size` pixels, clear.
TexturePtr blank(int size, const std::string& name) {
    auto t = Texture::create(size, size, name, Color::clear());
    t->filterMode = FilterMode::Bilinear;
    return t;
}

// Every pixel whose centre lies inside `inside(x, y)` (pixel centres, y up)
// takes `c`.
template <class Inside>
void paint(Texture& t, Color c, Inside inside) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) t.setPixel(x, y, c);
}

void disc(Texture& t, Vector2 centre, float radius, Color c) {
    paint(t, c, [&](float x, float y) { return glm::distance(Vector2(x, y), centre) <= radius; });
}

void ellipse(Texture& t, Vector2 centre, Vector2 radii, Color c) {
    paint(t, c, [&](float x, float y) {
        const Vector2 d = (Vector2(x, y) - centre) / radii;
        return glm::dot(d, d) <= 1.0f;
    });
}

void ring(Texture& t, Vector2 centre, float inner, float outer, Color c) {
    paint(t, c, [&](float x, float y) {
        const float d = glm::distance(Vector2(x, y), centre);
        return d >= inner && d <= outer;
    });
}

// A bar `width` thick from `a` to `b`, with round ends.
void bar(Texture& t, Vector2 a, Vector2 b, float width, Color c) {
    const Vector2 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    paint(t, c, [&](float x, float y) {
        const Vector2 p(x, y);
        const float k = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        return glm::distance(p, a + ab * k) <= width * 0.5f;
    });
}

void box(Texture& t, Vector2 min, Vector2 max, Color c) {
    paint(t, c, [&](float x, float y) { return x >= min.x && x <= max.x && y >= min.y && y <= max.y; });
}

// A regular star of `points` tips around `centre`.
void star(Texture& t, Vector2 centre, float outer, float inner, int points, Color c) {
    const float step = glm::pi<float>() / static_cast<float>(points);
    paint(t, c, [&](float x, float y) {
        const Vector2 d = Vector2(x, y) - centre;
        const float r = glm::length(d);
        if (r > outer) return false;
        // Angle within one tip, measured from the tip, folded about it.
        float a = std::atan2(d.x, d.y);
        a = std::fmod(a + 2.0f * glm::pi<float>() + step, 2.0f * step) - step;
        const float f = std::fabs(a) / step;
        return r <= outer + (inner - outer) * f;
    });
}

void heart(Texture& t, Vector2 centre, float size, Color c) {
    paint(t, c, [&](float x, float y) {
        // The classic implicit heart, y up.
        const float u = (x - centre.x) / size, v = (y - centre.y) / size + 0.2f;
        const float k = u * u + v * v - 1.0f;
        return k * k * k - u * u * v * v * v <= 0.0f;
    });
}

void triangle(Texture& t, Vector2 centre, float size, Color c) {
    paint(t, c, [&](float x, float y) {
        const float v = (y - centre.y) / size;  // -1 at the base, 1 at the tip
        return v >= -0.8f && v <= 1.0f && std::fabs(x - centre.x) / size <= (1.0f - v) * 0.6f;
    });
}

void diamond(Texture& t, Vector2 centre, float size, Color c) {
    paint(t, c, [&](float x, float y) { return std::fabs(x - centre.x) + std::fabs(y - centre.y) * 0.75f <= size; });
}

SpritePtr finish(TexturePtr t, const std::string& name) { return Sprite::create(std::move(t), name); }

// Block digits and signs, three dots wide and five high, top row first.
const char* const* glyph(char ch) {
    static constexpr std::array<const char*, 5> plus = {"...", ".#.", "###", ".#.", "..."};
    static constexpr std::array<const char*, 5> five = {"###", "#..", "###", "..#", "###"};
    static constexpr std::array<const char*, 5> s = {".##", "#..", ".#.", "..#", "##."};
    switch (ch) {
        case '+': return plus.data();
        case '5': return five.data();
        default: return s.data();
    }
}

}  // namespace

SpritePtr stickerPicture(int area, int n) {
    const std::string name = "Sticker " + std::to_string(area) + "-" + std::to_string(n);
    auto t = blank(96, name);
    const Color back = areaColour(area);
    // A white die-cut edge around the sticker's colour.
    disc(*t, {48.0f, 48.0f}, 46.0f, Color::white());
    disc(*t, {48.0f, 48.0f}, 40.0f, back);
    const Color ink = n < 6 ? Color::rgb8(255, 220, 90) : Color::white();
    const Vector2 c{48.0f, 48.0f};
    switch (n % 6) {
        case 0: star(*t, c, 30.0f, 13.0f, 5, ink); break;
        case 1: heart(*t, {48.0f, 46.0f}, 22.0f, ink); break;
        case 2: diamond(*t, c, 26.0f, ink); break;
        case 3: triangle(*t, {48.0f, 44.0f}, 30.0f, ink); break;
        case 4: box(*t, {28.0f, 28.0f}, {68.0f, 68.0f}, ink); break;
        default: ring(*t, c, 14.0f, 26.0f, ink); break;
    }
    // A second mark tells the two halves of the set apart at a glance.
    if (n >= 6) disc(*t, {72.0f, 72.0f}, 8.0f, Color::rgb8(255, 220, 90));
    return finish(t, name);
}

SpritePtr crossPicture() {
    auto t = blank(96, "Cross");
    const Color red = Color::rgb8(220, 40, 40);
    bar(*t, {16.0f, 16.0f}, {80.0f, 80.0f}, 18.0f, red);
    bar(*t, {16.0f, 80.0f}, {80.0f, 16.0f}, 18.0f, red);
    return finish(t, "Cross");
}

SpritePtr plusFivePicture() {
    // "+5s" in block digits: three glyphs of 3 by 5 dots, a dot between.
    constexpr int dot = 8, width = 11 * dot, height = 5 * dot;
    auto t = Texture::create(width + 2 * dot, height + 2 * dot, "Plus Five", Color::clear());
    const Color red = Color::rgb8(220, 40, 40);
    int x0 = dot;
    for (char ch : std::string("+5s")) {
        const char* const* rows = glyph(ch);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row][col] == '#')
                    box(*t, Vector2(static_cast<float>(x0 + col * dot), static_cast<float>(dot + (4 - row) * dot)),
                        Vector2(static_cast<float>(x0 + (col + 1) * dot), static_cast<float>(dot + (5 - row) * dot)),
                        red);
        x0 += 4 * dot;
    }
    return finish(t, "Plus Five");
}

SpritePtr dogMarkerPicture(Color coat, Color patch) {
    auto t = blank(96, "Dog Marker");
    ellipse(*t, {22.0f, 54.0f}, {11.0f, 24.0f}, patch);  // ears
    ellipse(*t, {74.0f, 54.0f}, {11.0f, 24.0f}, patch);
    disc(*t, {48.0f, 50.0f}, 30.0f, coat);                // head
    ellipse(*t, {48.0f, 34.0f}, {16.0f, 12.0f}, shade(coat, 1.25f));  // snout
    disc(*t, {48.0f, 40.0f}, 6.0f, Color::rgb8(40, 30, 30));          // nose
    disc(*t, {37.0f, 58.0f}, 4.5f, Color::rgb8(40, 30, 30));          // eyes
    disc(*t, {59.0f, 58.0f}, 4.5f, Color::rgb8(40, 30, 30));
    return finish(t, "Dog Marker");
}

SpritePtr tickPicture() {
    auto t = blank(96, "Tick");
    disc(*t, {48.0f, 48.0f}, 46.0f, Color::rgb8(40, 150, 70));
    ring(*t, {48.0f, 48.0f}, 40.0f, 46.0f, Color::white());
    bar(*t, {24.0f, 50.0f}, {41.0f, 31.0f}, 13.0f, Color::white());
    bar(*t, {41.0f, 31.0f}, {73.0f, 68.0f}, 13.0f, Color::white());
    return finish(t, "Tick");
}

// A white cartoon glove pointing up, outlined in the ink colour; the
// fingertip is at the top middle of the picture.
SpritePtr fingerPicture() {
    auto t = blank(128, "Pointing Finger");
    const Color ink = Color::rgb8(40, 36, 48);
    const Color glove = Color::rgb8(255, 253, 246);
    const Color crease = Color::rgb8(214, 206, 190);
    auto hand = [&](float grow, Color c) {
        bar(*t, {64.0f, 112.0f}, {64.0f, 60.0f}, 22.0f + grow, c);     // the pointing finger
        box(*t, {40.0f - grow / 2, 14.0f - grow / 2}, {90.0f + grow / 2, 64.0f + grow / 2}, c);  // the palm
        ellipse(*t, {65.0f, 16.0f}, {25.0f + grow / 2, 12.0f + grow / 2}, c);
        bar(*t, {42.0f, 46.0f}, {26.0f, 66.0f}, 16.0f + grow, c);      // the thumb
        ellipse(*t, {84.0f, 58.0f}, {10.0f + grow / 2, 9.0f + grow / 2}, c);  // the curled fingers
        ellipse(*t, {88.0f, 44.0f}, {10.0f + grow / 2, 9.0f + grow / 2}, c);
        ellipse(*t, {87.0f, 30.0f}, {9.0f + grow / 2, 8.0f + grow / 2}, c);
    };
    hand(8.0f, ink);
    hand(0.0f, glove);
    bar(*t, {76.0f, 52.0f}, {92.0f, 52.0f}, 2.5f, crease);
    bar(*t, {76.0f, 37.0f}, {94.0f, 37.0f}, 2.5f, crease);
    box(*t, {40.0f, 4.0f}, {90.0f, 12.0f}, Color::rgb8(80, 180, 90));  // the cuff
    return finish(t, "Pointing Finger");
}

// A white ring that spreads from under a tapping fingertip.
SpritePtr tapRingPicture() {
    auto t = blank(96, "Tap Ring");
    ring(*t, {48.0f, 48.0f}, 34.0f, 44.0f, Color::white());
    return finish(t, "Tap Ring");
}

}  // namespace Quillon::content
