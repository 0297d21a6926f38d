#include "content/Textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace Quillon::content {

namespace {

constexpr float kPi = 3.14159265f;

// A fixed hash of a lattice point: the same picture on every machine and
// every start, and no shared random generator disturbed.
float hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

int wrap(int i, int n) { return ((i % n) + n) % n; }
float fract(float v) { return v - std::floor(v); }
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise over a lattice of `pu` by `pv` cells across the picture; the
// lattice wraps, so the noise repeats exactly at the picture's edges.
float noise(float u, float v, int pu, int pv, std::uint32_t seed) {
    const float fu = u * static_cast<float>(pu), fv = v * static_cast<float>(pv);
    const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
    const float tu = smooth(fu - static_cast<float>(iu)), tv = smooth(fv - static_cast<float>(iv));
    const auto at = [&](int i, int j) { return hash(wrap(i, pu), wrap(j, pv), seed); };
    const float a = at(iu, iv), b = at(iu + 1, iv), c = at(iu, iv + 1), d = at(iu + 1, iv + 1);
    return (a + (b - a) * tu) + ((c + (d - c) * tu) - (a + (b - a) * tu)) * tv;
}

// Three octaves of noise from `period` cells up; 0..1 around 0.5.
float layered(float u, float v, int period, std::uint32_t seed) {
    return (noise(u, v, period, period, seed) * 4.0f + noise(u, v, period * 2, period * 2, seed + 1) * 2.0f +
            noise(u, v, period * 4, period * 4, seed + 2)) /
           7.0f;
}

// The grain of one pixel (its own hash), for fine speckle.
float speckle(int x, int y, std::uint32_t seed) { return hash(x, y, seed); }

struct Shade {
    float r, g, b;
};
Shade grey(float v) { return {v, v, v}; }

// Courses of 0.22 x 0.07 m bricks in 1 cm pale mortar, each course half a
// brick along from the last, each brick a little lighter or darker.
Shade brick(float u, float v, int x, int y) {
    constexpr int kAcross = 4, kCourses = 12;  // 0.9 m: 4 x 0.225 m, 12 x 0.075 m
    const int course = static_cast<int>(std::floor(v * kCourses));
    const float along = u * kAcross + (course % 2 ? 0.5f : 0.0f);
    const int column = wrap(static_cast<int>(std::floor(along)), kAcross);
    const float fx = fract(along), fy = fract(v * kCourses);
    const float fine = layered(u, v, 16, 11) - 0.5f;
    if (fx < 0.01f / 0.225f || fy < 0.01f / 0.075f) return grey(0.97f + 0.03f * fine);
    const float shade = 0.87f * (1.0f + 0.06f * (2.0f * hash(column, wrap(course, kCourses), 12) - 1.0f));
    return grey(shade + 0.05f * fine + 0.02f * (speckle(x, y, 13) - 0.5f));
}

// Planks 0.15 m wide with a soft grain along them and dark joints between.
Shade wood(float u, float v, int x, int y) {
    constexpr int kPlanks = 8;  // 1.2 m
    const int plank = static_cast<int>(std::floor(v * kPlanks));
    const float fy = fract(v * kPlanks);
    if (fy < 0.04f) return grey(0.83f);
    const auto seed = static_cast<std::uint32_t>(20 + wrap(plank, kPlanks));
    const float grain = noise(u, v, 3, 96, seed) * 0.6f + noise(u, v, 6, 192, seed + 9) * 0.4f;
    const float shade = 0.92f * (1.0f + 0.04f * (2.0f * hash(wrap(plank, kPlanks), 0, 21) - 1.0f));
    return grey(shade + 0.07f * (grain - 0.5f) + 0.015f * (speckle(x, y, 22) - 0.5f));
}

// 0.3 m squares in 1 cm grout, with a faint speckle in the glaze.
Shade tile(float u, float v, int x, int y) {
    constexpr int kSquares = 4;  // 1.2 m
    const float fx = fract(u * kSquares), fy = fract(v * kSquares);
    const float grout = 0.01f / 0.3f;
    if (fx < grout || fy < grout) return grey(0.86f);
    const float glaze = 0.02f * (layered(u, v, 8, 31) - 0.5f);
    const float fleck = speckle(x, y, 32) > 0.965f ? -0.04f : 0.0f;
    return grey(0.96f + glaze + fleck);
}

// A fine speckle of blades in two greens, in patches.
Shade grass(float u, float v, int x, int y) {
    const float patch = layered(u, v, 4, 41);
    const float blades = 0.6f * speckle(x, y, 42) + 0.4f * noise(u, v, 128, 32, 43);
    const float lum = 0.91f + 0.08f * (blades - 0.5f) + 0.08f * (patch - 0.5f);
    // Yellower where the patch is high, bluer where it is low.
    const float t = std::clamp((patch - 0.5f) * 3.0f + 0.5f, 0.0f, 1.0f);
    return {lum * (1.0f - 0.04f * (1.0f - t)), lum, lum * (1.0f - 0.08f * t)};
}

// Fine grey grain and a few darker patches.
Shade asphalt(float u, float v, int x, int y) {
    const float grain = speckle(x, y, 51) - 0.5f;
    const float mottle = layered(u, v, 16, 52) - 0.5f;
    const float patch = std::clamp((layered(u, v, 3, 53) - 0.56f) * 8.0f, 0.0f, 1.0f);
    return grey(0.91f + 0.08f * grain + 0.04f * mottle - 0.06f * patch);
}

// A weave of fine threads: over and under in a chequer, each thread round.
Shade fabric(float u, float v, int x, int y) {
    constexpr int kThreads = 96;  // 0.5 m: threads about 5 mm apart
    const float fu = u * kThreads, fv = v * kThreads;
    const int cu = static_cast<int>(std::floor(fu)), cv = static_cast<int>(std::floor(fv));
    const bool warpOver = ((cu + cv) & 1) == 0;
    const float across = warpOver ? fract(fu) : fract(fv);
    const float round = std::sin(across * kPi);
    return grey(0.88f + 0.07f * round + 0.02f * (speckle(x, y, 61) - 0.5f));
}

Shade shadeOf(Surface s, float u, float v, int x, int y) {
    switch (s) {
        case Surface::Brick: return brick(u, v, x, y);
        case Surface::Wood: return wood(u, v, x, y);
        case Surface::Tile: return tile(u, v, x, y);
        case Surface::Grass: return grass(u, v, x, y);
        case Surface::Asphalt: return asphalt(u, v, x, y);
        case Surface::Fabric: return fabric(u, v, x, y);
        case Surface::Plain: break;
    }
    return grey(1.0f);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const char* surfaceName(Surface s) {
    switch (s) {
        case Surface::Plain: return "plain";
        case Surface::Brick: return "brick";
        case Surface::Wood: return "wood";
        case Surface::Tile: return "tile";
        case Surface::Grass: return "grass";
        case Surface::Asphalt: return "asphalt";
        case Surface::Fabric: return "fabric";
    }
    return "?";
}

float surfaceRepeat(Surface s) {
    switch (s) {
        case Surface::Brick: return 0.9f;
        case Surface::Wood: return 1.2f;
        case Surface::Tile: return 1.2f;
        case Surface::Grass: return 2.0f;
        case Surface::Asphalt: return 3.0f;
        case Surface::Fabric: return 0.5f;
        case Surface::Plain: break;
    }
    return 0.0f;
}

engine::Vector2 surfaceTextureScale(Surface s) {
    const float metres = surfaceRepeat(s);
    return metres > 0.0f ? engine::Vector2(1.0f / metres) : engine::Vector2(1.0f);
}

engine::TexturePtr makeSurfaceTexture(Surface s) {
    if (s == Surface::Plain) return nullptr;
    auto t = engine::Texture::create(kSurfacePixels, kSurfacePixels, std::string("Surface ") + surfaceName(s));
    t->wrapMode = engine::WrapMode::Repeat;
    t->filterMode = engine::FilterMode::Bilinear;
    t->mipmaps = true;
    std::vector<std::uint8_t>& px = t->editPixels();
    for (int y = 0; y < kSurfacePixels; ++y)
        for (int x = 0; x < kSurfacePixels; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSurfacePixels;
            const float v = (static_cast<float>(y) + 0.5f) / kSurfacePixels;
            const Shade c = shadeOf(s, u, v, x, y);
            const std::size_t i = (static_cast<std::size_t>(y) * kSurfacePixels + static_cast<std::size_t>(x)) * 4;
            px[i] = toByte(c.r);
            px[i + 1] = toByte(c.g);
            px[i + 2] = toByte(c.b);
            px[i + 3] = 255;
        }
    t->markChanged();
    return t;
}

const engine::TexturePtr& surfaceTexture(Surface s) {
    static std::array<engine::TexturePtr, 7> made;
    static std::array<std::once_flag, 7> once;
    const auto i = static_cast<std::size_t>(s);
    if (i >= made.size()) {
        static const engine::TexturePtr none;
        return none;
    }
    std::call_once(once[i], [&] { made[i] = makeSurfaceTexture(s); });
    return made[i];
}

}  // namespace Quillon::content
