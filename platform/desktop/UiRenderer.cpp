#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace desktop {

using engine::Rect;
using engine::Vector2;

namespace {

constexpr int kMostTiles = 4096;

Batch2D::Corners cornersOf(const engine::UiFrame& f, const Rect& r) {
    return {f.toScreenPoint({r.x, r.y}), f.toScreenPoint({r.x, r.yMax()}), f.toScreenPoint({r.xMax(), r.yMax()}),
            f.toScreenPoint({r.xMax(), r.y})};
}

// Canvas units per sprite pixel (100 pixels per unit is one to one).
float unitsPerPixel(const engine::Sprite& s) { return s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f; }

// The texture coordinates of a point of `r`, given the coordinates of `r`.
Vector2 uvAt(const Rect& r, const Rect& uv, Vector2 p) {
    const float sx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f, sy = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + sx * uv.width, uv.y + sy * uv.height};
}

// Where a ray from `c` (inside or on the edge of `r`) leaves `r`.
Vector2 exitPoint(const Rect& r, Vector2 c, Vector2 d) {
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (!std::isfinite(t)) t = 0;
    return c + d * std::max(t, 0.0f);
}

// The part of `r` swept from `c`, starting at `startDegrees`, by `sweepDegrees`
// (negative: clockwise), as a fan around `c`.
std::vector<Vector2> radialFan(const Rect& r, Vector2 c, float startDegrees, float sweepDegrees) {
    const float start = glm::radians(startDegrees), sweep = glm::radians(sweepDegrees);
    const float sign = sweep < 0 ? -1.0f : 1.0f;
    std::vector<float> angles{0.0f, std::abs(sweep)};
    // The corners the sweep passes keep the fan's outline on the rectangle.
    for (Vector2 corner : {Vector2(r.x, r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.y)}) {
        const Vector2 d = corner - c;
        if (glm::length(d) < 1e-5f) continue;
        float rel = (std::atan2(d.y, d.x) - start) * sign;
        const float turn = 2.0f * std::numbers::pi_v<float>;
        rel = std::fmod(std::fmod(rel, turn) + turn, turn);
        if (rel > 0 && rel < std::abs(sweep)) angles.push_back(rel);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<Vector2> points{c};
    for (float a : angles) {
        const float theta = start + sign * a;
        points.push_back(exitPoint(r, c, {std::cos(theta), std::sin(theta)}));
    }
    return points;
}

engine::FontStyle styleOf(const engine::Text& t) { return t.fontStyle(); }

FontWeight weightOf(engine::FontStyle s) {
    switch (s) {
        case engine::FontStyle::Normal: return FontWeight::Regular;
        case engine::FontStyle::Bold: return FontWeight::Bold;
        case engine::FontStyle::Italic: return FontWeight::Italic;
        case engine::FontStyle::BoldItalic: return FontWeight::BoldItalic;
    }
    return FontWeight::Regular;
}

float blockHeight(const FontFace& face, std::size_t lines, float lineSpacing) {
    if (lines == 0) return 0;
    return face.lineHeight() * (1.0f + static_cast<float>(lines - 1) * lineSpacing);
}

}  // namespace

bool UiRenderer::init(GpuCache& cache, std::string& error) { return batch_.init(cache.whiteTexture(), error); }

void UiRenderer::render(engine::Engine& engine, GpuCache& cache, int width, int height) {
    stats_ = {};
    ++frame_;
    const std::vector<engine::UiDrawItem> items = engine::uiDrawList(engine);
    batch_.begin(width, height);
    for (const engine::UiDrawItem& item : items) {
        if (!item.graphic || !item.frame.valid) continue;
        ++stats_.graphics;
        if (auto* image = dynamic_cast<engine::Image*>(item.graphic))
            drawImage(item, *image, cache);
        else if (auto* text = dynamic_cast<engine::Text*>(item.graphic))
            drawText(item, *text);
    }
    if (const engine::Selectable* s = engine.eventSystem().selectedSelectable())
        drawFocusRing(engine::screenRect(s->sceneObject()), height);
    batch_.end();
    stats_.drawCalls = batch_.drawCalls();
    stats_.quads = batch_.quads();
    // Best-fit sizes of texts that are gone are forgotten.
    for (auto it = fits_.begin(); it != fits_.end();)
        it = frame_ - it->second.frame > 1 ? fits_.erase(it) : std::next(it);
    fonts_.endFrame();
}

void UiRenderer::drawFocusRing(const Rect& around, int screenHeight) {
    // A bright yellow band edged in near-black, so that it shows on the light
    // panels and on the dark scenery alike; it grows with the screen, about
    // a band of 6 pixels at 720 lines.
    const float k = std::max(1.0f, static_cast<float>(screenHeight) / 480.0f);
    const float gap = 3.0f * k, band = 4.0f * k, edge = 1.5f * k;
    const Rect r{around.x - gap, around.y - gap, around.width + 2 * gap, around.height + 2 * gap};
    const float radius = std::min(12.0f * k, 0.5f * std::min(r.width, r.height));
    // A rounded band `width` pixels across, from `outset` pixels outside `r`.
    auto outline = [&](float outset, float width, const engine::Color& color) {
        constexpr int kSteps = 6;  // per quarter circle
        const Vector2 centres[4] = {{r.xMax() - radius, r.yMax() - radius},
                                    {r.x + radius, r.yMax() - radius},
                                    {r.x + radius, r.y + radius},
                                    {r.xMax() - radius, r.y + radius}};
        std::vector<Vector2> dirs;
        std::vector<int> corner;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= kSteps; ++i) {
                const float a = (static_cast<float>(c) + static_cast<float>(i) / kSteps) * 0.5f * std::numbers::pi_v<float>;
                dirs.emplace_back(std::cos(a), std::sin(a));
                corner.push_back(c);
            }
        const std::size_t n = dirs.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            auto at = [&](std::size_t p, float off) { return centres[corner[p]] + dirs[p] * (radius + off); };
            batch_.quad(0, {at(i, outset), at(i, outset + width), at(j, outset + width), at(j, outset)},
                        Rect{0, 0, 1, 1}, color);
        }
    };
    outline(-edge, edge, engine::Color::rgb8(20, 20, 30, 230));
    outline(0.0f, band, engine::Color::rgb8(255, 212, 0));
    outline(band, edge, engine::Color::rgb8(20, 20, 30, 230));
}

void UiRenderer::drawImage(const engine::UiDrawItem& item, engine::Image& image, GpuCache& cache) {
    const engine::UiFrame& f = item.frame;
    const engine::Color color = item.color;
    const engine::Sprite* sprite = image.sprite().get();
    const GLuint texture = sprite ? cache.texture(sprite->texture) : cache.whiteTexture();
    const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    Rect r = f.rect;
    if (r.width <= 0 || r.height <= 0) return;

    using Type = engine::Image::Type;
    switch (image.type()) {
        case Type::Simple: {
            r = image.drawRect(r);
            batch_.quad(texture, cornersOf(f, r), uv, color);
            return;
        }
        case Type::Sliced: {
            if (!sprite || !sprite->hasBorder()) break;
            const float k = unitsPerPixel(*sprite);
            if (!sprite->texture) {
                // A rounded panel: the border is its corner radius.
                const float scale = glm::length(Vector2(f.toScreen[0]));
                batch_.roundedQuad(texture, cornersOf(f, r), uv, color, sprite->border.x * k * scale);
                return;
            }
            // Borders keep their size; when they do not fit they shrink alike.
            float left = sprite->border.x * k, bottom = sprite->border.y * k;
            float right = sprite->border.z * k, top = sprite->border.w * k;
            if (left + right > r.width) {
                const float s = r.width / (left + right);
                left *= s;
                right *= s;
            }
            if (bottom + top > r.height) {
                const float s = r.height / (bottom + top);
                bottom *= s;
                top *= s;
            }
            const float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
            const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
            const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
            const float us[4] = {uv.x, uv.x + sprite->border.x / tw, uv.x + uv.width - sprite->border.z / tw,
                                 uv.x + uv.width};
            const float vs[4] = {uv.y, uv.y + sprite->border.y / th, uv.y + uv.height - sprite->border.w / th,
                                 uv.y + uv.height};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    if (cell.width <= 0 || cell.height <= 0) continue;
                    batch_.quad(texture, cornersOf(f, cell), {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]},
                                color);
                }
            return;
        }
        case Type::Tiled: {
            if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) break;
            const float k = unitsPerPixel(*sprite);
            const float tw = sprite->rect.width * k, th = sprite->rect.height * k;
            const float nx = std::ceil(r.width / tw), ny = std::ceil(r.height / th);
            if (nx * ny > kMostTiles) break;
            for (float y = r.y; y < r.yMax() - 1e-4f; y += th)
                for (float x = r.x; x < r.xMax() - 1e-4f; x += tw) {
                    const float w = std::min(tw, r.xMax() - x), h = std::min(th, r.yMax() - y);
                    batch_.quad(texture, cornersOf(f, {x, y, w, h}),
                                {uv.x, uv.y, uv.width * (w / tw), uv.height * (h / th)}, color);
                }
            return;
        }
        case Type::Filled: {
            r = image.drawRect(r);
            const float amount = image.fillAmount();
            if (amount <= 0) return;
            const int origin = image.fillOrigin();
            using Method = engine::Image::FillMethod;
            if (image.fillMethod() == Method::Horizontal || image.fillMethod() == Method::Vertical) {
                Rect part = r;
                if (image.fillMethod() == Method::Horizontal) {
                    part.width = r.width * amount;
                    if (origin == 1) part.x = r.xMax() - part.width;
                } else {
                    part.height = r.height * amount;
                    if (origin == 1) part.y = r.yMax() - part.height;
                }
                const Vector2 a = uvAt(r, uv, {part.x, part.y}), b = uvAt(r, uv, {part.xMax(), part.yMax()});
                batch_.quad(texture, cornersOf(f, part), {a.x, a.y, b.x - a.x, b.y - a.y}, color);
                return;
            }
            if (amount >= 1) {
                batch_.quad(texture, cornersOf(f, r), uv, color);
                return;
            }
            // Origins turn about: 0 bottom, 1 left, 2 top, 3 right (corners
            // for the quarter fill: bottom left, top left, top right, bottom
            // right).
            const int o = ((origin % 4) + 4) % 4;
            const float sign = image.fillClockwise() ? -1.0f : 1.0f;
            Vector2 centre = r.center();
            float start = 0, total = 360;
            if (image.fillMethod() == Method::Radial360) {
                static constexpr float kDirections[4] = {-90, 180, 90, 0};
                start = kDirections[o];
            } else if (image.fillMethod() == Method::Radial180) {
                static constexpr float kInward[4] = {90, 0, -90, 180};
                const Vector2 edges[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()},
                                          {r.xMax(), r.center().y}};
                centre = edges[o];
                total = 180;
                start = kInward[o] - sign * 90;
            } else {
                static constexpr float kInward[4] = {45, -45, -135, 135};
                const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
                centre = corners[o];
                total = 90;
                start = kInward[o] - sign * 45;
            }
            const std::vector<Vector2> local = radialFan(r, centre, start, sign * total * amount);
            std::vector<Vector2> points, uvs;
            for (Vector2 p : local) {
                points.push_back(f.toScreenPoint(p));
                uvs.push_back(uvAt(r, uv, p));
            }
            batch_.fan(texture, points, uvs, color);
            return;
        }
    }
    batch_.quad(texture, cornersOf(f, r), uv, color);
}

float pixelsPerUnit(const engine::UiFrame& frame) { return glm::length(Vector2(frame.toScreen[0])); }

int bestFitSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& cps, float scale, float width,
                float height) {
    const int lo = text.bestFitMinSize(), hi = text.bestFitMaxSize();
    const auto fits = [&](int size) {
        FontFace* face = fonts.face(text.font(), weightOf(styleOf(text)), static_cast<int>(std::lround(size * scale)));
        if (!face) return true;
        const auto lines = layoutLines(*face, cps, text.wrap() ? width : 0.0f);
        float widest = 0;
        for (const auto& l : lines) widest = std::max(widest, l.width);
        return widest <= width + 0.5f && blockHeight(*face, lines.size(), text.lineSpacing()) <= height + 0.5f;
    };
    // Text grows about in step with its size: start near the answer and walk.
    int size = hi;
    if (!fits(size)) {
        size = lo;
        for (int step = hi - 1; step > lo; --step)
            if (fits(step)) {
                size = step;
                break;
            }
    }
    return size;
}

float TextLayout::lineLeft(std::size_t i) const {
    const float w = i < lines.size() ? lines[i].width : 0.0f;
    if (column == 1) return (width - w) * 0.5f;
    if (column == 2) return width - w;
    return 0.0f;
}

Rect TextLayout::ink() const {
    float left = width;
    for (std::size_t i = 0; i < lines.size(); ++i) left = std::min(left, lineLeft(i));
    if (lines.empty()) left = 0;
    return {left, top - block, widest, block};
}

TextLayout layoutText(FontLibrary& fonts, const engine::UiFrame& f, const engine::Text& text, int units) {
    TextLayout t;
    t.scale = pixelsPerUnit(f);
    t.width = f.rect.width * t.scale;
    t.height = f.rect.height * t.scale;
    if (t.scale < 1e-4f) return t;  // drawn at no size at all
    const std::u32string cps = decodeUtf8(text.text());
    if (units < 1) units = text.bestFit() ? bestFitSize(fonts, text, cps, t.scale, t.width, t.height) : text.fontSize();
    t.size = units;
    t.face = fonts.face(text.font(), weightOf(styleOf(text)), static_cast<int>(std::lround(units * t.scale)));
    if (!t.face) return t;

    t.lines = layoutLines(*t.face, cps, text.wrap() ? t.width : 0.0f);
    if (text.truncate())
        while (t.lines.size() > 1 && blockHeight(*t.face, t.lines.size(), text.lineSpacing()) > t.height + 0.5f)
            t.lines.pop_back();
    t.block = blockHeight(*t.face, t.lines.size(), text.lineSpacing());
    for (const TextLine& l : t.lines) t.widest = std::max(t.widest, l.width);

    using A = engine::TextAnchor;
    const A a = text.alignment();
    t.column = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft)       ? 0
               : (a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter) ? 1
                                                                                       : 2;
    const int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight)    ? 0
                    : (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) ? 1
                                                                                          : 2;
    t.top = t.height;
    if (row == 1) t.top = t.height * 0.5f + t.block * 0.5f;
    if (row == 2) t.top = t.block;
    return t;
}

int UiRenderer::cachedBestFit(const engine::Text& text, float scale, float width, float height) {
    Fit& fit = fits_[&text];
    if (fit.frame != 0 && fit.text == text.text() && fit.width == width && fit.height == height && fit.scale == scale) {
        fit.frame = frame_;
        return fit.size;
    }
    const int size = bestFitSize(fonts_, text, decodeUtf8(text.text()), scale, width, height);
    fit = {text.text(), width, height, scale, size, frame_};
    return size;
}

void UiRenderer::drawText(const engine::UiDrawItem& item, engine::Text& text) {
    if (text.text().empty()) return;
    const engine::UiFrame& f = item.frame;
    // Pixels per canvas unit of this element (its canvas and its scale).
    const float scale = pixelsPerUnit(f);
    if (scale < 1e-4f) return;
    const Rect r = f.rect;
    const float width = r.width * scale;
    const int units = text.bestFit() ? cachedBestFit(text, scale, width, r.height * scale) : text.fontSize();
    // The layout works in pixels from the element's pivot; the frame takes
    // it to the screen (turned and scaled with the element).
    const TextLayout layout = layoutText(fonts_, f, text, units);
    FontFace* face = layout.face;
    if (!face) return;
    const std::vector<TextLine>& lines = layout.lines;
    const float left = r.x * scale, bottom = r.y * scale;
    const float top = bottom + layout.top;
    const bool upright = std::abs(f.toScreen[0].y) < 1e-4f && std::abs(f.toScreen[1].x) < 1e-4f;

    // New glyphs may grow the atlas, which moves the glyphs already queued.
    bool fresh = false;
    for (const TextLine& line : lines)
        for (char32_t c : line.text) {
            const Glyph& g = face->glyph(c);
            fresh = fresh || (g.width > 0 && !g.inAtlas);
        }
    if (fresh) {
        batch_.flush();
        for (const TextLine& line : lines)
            for (char32_t c : line.text) face->upload(c);
    }
    const GLuint texture = face->upload(U' ');
    const float atlas = static_cast<float>(face->atlasSize());

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float pen = left + layout.lineLeft(i);
        float baseline = top - face->ascent() - static_cast<float>(i) * face->lineHeight() * text.lineSpacing();
        if (upright) {
            // Whole pixels on the screen keep upright text sharp.
            const Vector2 origin = f.toScreenPoint({pen / scale, baseline / scale});
            const Vector2 snapped = glm::round(origin);
            pen += (snapped.x - origin.x) * (f.toScreen[0].x >= 0 ? 1.0f : -1.0f);
            baseline += (snapped.y - origin.y) * (f.toScreen[1].y >= 0 ? 1.0f : -1.0f);
        }
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            const char32_t c = line.text[k];
            if (k > 0) pen += face->kerning(line.text[k - 1], c);
            const Glyph& g = face->glyph(c);
            if (g.width > 0 && g.inAtlas) {
                const float x0 = std::round(pen) + static_cast<float>(g.left);
                const float y1 = baseline + static_cast<float>(g.top);
                const Rect quad{x0 / scale, (y1 - static_cast<float>(g.height)) / scale, static_cast<float>(g.width) / scale,
                                static_cast<float>(g.height) / scale};
                const Rect uv{static_cast<float>(g.atlasX) / atlas, static_cast<float>(g.atlasY + g.height) / atlas,
                              static_cast<float>(g.width) / atlas, -static_cast<float>(g.height) / atlas};
                batch_.quad(texture, cornersOf(f, quad), uv, item.color);
            }
            pen += g.advance;
        }
    }
}

}  // namespace desktop
