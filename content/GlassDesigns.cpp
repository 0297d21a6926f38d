/*
 * Paints the magnifying glasses pixel by pixel from a table of designs. Both pictures get their
 * rim from drawRim, which turns each pixel of a ring into an angle and a position across the band
 * and asks rimColour for the colour there; the ring can thus have any radius and width. A number
 * that names no glass falls back to design 0 in the picture and in its name alike. Each call for a
 * sprite paints a new texture, since none is kept here.
 */
#include "content/GlassDesigns.h"

#include <array>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "content/Pictures.h"
#include "content/UiBuild.h"
#include "engine/render/Texture.h"

namespace Quillon::content {

using namespace engine;

namespace {

constexpr float kTau = glm::two_pi<float>();
const Color kGold = palette::gold;
const Color kSilver = Color::rgb8(225, 228, 235);

// The area glasses wear their area's colour.
const std::array<GlassDesign, kGlassDesigns>& designs() {
    // The position in the table is the glass number, so the glass of area n is entry n + 1.
    static const std::array<GlassDesign, kGlassDesigns> table = {{
        {"Classic glass", Color::rgb8(60, 60, 70), RimPattern::Plain},
        {"City glass", areaColour(0), RimPattern::Studs},
        {"Samurai glass", areaColour(1), RimPattern::Lacquer},
        {"Pirate glass", areaColour(2), RimPattern::Rope},
        {"Western glass", areaColour(3), RimPattern::Rivets},
        {"Farm glass", areaColour(4), RimPattern::Gingham},
        {"Town glass", areaColour(5), RimPattern::Gems},
    }};
    return table;
}

// The colour of the rim at angle `a` (radians) and `t` across the band (0 at
// the inside edge, 1 at the outside), for a rim of `spots` repeats.
Color rimColour(const GlassDesign& d, float a, float t) {
    const float turn = a / kTau;  // 0 to 1 around
    Color c = d.rim;
    // A bright line along the middle of every rim catches the light.
    if (t > 0.25f && t < 0.42f) c = shade(c, 1.5f);
    // True within `radius` pixels of one of `count` spots spaced evenly around the rim. The 57 and
    // 13 are about the middle radius and the width of the small rim (50 to 63), so distances are
    // in that rim's pixels, and on a larger rim the spots grow with the band.
    auto nearSpot = [&](int count, float radius) {
        // A spot sits in the middle of its repeat. With 8 spots and turn 0.0625 the product is
        // 0.5, which gives 0 here: the first stud's centre, 22.5 degrees round.
        const float along = std::fmod(turn * static_cast<float>(count) + 1.0f, 1.0f) - 0.5f;  // -0.5 to 0.5
        const float dx = along * kTau * 57.0f / static_cast<float>(count), dy = (t - 0.55f) * 13.0f;
        return dx * dx + dy * dy <= radius * radius;
    };
    switch (d.pattern) {
        case RimPattern::Plain: break;
        case RimPattern::Studs:
            if (nearSpot(8, 3.6f)) c = kGold;
            break;
        case RimPattern::Lacquer:
            // Sixteen slices, every other one dark. The number is even so that the last slice
            // differs from the first where the circle closes.
            if (static_cast<int>(turn * 16.0f) % 2 == 0) c = shade(c, 0.6f);
            break;
        case RimPattern::Rope:
            // Twenty-four strands, dark for 45% of each. The t term shifts the stripe by 1.2
            // repeats between the inside and the outside edge, which slants it like a twist.
            if (std::fmod(turn * 24.0f + t * 1.2f, 1.0f) < 0.45f) c = shade(c, 0.7f);
            break;
        case RimPattern::Rivets:
            if (nearSpot(12, 2.6f)) c = kSilver;
            break;
        case RimPattern::Gingham: {
            // Twenty columns around and three rows across the band, pale where their sum is even:
            // column 4 is coloured in row 1 (5) and pale in row 2 (6).
            const int across = static_cast<int>(turn * 20.0f) + static_cast<int>(t * 3.0f);
            if (across % 2 == 0) c = lerp(c, Color::white(), 0.55f);
            break;
        }
        case RimPattern::Gems: {
            const float along = std::fmod(turn * 10.0f + 1.0f, 1.0f) - 0.5f;
            // Adding the two distances instead of squaring them makes a diamond. It reaches 0.7 /
            // 4 = 0.175 of a repeat to each side and 0.7 / 2.2, about 0.32 of the band, up and
            // down.
            if (std::fabs(along) * 4.0f + std::fabs(t - 0.55f) * 2.2f <= 0.7f) c = Color::white();
            break;
        }
    }
    return c;
}

TexturePtr blank(int size, const std::string& name) {
    // The texture starts clear, so pixels the painting steps skip stay see-through.
    auto t = Texture::create(size, size, name, Color::clear());
    t->filterMode = FilterMode::Bilinear;
    return t;
}

// The rim as a band from `inner` to `outer` pixels around `centre`.
void drawRim(Texture& tex, const GlassDesign& d, Vector2 centre, float inner, float outer) {
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const Vector2 v = p - centre;
            const float r = glm::length(v);
            if (r < inner || r > outer) continue;
            // atan2 answers from -pi to pi, while rimColour counts slices from 0 upwards. An angle
            // of -pi/2 becomes 3pi/2, three quarters of a turn.
            float a = std::atan2(v.y, v.x);
            if (a < 0.0f) a += kTau;
            tex.setPixel(x, y, rimColour(d, a, (r - inner) / (outer - inner)));
        }
}

}  // namespace

const GlassDesign& glassDesign(int n) { return designs()[static_cast<std::size_t>(glasses::isGlass(n) ? n : 0)]; }

SpritePtr glassRimSprite(int n) {
    const int d = glasses::isGlass(n) ? n : 0;
    const std::string name = "Glass Rim " + std::to_string(d);
    auto t = blank(128, name);
    // The outer radius of 63 around the centre at 64 leaves a clear pixel at the texture's edge.
    drawRim(*t, glassDesign(d), {64.0f, 64.0f}, 50.0f, 63.0f);
    return Sprite::create(std::move(t), name);
}

SpritePtr glassSprite(int n) {
    const int d = glasses::isGlass(n) ? n : 0;
    const GlassDesign& design = glassDesign(d);
    const std::string name = "Glass " + std::to_string(d);
    auto t = blank(192, name);
    // The centre lies off the middle to leave room for the handle at the lower left; the rim's
    // outer radius of 78 still ends at 190, inside the 192 pixels.
    const Vector2 centre(112.0f, 112.0f);
    // The handle runs down to the left from the rim, in the rim's colour
    // with a darker grip.
    const Vector2 from = centre + Vector2(-52.0f, -52.0f), to(18.0f, 18.0f);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const Vector2 ab = to - from;
            // How far along the handle the nearest point lies, from 0 at the rim to 1 at the tip;
            // the clamp rounds both ends. The handle starts at (60, 60), so pixel (39, 39) gives
            // about 0.5 and falls in the darker grip.
            const float k = glm::clamp(glm::dot(p - from, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            if (glm::distance(p, from + ab * k) > 11.0f) continue;
            t->setPixel(x, y, k > 0.35f ? shade(design.rim, 0.65f) : design.rim);
        }
    // The lens: pale glass with a highlight towards the top left.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The lens reaches 62 while the rim begins at 60, so no clear gap can show between
            // them.
            if (glm::distance(p, centre) > 62.0f) continue;
            const bool shine = glm::distance(p, centre + Vector2(-22.0f, 22.0f)) < 16.0f;
            t->setPixel(x, y, shine ? Color::rgb8(250, 253, 255, 235) : Color::rgb8(200, 228, 246, 200));
        }
    // Painted last, to cover the edge of the lens and the top of the handle, which starts about 74
    // pixels from the centre, inside the band.
    drawRim(*t, design, centre, 60.0f, 78.0f);
    return Sprite::create(std::move(t), name);
}

}  // namespace Quillon::content
