// The interface's icons. Each icon is a signed distance in icon space (the
// square -1..1, y up; negative inside), so one outline serves every size and
// its edge is smoothed over one pixel whatever the size.
#include "content/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "content/UiBuild.h"

namespace Quillon::content {

using namespace engine;

namespace {

using V = Vector2;

// --- distances (icon units) ---------------------------------------------

float circle(V p, V c, float r) { return glm::length(p - c) - r; }

// An ellipse, near enough at its edge for smoothing.
float oval(V p, V c, V radii) {
    const float k = glm::length((p - c) / radii);
    return (k - 1.0f) * std::min(radii.x, radii.y);
}

float roundBox(V p, V c, V half, float radius) {
    const V q = glm::abs(p - c) - half + V(radius);
    return glm::length(glm::max(q, V(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A stroke from a to b with round ends.
float stroke(V p, V a, V b, float halfWidth) {
    const V ab = b - a;
    const float k = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - a - ab * k) - halfWidth;
}

// An arc of radius r about c, `spread` radians either side of `facing`,
// with round ends.
float arc(V p, V c, float r, float facing, float spread, float halfWidth) {
    const V d = p - c;
    float a = std::atan2(d.y, d.x) - facing;
    a = std::remainder(a, 2.0f * glm::pi<float>());
    if (std::fabs(a) <= spread) return std::fabs(glm::length(d) - r) - halfWidth;
    const float end = facing + (a > 0.0f ? spread : -spread);
    return glm::length(d - r * V(std::cos(end), std::sin(end))) - halfWidth;
}

// A closed polygon, corners in order.
float polygon(V p, const std::vector<V>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V e = v[j] - v[i], w = p - v[i];
        const V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float polygon(V p, std::initializer_list<V> corners) { return polygon(p, std::vector<V>(corners)); }

float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

// --- the icons ----------------------------------------------------------

float energy(V p) {
    return polygon(p, {{0.22f, 0.86f}, {-0.46f, -0.06f}, {-0.04f, -0.06f}, {-0.22f, -0.86f},
                       {0.46f, 0.08f}, {0.04f, 0.08f}});
}

// A light bulb: the glass, its neck and the screw cap, with a shine cut out.
float hint(V p) {
    const V q = p - V(0.0f, -0.04f);
    float d = circle(q, {0.0f, 0.26f}, 0.52f);
    d = unite(d, polygon(q, {{-0.36f, -0.02f}, {0.36f, -0.02f}, {0.22f, -0.42f}, {-0.22f, -0.42f}}));
    d = unite(d, roundBox(q, {0.0f, -0.62f}, {0.24f, 0.16f}, 0.08f));
    d = cut(d, roundBox(q, {0.0f, -0.49f}, {0.3f, 0.025f}, 0.0f));
    return cut(d, arc(q, {0.0f, 0.26f}, 0.34f, 2.2f, 0.55f, 0.06f));
}

// A five-pointed star, point up.
float starShape(V p, float outer, float inner) {
    const float step = glm::pi<float>() / 5.0f;
    std::vector<V> v;
    for (int i = 0; i < 10; ++i) {
        const float a = glm::half_pi<float>() + static_cast<float>(i) * step;
        const float r = i % 2 == 0 ? outer : inner;
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return polygon(p, v);
}

// A coin: the face, a groove inside its rim and a star struck in the middle.
float coin(V p) {
    float d = circle(p, {0.0f, 0.0f}, 0.84f);
    d = cut(d, std::fabs(circle(p, {0.0f, 0.0f}, 0.66f)) - 0.05f);
    return cut(d, starShape(p - V(0.0f, -0.03f), 0.44f, 0.19f));
}

float paw(V p) {
    float d = oval(p, {0.0f, -0.34f}, {0.44f, 0.36f});
    d = unite(d, circle(p, {-0.6f, 0.12f}, 0.2f));
    d = unite(d, circle(p, {-0.23f, 0.5f}, 0.21f));
    d = unite(d, circle(p, {0.23f, 0.5f}, 0.21f));
    return unite(d, circle(p, {0.6f, 0.12f}, 0.2f));
}

float pause(V p) {
    return unite(roundBox(p, {-0.3f, 0.0f}, {0.17f, 0.66f}, 0.09f), roundBox(p, {0.3f, 0.0f}, {0.17f, 0.66f}, 0.09f));
}

// A magnifying glass: the rim, and the handle down to the right.
float glass(V p) {
    const V c{-0.14f, 0.14f};
    const float d = std::fabs(circle(p, c, 0.5f)) - 0.12f;
    return unite(d, stroke(p, c + V(0.44f, -0.44f), {0.64f, -0.64f}, 0.15f));
}

// A gear of eight teeth with a hole.
float settings(V p) {
    const float step = glm::pi<float>() / 4.0f;
    float a = std::atan2(p.y, p.x);
    a = std::remainder(a, step);  // angle from the nearest tooth
    const float r = glm::length(p);
    const V q{r * std::cos(a), r * std::sin(a)};
    float d = unite(circle(p, {0.0f, 0.0f}, 0.6f), roundBox(q, {0.66f, 0.0f}, {0.18f, 0.15f}, 0.05f));
    return cut(d, circle(p, {0.0f, 0.0f}, 0.25f));
}

// A speaker with two waves.
float sound(V p) {
    const V q = p - V(0.05f, 0.0f);
    float d = roundBox(q, {-0.58f, 0.0f}, {0.16f, 0.22f}, 0.05f);
    d = unite(d, polygon(q, {{-0.5f, 0.22f}, {-0.1f, 0.58f}, {-0.1f, -0.58f}, {-0.5f, -0.22f}}));
    d = unite(d, arc(q, {-0.1f, 0.0f}, 0.36f, 0.0f, 0.8f, 0.075f));
    return unite(d, arc(q, {-0.1f, 0.0f}, 0.66f, 0.0f, 0.8f, 0.075f));
}

// A phone with shaking marks either side.
float vibration(V p) {
    float d = cut(roundBox(p, {0.0f, 0.0f}, {0.3f, 0.56f}, 0.1f), roundBox(p, {0.0f, 0.04f}, {0.2f, 0.38f}, 0.02f));
    d = unite(d, circle(p, {0.0f, -0.46f}, 0.045f));
    for (float s : {-1.0f, 1.0f}) {
        d = unite(d, stroke(p, {s * 0.5f, -0.28f}, {s * 0.5f, 0.28f}, 0.055f));
        d = unite(d, stroke(p, {s * 0.7f, -0.16f}, {s * 0.7f, 0.16f}, 0.055f));
    }
    return d;
}

// A bell: its dome and flared mouth, the lip, the clapper and the knob.
float notifications(V p) {
    float d = circle(p, {0.0f, 0.2f}, 0.42f);
    d = unite(d, polygon(p, {{-0.42f, 0.2f}, {0.42f, 0.2f}, {0.58f, -0.38f}, {-0.58f, -0.38f}}));
    d = unite(d, roundBox(p, {0.0f, -0.44f}, {0.7f, 0.08f}, 0.06f));
    d = unite(d, circle(p, {0.0f, -0.62f}, 0.15f));
    return unite(d, circle(p, {0.0f, 0.7f}, 0.1f));
}

float closeX(V p) {
    return unite(stroke(p, {-0.56f, -0.56f}, {0.56f, 0.56f}, 0.14f), stroke(p, {-0.56f, 0.56f}, {0.56f, -0.56f}, 0.14f));
}

float back(V p) {
    const V q = p - V(0.04f, 0.0f);
    float d = stroke(q, {-0.6f, 0.0f}, {0.62f, 0.0f}, 0.13f);
    d = unite(d, stroke(q, {-0.6f, 0.0f}, {-0.08f, 0.52f}, 0.13f));
    return unite(d, stroke(q, {-0.6f, 0.0f}, {-0.08f, -0.52f}, 0.13f));
}

// A padlock: the shackle over the body, a keyhole in it.
float lock(V p) {
    const V q = p - V(0.0f, 0.035f);
    float d = roundBox(q, {0.0f, -0.36f}, {0.56f, 0.42f}, 0.12f);
    d = unite(d, arc(q, {0.0f, 0.28f}, 0.33f, glm::half_pi<float>(), glm::half_pi<float>(), 0.1f));
    for (float s : {-1.0f, 1.0f}) d = unite(d, stroke(q, {s * 0.33f, 0.28f}, {s * 0.33f, 0.0f}, 0.1f));
    const float hole = unite(circle(q, {0.0f, -0.28f}, 0.12f),
                             polygon(q, {{-0.05f, -0.3f}, {0.05f, -0.3f}, {0.09f, -0.58f}, {-0.09f, -0.58f}}));
    return cut(d, hole);
}

float distance(Icon icon, V p) {
    switch (icon) {
        case Icon::Energy: return energy(p);
        case Icon::Hint: return hint(p);
        case Icon::Coin: return coin(p);
        case Icon::Paw: return paw(p);
        case Icon::Pause: return pause(p);
        case Icon::Glass: return glass(p);
        case Icon::Settings: return settings(p);
        case Icon::Sound: return sound(p);
        case Icon::Vibration: return vibration(p);
        case Icon::Notifications: return notifications(p);
        case Icon::Close: return closeX(p);
        case Icon::Back: return back(p);
        case Icon::Lock: return lock(p);
    }
    return 1.0f;
}

// Where an edge at `d` icon units lies on a pixel `pixel` icon units wide:
// 1 inside, 0 outside, a linear ramp over the pixel at the edge.
float coverage(float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }

// `src` of coverage `k` over `dst`, straight alpha.
Color over(Color dst, Color src, float k) {
    const float a = src.a * k;
    const float out = a + dst.a * (1.0f - a);
    if (out <= 0.0f) return Color::clear();
    const auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / out; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), out};
}

// The disc behind the OnColour look, and how far the glyph shrinks on it.
constexpr float kDiscRadius = 0.9f;
constexpr float kGlyphOnDisc = 0.6f;

void drawIcon(Texture& t, int x0, int y0, int size, Icon icon, IconLook look) {
    const float pixel = 2.0f / static_cast<float>(size);
    const Color colour = iconColour(icon);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const V p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f};
            Color c = t.getPixel(x0 + x, y0 + y);
            if (look == IconLook::OnLight) {
                c = over(c, colour, coverage(distance(icon, p), pixel));
            } else {
                c = over(c, colour, coverage(circle(p, {0.0f, 0.0f}, kDiscRadius), pixel));
                c = over(c, Color::white(),
                         coverage(distance(icon, p / kGlyphOnDisc) * kGlyphOnDisc, pixel));
            }
            t.setPixel(x0 + x, y0 + y, c);
        }
}

}  // namespace

const char* iconName(Icon icon) {
    switch (icon) {
        case Icon::Energy: return "Energy";
        case Icon::Hint: return "Hint";
        case Icon::Coin: return "Coin";
        case Icon::Paw: return "Paw";
        case Icon::Pause: return "Pause";
        case Icon::Glass: return "Glass";
        case Icon::Settings: return "Settings";
        case Icon::Sound: return "Sound";
        case Icon::Vibration: return "Vibration";
        case Icon::Notifications: return "Notifications";
        case Icon::Close: return "Close";
        case Icon::Back: return "Back";
        case Icon::Lock: return "Lock";
    }
    return "Icon";
}

Color iconColour(Icon icon) {
    switch (icon) {
        case Icon::Energy: return Color::rgb8(255, 140, 26);         // energy orange
        case Icon::Hint: return Color::rgb8(242, 176, 0);            // hint gold
        case Icon::Coin: return Color::rgb8(232, 165, 0);            // coin gold
        case Icon::Paw: return Color::rgb8(160, 97, 43);             // dog brown
        case Icon::Glass: return Color::rgb8(52, 132, 230);          // glass blue
        case Icon::Vibration: return Color::rgb8(142, 108, 224);     // vibration violet
        case Icon::Notifications: return Color::rgb8(255, 112, 67);  // bell coral
        case Icon::Close: return palette::mark;
        case Icon::Pause:
        case Icon::Sound:
        case Icon::Back: return Color::rgb8(52, 132, 230);
        case Icon::Settings:
        case Icon::Lock: return Color::rgb8(91, 107, 130);  // slate
    }
    return palette::ink;
}

TexturePtr iconTexture(Icon icon, int size, IconLook look) {
    size = std::clamp(size, 8, 1024);
    auto t = Texture::create(size, size, std::string("Icon ") + iconName(icon), Color::clear());
    t->filterMode = FilterMode::Bilinear;
    t->wrapMode = WrapMode::Clamp;
    drawIcon(*t, 0, 0, size, icon, look);
    return t;
}

SpritePtr iconSprite(Icon icon, int size, IconLook look) {
    return Sprite::create(iconTexture(icon, size, look), iconName(icon));
}

TexturePtr iconContactSheet(int size) {
    size = std::clamp(size, 8, 1024);
    const int gap = std::max(4, size / 4);
    const int columns = static_cast<int>(kIcons.size());
    auto t = Texture::create(gap + columns * (size + gap), gap + 2 * (size + gap), "Icon Sheet", palette::panel);
    for (int i = 0; i < columns; ++i) {
        const int x = gap + i * (size + gap);
        drawIcon(*t, x, gap + size + gap, size, kIcons[static_cast<std::size_t>(i)], IconLook::OnLight);
        drawIcon(*t, x, gap, size, kIcons[static_cast<std::size_t>(i)], IconLook::OnColour);
    }
    return t;
}

}  // namespace Quillon::content
