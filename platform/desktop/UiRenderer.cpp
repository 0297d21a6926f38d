/*
 * Draws the interface's draw list into one 2D batch, in list order, so later items cover earlier
 * ones. Images and texts first pick up the state of the themed button they belong to and, in high
 * contrast, replacement colours; then they are cut into quads, shapes and fans in canvas units and
 * taken to the screen by the element's frame. Text is measured and laid out in pixels, so glyphs
 * are made at the size they are shown. Button states live for one frame, while fitted text sizes
 * are kept as long as their texts are still drawn.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace desktop {

using engine::Rect;
using engine::Vector2;

namespace {

// A tiled image that needs more than this is drawn as one stretched picture instead: 64 by 64
// tiles still pass, 65 by 64 do not.
constexpr int kMostTiles = 4096;

// The corners go round from (x, y) by way of (x, yMax). Each one is transformed by itself, so a
// turned or scaled element keeps its shape.
Batch2D::Corners cornersOf(const engine::UiFrame& f, const Rect& r) {
    return {f.toScreenPoint({r.x, r.y}), f.toScreenPoint({r.x, r.yMax()}), f.toScreenPoint({r.xMax(), r.yMax()}),
            f.toScreenPoint({r.xMax(), r.y})};
}

// Canvas units per sprite pixel (100 pixels per unit is one to one).
float unitsPerPixel(const engine::Sprite& s) { return s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f; }

// The texture coordinates of a point of `r`, given the coordinates of `r`.
Vector2 uvAt(const Rect& r, const Rect& uv, Vector2 p) {
    // A side of no length gives 0 instead of a division by zero. Example: x = 20 in a rectangle
    // from 10 to 50 is a quarter of the way, which in coordinates starting at 0.5 and 0.2 wide
    // gives 0.55.
    const float sx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f, sy = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + sx * uv.width, uv.y + sy * uv.height};
}

// Where a ray from `c` (inside or on the edge of `r`) leaves `r`.
Vector2 exitPoint(const Rect& r, Vector2 c, Vector2 d) {
    // Takes the nearest of the sides that `d` points at. From (50, 25) in a 100 by 50 rectangle,
    // (0.6, 0.8) meets the right side after 83.3 and the top after 31.25, so it leaves at (68.75,
    // 50). A component near zero skips its sides, and a direction of no length gives back `c`.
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
    // Angles are kept as distances from the start in the direction of the sweep, so both
    // directions share the code below. In a square of 100 swept from 90 by -90 degrees about its
    // centre, the top right corner lies at 45, and the points are the centre, (50, 100), (100,
    // 100) and (100, 50).
    const float sign = sweep < 0 ? -1.0f : 1.0f;
    std::vector<float> angles{0.0f, std::abs(sweep)};
    // The corners the sweep passes keep the fan's outline on the rectangle.
    for (Vector2 corner : {Vector2(r.x, r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.y)}) {
        const Vector2 d = corner - c;
        // A quarter fill turns about a corner of the rectangle, and that corner has no direction
        // from itself.
        if (glm::length(d) < 1e-5f) continue;
        float rel = (std::atan2(d.y, d.x) - start) * sign;
        const float turn = 2.0f * std::numbers::pi_v<float>;
        // fmod keeps the sign of its input, so a turn is added and the remainder taken again: -90
        // degrees becomes 270.
        rel = std::fmod(std::fmod(rel, turn) + turn, turn);
        if (rel > 0 && rel < std::abs(sweep)) angles.push_back(rel);
    }
    // The corners were tried in the rectangle's order, not the sweep's; unsorted points would make
    // the fan fold over itself.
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
    // Without this, `lines - 1` would wrap round to a huge unsigned number. Otherwise the first
    // line counts in full and each further one by the spacing: three lines of 20 at a spacing of
    // 1.2 make 68.
    if (lines == 0) return 0;
    return face.lineHeight() * (1.0f + static_cast<float>(lines - 1) * lineSpacing);
}

// Whether the lines of `text` at `size` canvas units fit a box of `width` by
// `height` pixels; with `wholeWords`, no word of a wrapping text is cut.
bool fitsAt(FontLibrary& fonts, const engine::Text& text, const std::u32string& cps, float scale, float width,
            float height, int size, bool wholeWords) {
    FontFace* face = fonts.face(text.font(), weightOf(styleOf(text)), static_cast<int>(std::lround(size * scale)));
    // With no face there is nothing to measure; saying yes ends the callers' search at its first
    // size.
    if (!face) return true;
    const auto lines = layoutLines(*face, cps, text.wrap() ? width : 0.0f);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    // Half a pixel of slack keeps rounding from rejecting a text that just fits.
    if (widest > width + 0.5f || blockHeight(*face, lines.size(), text.lineSpacing()) > height + 0.5f) return false;
    if (wholeWords && text.wrap()) {
        std::size_t start = 0;
        // Runs one step past the end so that the last word, which no space follows, is measured
        // too. Empty words between two spaces are passed over.
        for (std::size_t i = 0; i <= cps.size(); ++i)
            if (i == cps.size() || cps[i] == U' ' || cps[i] == U'\n') {
                if (i > start && face->measure(std::u32string_view(cps).substr(start, i - start)) > width + 0.5f)
                    return false;
                start = i + 1;
            }
    }
    return true;
}

// A plain look draws the plain rectangle.
bool themed(const engine::PanelLook& l) {
    // Also decides which buttons take part in the press and disabled effects: buttonStateOf()
    // passes over faces with a plain look. A border counts only when it has both a width and a
    // visible colour.
    return l.cornerRadius > 0 || l.shadowColor.a > 0 || (l.borderWidth > 0 && l.borderColor.a > 0) || l.gloss > 0;
}

// The high-contrast palette.
constexpr engine::Color kContrastSurface = engine::Color::rgb8(255, 255, 255);
constexpr engine::Color kContrastInk = engine::Color::rgb8(0, 0, 0);
constexpr engine::Color kContrastAction = engine::Color::rgb8(0x00, 0x47, 0xB3);
constexpr engine::Color kContrastActionPressed = engine::Color::rgb8(0x00, 0x2E, 0x75);
constexpr engine::Color kContrastDisabled = engine::Color::rgb8(0xAA, 0xAA, 0xAA);
constexpr float kContrastBackdrop = 0.8f;
constexpr float kContrastEdge = 4.0f;       // canvas units, and never under 3 pixels
constexpr float kContrastOutlined = 64.0f;  // panels from this size (canvas units) get the edge
constexpr float kContrastMark = 32.0f;      // thinner than this: a line or a dot, drawn in ink

// A themed button's states.
constexpr float kPressedScale = 0.96f;
constexpr float kPressedSink = 4.0f;  // canvas units down onto its lip
constexpr float kDisabledLabel = 0.6f;

// Moves each channel 85% of the way to the colour's brightness and leaves alpha alone. Pure red
// has a brightness of 0.3 and becomes about (0.405, 0.255, 0.255), so a trace of the hue stays.
engine::Color greyed(const engine::Color& c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    constexpr float kGrey = 0.85f;
    return {c.r + (l - c.r) * kGrey, c.g + (l - c.g) * kGrey, c.b + (l - c.b) * kGrey, c.a};
}

// glm matrices are indexed by column, so the offset goes into the third column.
engine::Matrix3 translation(Vector2 t) {
    engine::Matrix3 m(1.0f);
    m[2] = engine::Vector3(t, 1.0f);
    return m;
}

// Scales about the origin; to scale about another point, put it between two translations, as
// buttonStateOf() does.
engine::Matrix3 scaling(float k) {
    engine::Matrix3 m(1.0f);
    m[0][0] = m[1][1] = k;
    return m;
}

}  // namespace

bool UiRenderer::init(GpuCache& cache, std::string& error) { return batch_.init(cache.whiteTexture(), error); }

// The scale, contrast and screen size must be set before the first item, as style(),
// contrastSurface() and cachedSize() read them. The frame number goes up first, so a fit stamped
// in this frame never carries 0.
void UiRenderer::render(engine::Engine& engine, GpuCache& cache, int width, int height) {
    stats_ = {};
    ++frame_;
    textScale_ = std::clamp(engine.display().textScale, 0.5f, 3.0f);
    highContrast_ = engine.display().highContrast;
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
    buttons_.clear();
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
    // Drawn after the items, so nothing in the interface covers the ring.
    if (const engine::Selectable* s = engine.eventSystem().selectedSelectable())
        drawFocusRing(engine::screenRect(s->sceneObject()), height);
    batch_.end();
    // The keys are addresses of transforms, which may be gone by the next frame, and button states
    // may change too.
    buttons_.clear();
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
    // At 1080 lines k is 2.25, which gives a gap of 6.75, a band of 9 and edges of 3.375 pixels.
    // Below 480 lines k stays 1 so that the ring does not get too thin.
    const float gap = 3.0f * k, band = 4.0f * k, edge = 1.5f * k;
    const Rect r{around.x - gap, around.y - gap, around.width + 2 * gap, around.height + 2 * gap};
    // Held to half the shorter side, or the centres of the corner arcs would pass each other on a
    // small element.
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
                // Each corner covers a quarter turn from its own start, in the order of `centres`:
                // top right from 0 degrees, top left from 90, and so on. Both ends are included,
                // 28 directions in all, so the quad between the last of one corner and the first
                // of the next is a straight side.
                const float a = (static_cast<float>(c) + static_cast<float>(i) / kSteps) * 0.5f * std::numbers::pi_v<float>;
                dirs.emplace_back(std::cos(a), std::sin(a));
                corner.push_back(c);
            }
        const std::size_t n = dirs.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Wraps round to the first direction, which closes the ring.
            const std::size_t j = (i + 1) % n;
            auto at = [&](std::size_t p, float off) { return centres[corner[p]] + dirs[p] * (radius + off); };
            batch_.quad(0, {at(i, outset), at(i, outset + width), at(j, outset + width), at(j, outset)},
                        Rect{0, 0, 1, 1}, color);
        }
    };
    // The three bands meet without overlapping: the inner edge ends where the yellow starts, and
    // the outer edge starts where it ends. The gap is twice the edge's width, so the inner edge
    // stays clear of the element.
    outline(-edge, edge, engine::Color::rgb8(20, 20, 30, 230));
    outline(0.0f, band, engine::Color::rgb8(255, 212, 0));
    outline(band, edge, engine::Color::rgb8(20, 20, 30, 230));
}

// Finds what an element takes over from the themed buttons at or above it. The parent's state is
// worked out first and passed down, so a label inside a button shrinks and greys with it, and the
// result is stored so that siblings do not climb the tree again.
UiRenderer::ButtonState UiRenderer::buttonStateOf(const engine::Transform& t) {
    if (auto it = buttons_.find(&t); it != buttons_.end()) return it->second;
    ButtonState b = t.parent() ? buttonStateOf(*t.parent()) : ButtonState{};
    // Marks only the object whose own button is held; the children get the movement through
    // `press` instead.
    b.pressed = false;
    for (const engine::Selectable* s : t.sceneObject().getComponents<engine::Selectable>()) {
        const auto* face = dynamic_cast<const engine::Image*>(s->targetGraphic());
        // Selectables that are off, have no image as their face or have a plain look change
        // nothing, so the state from above goes on through them.
        if (!s->isActiveAndEnabled() || !face || !themed(face->look())) continue;
        b.button = s;
        b.face = face;
        const engine::Selectable::State state = s->state();
        if (state == engine::Selectable::State::Pressed) {
            // Smaller about the face's centre, and down onto its lip when
            // its shadow lies straight below it.
            const engine::UiFrame f = face->frame();
            const Vector2 c = f.screenRect().center();
            const engine::PanelLook& l = face->look();
            // The sink is at most the shadow's own drop, so the face never goes below its lip. A
            // shadow 3 units down gives min(4, 3) = 3 units, or 4.5 pixels at 1.5 pixels per unit.
            const float sink =
                l.shadowColor.a > 0 && l.shadowOffset.y < 0 ? std::min(kPressedSink, -l.shadowOffset.y) * pixelsPerUnit(f) : 0.0f;
            b.pressed = true;
            // Read from the right: the centre goes to the origin, the face is scaled, then it goes
            // back, lowered by the sink. An edge 100 pixels from the centre ends 96 away. The
            // matrix works on screen pixels, so it must be applied after the element's own
            // toScreen, and a press from a button further up comes last.
            b.press = b.press * translation(c - Vector2(0.0f, sink)) * scaling(kPressedScale) * translation(-c);
        }
        // A disabled button disables everything under it, even a nested button that is itself
        // enabled.
        b.disabled = b.disabled || state == engine::Selectable::State::Disabled;
        break;
    }
    buttons_.emplace(&t, b);
    return b;
}

// Chooses the high-contrast colour of an image. The order of the tests matters: buttons and toggle
// marks are settled by their role before brightness and size are looked at. Group fading is left
// to the caller, so opaque answers are faded in style().
engine::Color UiRenderer::contrastSurface(const engine::Image& image, const engine::Color& drawn) {
    const engine::Color own = image.color();
    if (const engine::Selectable* s = image.tintSource()) {
        if (s->state() == engine::Selectable::State::Disabled) return kContrastDisabled;
        // A button is an action; a toggle's box is a surface with its mark on it.
        if (!dynamic_cast<const engine::Toggle*>(s))
            return s->state() == engine::Selectable::State::Pressed ? kContrastActionPressed : kContrastAction;
    }
    // A toggle's mark (on its own object or under it) is drawn in ink.
    const auto marksToggle = [&](const engine::Transform* t) {
        if (t)
            for (const engine::Toggle* toggle : t->sceneObject().getComponents<engine::Toggle>())
                if (toggle->graphic() == &image) return true;
        return false;
    };
    if (marksToggle(&image.transform()) || marksToggle(image.transform().parent())) return kContrastInk;
    const float l = engine::relativeLuminance(own);
    const engine::UiFrame f = image.frame();
    if (l < 0.03f && own.a < 0.99f) {
        // The dimmed backdrop behind a popup: darker, still see-through. A
        // smaller shade (over a locked level) stays as it is.
        const Rect r = f.screenRect();
        // Covering four fifths of the screen counts as a backdrop: on 1280 by 720, a shade of 1280
        // by 600 does.
        if (r.width * r.height >= 0.8f * screen_.x * screen_.y) return kContrastInk.withAlpha(kContrastBackdrop);
        // The image's own alpha goes back in because style() multiplies by the group's fade
        // afterwards; the drawn alpha already has it and would be faded twice.
        return drawn.withAlpha(image.ownColor().a);
    }
    if (std::min(f.rect.width, f.rect.height) < kContrastMark) return kContrastInk;
    if (l >= 0.3f) return kContrastSurface;
    // A coloured surface keeps its hue, deep enough for white text.
    engine::Color c = drawn.withAlpha(1.0f);
    // Scaling the channels alike keeps their proportions, and so the hue. The rounds are bounded,
    // and 24 of them take a full channel down to about 0.02.
    for (int i = 0; i < 24 && engine::relativeLuminance(c) > 0.05f; ++i) c = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1.0f};
    return c;
}

// Looks only at the text's own object and its ancestors, up to and including the nearest canvas.
// No answer, be it for want of a surface or because a picture lies there, makes drawText() put its
// own plate under the text.
const engine::Image* UiRenderer::surfaceUnder(const engine::Text& text) {
    // The nearest image above the text that shows and lies under its middle
    // (a toggle's label sits beside its box, on the panel).
    const Vector2 middle = text.screenRect().center();
    for (const engine::Transform* t = &text.transform(); t; t = t->parent()) {
        const engine::SceneObject& o = t->sceneObject();
        if (const auto* image = o.getComponent<engine::Image>();
            image && image->isActiveAndEnabled() && image->ownColor().a > 0.05f &&
            image->frame().containsScreenPoint(middle)) {
            if (image->sprite() && image->sprite()->texture) return nullptr;  // a picture
            return image;
        }
        if (o.getComponent<engine::Canvas>()) break;
    }
    return nullptr;
}

// Turns the element's plain frame, colour and look into those to draw with: first the button's
// press and disabled look, then high contrast, which replaces colours already greyed. `frame` is
// for the body and `restFrame` for the shadow, which differ when a button's face is pressed.
UiRenderer::Styled UiRenderer::style(const engine::UiDrawItem& item, engine::Image& image) {
    Styled s{item.frame, item.frame, item.color, image.look(), true};
    const ButtonState b = buttonStateOf(image.transform());
    if (b.button) {
        s.frame.toScreen = b.press * s.frame.toScreen;
        // The face's shadow is its lip: it stays where it is.
        if (b.face != &image) s.restFrame = s.frame;
        // The face of a disabled button loses its shadow but keeps its alpha; images on it are
        // faded as its label is.
        if (b.disabled) {
            s.color = greyed(s.color);
            s.look.borderColor = greyed(s.look.borderColor);
            if (b.face == &image)
                s.shadow = false;
            else
                s.color.a *= kDisabledLabel;
        }
    }
    if (!highContrast_) return s;
    const engine::Color own = image.ownColor();
    const bool picture = image.sprite() && image.sprite()->texture;
    if (own.a <= 0.01f) return s;  // an invisible catcher of presses
    // What the groups above contribute to the fade: an image with an alpha of 0.5 drawn at 0.25
    // gives 0.5. The return above keeps the divisor away from zero.
    const float groups = std::min(1.0f, item.color.a / own.a);
    const bool face = image.tintSource() != nullptr;
    // Pictures keep their colours, as a flat fill would hide what they show.
    if (!picture) {
        s.color = contrastSurface(image, s.color);
        s.color.a *= groups;
    }
    s.look.gloss = 0.0f;
    // The lower bound keeps the division below finite for an element scaled to nothing.
    const float px = std::max(pixelsPerUnit(s.frame), 1e-4f);
    const Rect r = s.frame.rect;
    // Controls get the edge at any size. Other surfaces must be large and nearly opaque; the popup
    // backdrop sits exactly at the alpha limit at most and so stays without one.
    if (face || (!picture && s.color.a > kContrastBackdrop && std::min(r.width, r.height) >= kContrastOutlined)) {
        // Borders are in canvas units, so the 3 pixels are converted: at half a pixel per unit the
        // edge is 6 units, at two pixels per unit it is 4 units, or 8 pixels.
        s.look.borderWidth = std::max(kContrastEdge, 3.0f / px);
        s.look.borderColor = kContrastInk.withAlpha(groups);
    }
    return s;
}

// Draws the shadow, then the body by the image's type. A case that finished its drawing returns;
// one that lacks what it needs, such as a sliced image without borders, breaks out to the plain
// stretched drawing at the end.
void UiRenderer::drawImage(const engine::UiDrawItem& item, engine::Image& image, GpuCache& cache) {
    const Styled st = style(item, image);
    const engine::UiFrame& f = st.frame;
    const engine::Color color = st.color;
    const engine::Sprite* sprite = image.sprite().get();
    const GLuint texture = sprite ? cache.texture(sprite->texture) : cache.whiteTexture();
    const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    Rect r = f.rect;
    if (r.width <= 0 || r.height <= 0) return;

    // The look, in pixels.
    const engine::PanelLook& look = st.look;
    const bool shaped = themed(look);
    const float px = pixelsPerUnit(f);
    // How far the drawn alpha lies below the image's own, so that border and shadow fade with the
    // body: drawn at 0.3 with an own alpha of 0.6, they are halved.
    const float fade = image.color().a > 0 ? std::min(1.0f, color.a / image.color().a) : 1.0f;
    Batch2D::Shape body;
    body.radius = look.cornerRadius * px;
    body.border = look.borderWidth * px;
    body.borderColor = look.borderColor;
    body.borderColor.a *= fade;
    body.gloss = look.gloss;
    // Queued before the body, which then covers it. It uses the resting frame, so a pressed face
    // moves down over a shadow that stays put.
    if (shaped && st.shadow && look.shadowColor.a > 0) {
        const Rect under = image.type() == engine::Image::Type::Simple ? image.drawRect(r) : r;
        Batch2D::Shape shadow;
        shadow.radius = body.radius;
        shadow.softness = look.shadowSoftness * px;
        shadow.outset = shadow.softness * 0.5f + 1.0f;
        engine::Color c = look.shadowColor;
        c.a *= fade;
        // The offset is in the element's own units and axes, so the shadow turns and scales with
        // the element.
        const Rect moved{under.x + look.shadowOffset.x, under.y + look.shadowOffset.y, under.width, under.height};
        batch_.shape(cache.whiteTexture(), cornersOf(st.restFrame, moved), Rect{0, 0, 1, 1}, c, shadow);
    }
    // The edge line over a sprite the shape does not cut.
    const auto edgeOver = [&](const Rect& around) {
        // Draws the border alone: the fill is clear and the gloss is off, so the sprite underneath
        // stays visible.
        if (!shaped || body.border <= 0) return;
        Batch2D::Shape edge = body;
        edge.gloss = 0;
        batch_.shape(cache.whiteTexture(), cornersOf(f, around), Rect{0, 0, 1, 1}, engine::Color::clear(), edge);
    };

    using Type = engine::Image::Type;
    switch (image.type()) {
        case Type::Simple: {
            r = image.drawRect(r);
            if (shaped)
                batch_.shape(texture, cornersOf(f, r), uv, color, body);
            else
                batch_.quad(texture, cornersOf(f, r), uv, color);
            return;
        }
        case Type::Sliced: {
            if (!sprite || !sprite->hasBorder()) break;
            const float k = unitsPerPixel(*sprite);
            if (!sprite->texture) {
                // A rounded panel: the border is its corner radius (unless
                // its look gives one).
                Batch2D::Shape rounded = body;
                // From sprite pixels to canvas units to screen pixels: a border of 16 at 100
                // pixels per unit and 1.5 screen pixels per unit gives a radius of 24.
                if (rounded.radius <= 0) rounded.radius = sprite->border.x * k * px;
                batch_.shape(texture, cornersOf(f, r), uv, color, rounded);
                return;
            }
            // Borders keep their size; when they do not fit they shrink alike.
            float left = sprite->border.x * k, bottom = sprite->border.y * k;
            float right = sprite->border.z * k, top = sprite->border.w * k;
            // Two borders of 30 in a width of 40 shrink to 20 each. The middle column is then
            // empty and the loop below skips it.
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
            // The cuts in the texture use the unscaled borders, so a shrunken corner still shows
            // its whole picture. They are divided by the whole texture's size because `uv` is
            // measured in the texture, not in the sprite.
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
            edgeOver(r);
            return;
        }
        case Type::Tiled: {
            if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) break;
            const float k = unitsPerPixel(*sprite);
            const float tw = sprite->rect.width * k, th = sprite->rect.height * k;
            // Counts the tiles, cut ones included, before any is drawn: a width of 100 with tiles
            // of 32 takes 4.
            const float nx = std::ceil(r.width / tw), ny = std::ceil(r.height / th);
            if (nx * ny > kMostTiles) break;
            // Adding up steps gathers rounding errors; the small margin keeps them from starting a
            // sliver of a tile at the far edge.
            for (float y = r.y; y < r.yMax() - 1e-4f; y += th)
                for (float x = r.x; x < r.xMax() - 1e-4f; x += tw) {
                    // The last tile of a row or column is cut to what is left, and its texture
                    // with it: in a width of 100, the fourth tile of 32 is 4 wide and shows an
                    // eighth of the picture.
                    const float w = std::min(tw, r.xMax() - x), h = std::min(th, r.yMax() - y);
                    batch_.quad(texture, cornersOf(f, {x, y, w, h}),
                                {uv.x, uv.y, uv.width * (w / tw), uv.height * (h / th)}, color);
                }
            edgeOver(r);
            return;
        }
        case Type::Filled: {
            r = image.drawRect(r);
            const float amount = image.fillAmount();
            if (amount <= 0) {
                edgeOver(r);
                return;
            }
            const int origin = image.fillOrigin();
            using Method = engine::Image::FillMethod;
            if (image.fillMethod() == Method::Horizontal || image.fillMethod() == Method::Vertical) {
                // Origin 1 fills from the right or the top, any other from the left or the bottom.
                // A quarter of a width of 200 is 50 wide and starts at 0, or at 150 from the
                // right.
                Rect part = r;
                if (image.fillMethod() == Method::Horizontal) {
                    part.width = r.width * amount;
                    if (origin == 1) part.x = r.xMax() - part.width;
                } else {
                    part.height = r.height * amount;
                    if (origin == 1) part.y = r.yMax() - part.height;
                }
                // The texture is cut at the same place as the rectangle, so filling uncovers the
                // picture instead of stretching it.
                const Vector2 a = uvAt(r, uv, {part.x, part.y}), b = uvAt(r, uv, {part.xMax(), part.yMax()});
                batch_.quad(texture, cornersOf(f, part), {a.x, a.y, b.x - a.x, b.y - a.y}, color);
                edgeOver(r);
                return;
            }
            if (amount >= 1) {
                batch_.quad(texture, cornersOf(f, r), uv, color);
                edgeOver(r);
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
                // The half fill turns about the middle of an edge. The table gives the direction
                // straight into the rectangle, and the sweep starts a quarter turn before it: from
                // the bottom, clockwise, it starts at 90 + 90 = 180 degrees, along the edge to the
                // left, and ends at the right.
                static constexpr float kInward[4] = {90, 0, -90, 180};
                const Vector2 edges[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()},
                                          {r.xMax(), r.center().y}};
                centre = edges[o];
                total = 180;
                start = kInward[o] - sign * 90;
            } else {
                // The same for a corner, whose inward direction is the diagonal of a quarter turn:
                // bottom left, clockwise, starts at 45 + 45 = 90 degrees, straight up, and ends
                // along the bottom edge.
                static constexpr float kInward[4] = {45, -45, -135, 135};
                const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
                centre = corners[o];
                total = 90;
                start = kInward[o] - sign * 45;
            }
            const std::vector<Vector2> local = radialFan(r, centre, start, sign * total * amount);
            std::vector<Vector2> points, uvs;
            // The fan is built in the element's own units, where the rectangle is upright; each
            // point then gets its screen place and the texture coordinates of that same spot.
            for (Vector2 p : local) {
                points.push_back(f.toScreenPoint(p));
                uvs.push_back(uvAt(r, uv, p));
            }
            batch_.fan(texture, points, uvs, color);
            edgeOver(r);
            return;
        }
    }
    // Reached by the cases that broke out above: the whole rectangle with the whole sprite
    // stretched over it.
    if (shaped)
        batch_.shape(texture, cornersOf(f, r), uv, color, body);
    else
        batch_.quad(texture, cornersOf(f, r), uv, color);
}

// The length of the frame's x axis on the screen. Turning the element does not change it, and when
// the two axes are scaled differently the horizontal one decides.
float pixelsPerUnit(const engine::UiFrame& frame) { return glm::length(Vector2(frame.toScreen[0])); }

int bestFitSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& cps, float scale, float width,
                float height, int largest, bool wholeWords) {
    // A `largest` of 0 or less means the text's own upper limit. The upper end never falls below
    // the lower one.
    const int lo = text.bestFitMinSize(), hi = std::max(lo, largest > 0 ? largest : text.bestFitMaxSize());
    const auto fits = [&](int size) { return fitsAt(fonts, text, cps, scale, width, height, size, wholeWords); };
    // Text grows about in step with its size: start near the answer and walk.
    int size = hi;
    // Goes down one size at a time, so the first that fits is the largest that does. Between 10
    // and 40, a text that fits at 25 takes 16 tests. The lowest size is returned without a test,
    // so the text may still overflow at it.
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

// Applies the player's text scale. At 1 or below, a fixed size is simply multiplied and a best-fit
// text keeps its own range. Above 1 the text grows only as far as its box allows with its words
// whole.
int scaledTextSize(FontLibrary& fonts, const engine::Text& text, const std::u32string& cps, float scale, float width,
                   float height, float textScale) {
    const bool larger = textScale > 1.0f + 1e-4f;
    if (text.bestFit()) {
        if (!larger) return bestFitSize(fonts, text, cps, scale, width, height);
        const int largest = static_cast<int>(std::lround(static_cast<float>(text.bestFitMaxSize()) * textScale));
        return bestFitSize(fonts, text, cps, scale, width, height, largest, true);
    }
    const int own = text.fontSize();
    // Never below 1, as layoutText() takes a smaller size as a request to work one out.
    const int wanted = std::max(1, static_cast<int>(std::lround(static_cast<float>(own) * textScale)));
    if (!larger) return wanted;
    // A size of 20 at a scale of 1.5 tries 30 down to 21. If none fits it stays at 20, untested,
    // so enlarging never makes a text smaller than it was designed.
    for (int size = wanted; size > own; --size)
        if (fitsAt(fonts, text, cps, scale, width, height, size, true)) return size;
    return own;
}

// In pixels from the box's left side: a line of 120 in a box of 200 starts at 0, 40 or 80 for the
// columns left, centre and right. A line wider than the box gets a negative start when centred or
// right aligned.
float TextLayout::lineLeft(std::size_t i) const {
    const float w = i < lines.size() ? lines[i].width : 0.0f;
    if (column == 1) return (width - w) * 0.5f;
    if (column == 2) return width - w;
    return 0.0f;
}

// Heights count upwards, so the lower edge is the top less the block's height. The left edge is
// that of the line reaching furthest left, which is the widest one.
Rect TextLayout::ink() const {
    float left = width;
    for (std::size_t i = 0; i < lines.size(); ++i) left = std::min(left, lineLeft(i));
    if (lines.empty()) left = 0;
    return {left, top - block, widest, block};
}

// Lays a text out in screen pixels from the lower left of its box: size, face, lines, then
// alignment. It stops early, before lines are made, when the element has no size or no face is
// found, so callers must check `face`. `units` below 1 asks for the size to be worked out here.
TextLayout layoutText(FontLibrary& fonts, const engine::UiFrame& f, const engine::Text& text, int units,
                      float textScale) {
    TextLayout t;
    t.scale = pixelsPerUnit(f);
    t.width = f.rect.width * t.scale;
    t.height = f.rect.height * t.scale;
    if (t.scale < 1e-4f) return t;  // drawn at no size at all
    const std::u32string cps = decodeUtf8(text.text());
    if (units < 1) units = scaledTextSize(fonts, text, cps, t.scale, t.width, t.height, textScale);
    t.size = units;
    t.face = fonts.face(text.font(), weightOf(styleOf(text)), static_cast<int>(std::lround(units * t.scale)));
    if (!t.face) return t;

    t.lines = layoutLines(*t.face, cps, text.wrap() ? t.width : 0.0f);
    // Whole lines are dropped from the end until the block fits, but the first one stays even if
    // it is too tall.
    if (text.truncate())
        while (t.lines.size() > 1 && blockHeight(*t.face, t.lines.size(), text.lineSpacing()) > t.height + 0.5f)
            t.lines.pop_back();
    // Measured after lines were dropped, so the alignment below places only the lines that are
    // left.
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
    // The top edge of the block, counted up from the bottom of the box. With a box of 100 and a
    // block of 40, upper gives 100, middle 70 and lower 40.
    t.top = t.height;
    if (row == 1) t.top = t.height * 0.5f + t.block * 0.5f;
    if (row == 2) t.top = t.block;
    return t;
}

// Fitting a text lays it out many times, so the answer is kept until the text, its box, its scale
// or its size changes. Each use stamps the entry with the current frame; render() drops one last
// stamped in frame 10 at the end of frame 12.
int UiRenderer::cachedSize(const engine::Text& text, float scale, float width, float height) {
    Fit& fit = fits_[&text];
    // A frame of 0 marks an entry that has just been made and holds no size yet.
    if (fit.frame != 0 && fit.text == text.text() && fit.width == width && fit.height == height && fit.scale == scale &&
        fit.textScale == textScale_ && fit.fontSize == text.fontSize()) {
        fit.frame = frame_;
        return fit.size;
    }
    const int size = scaledTextSize(fonts_, text, decodeUtf8(text.text()), scale, width, height, textScale_);
    fit = {text.text(), width, height, scale, textScale_, text.fontSize(), size, frame_};
    return size;
}

void UiRenderer::drawText(const engine::UiDrawItem& item, engine::Text& text) {
    if (text.text().empty()) return;
    engine::UiFrame f = item.frame;
    engine::Color color = item.color;
    // A label has no shadow or face of its own; it only moves with the button above it and greys
    // when that is disabled.
    const ButtonState b = buttonStateOf(text.transform());
    if (b.button) {
        f.toScreen = b.press * f.toScreen;
        if (b.disabled) {
            color = greyed(color);
            color.a *= kDisabledLabel;
        }
    }
    // Pixels per canvas unit of this element (its canvas and its scale).
    const float scale = pixelsPerUnit(f);
    // Positions are divided by the scale further down, so an element shrunk to nothing must stop
    // here.
    if (scale < 1e-4f) return;
    const Rect r = f.rect;
    const float width = r.width * scale;
    // A text of fixed size at the normal text scale needs no fitting and skips the cache.
    const bool sized = text.bestFit() || textScale_ != 1.0f;
    const int units = sized ? cachedSize(text, scale, width, r.height * scale) : text.fontSize();
    // The layout works in pixels from the element's pivot; the frame takes
    // it to the screen (turned and scaled with the element).
    const TextLayout layout = layoutText(fonts_, f, text, units, textScale_);
    FontFace* face = layout.face;
    if (!face) return;
    const std::vector<TextLine>& lines = layout.lines;
    // The element's rectangle is measured from its pivot, so the pixel layout is shifted by its
    // lower left corner.
    const float left = r.x * scale, bottom = r.y * scale;
    if (highContrast_) {
        // Black or white, whichever reads on the surface under the text; a
        // text on no surface of its own gets a black plate.
        const engine::Color own = text.ownColor();
        const float groups = own.a > 0 ? std::min(1.0f, item.color.a / own.a) : 1.0f;
        const engine::Image* under = surfaceUnder(text);
        // Black stands for the plate drawn below when no surface is found, which makes the text
        // white.
        engine::Color ground = kContrastInk;
        if (under) ground = contrastSurface(*under, under->color());
        if (!under && !lines.empty()) {
            const Rect ink = layout.ink();
            const float pad = 0.2f * face->lineHeight();
            // Built in pixels and divided back into canvas units, which the frame expects. With a
            // line height of 30 the plate reaches 6 pixels past the text at each side and 3 above
            // and below.
            const Rect plate{(left + ink.x - pad) / scale, (bottom + ink.y - pad * 0.5f) / scale,
                             (ink.width + 2 * pad) / scale, (ink.height + pad) / scale};
            Batch2D::Shape rounded;
            rounded.radius = pad;
            batch_.shape(0, cornersOf(f, plate), Rect{0, 0, 1, 1}, kContrastInk.withAlpha(groups), rounded);
        }
        // Around 0.18 both choices read about equally well: by the usual contrast ratio, white
        // gives 1.05 / 0.23 = 4.6 and black 0.23 / 0.05 = 4.6. Lighter surfaces favour black,
        // darker ones white.
        color = (engine::relativeLuminance(ground) >= 0.18f ? kContrastInk : kContrastSurface).withAlpha(groups);
    }
    const float top = bottom + layout.top;
    // True when the axes of the element lie along the screen's, which includes mirrored and
    // upside-down elements.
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
    // Asked for after the uploads above, because the atlas may have grown: both the texture and
    // the size that the coordinates are divided by must be the current ones.
    const GLuint texture = face->upload(U' ');
    const float atlas = static_cast<float>(face->atlasSize());

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float pen = left + layout.lineLeft(i);
        // The baseline lies one ascent below the top of its line. With a top of 100, an ascent of
        // 16 and lines of 20 at a spacing of 1, the baselines are at 84, 64 and so on.
        float baseline = top - face->ascent() - static_cast<float>(i) * face->lineHeight() * text.lineSpacing();
        if (upright) {
            // Whole pixels on the screen keep upright text sharp.
            const Vector2 origin = f.toScreenPoint({pen / scale, baseline / scale});
            const Vector2 snapped = glm::round(origin);
            // The correction is measured on the screen but added along the element's axis, so it
            // changes sign when that axis is mirrored. An origin at 10.3 moves the pen by -0.3.
            pen += (snapped.x - origin.x) * (f.toScreen[0].x >= 0 ? 1.0f : -1.0f);
            baseline += (snapped.y - origin.y) * (f.toScreen[1].y >= 0 ? 1.0f : -1.0f);
        }
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            const char32_t c = line.text[k];
            if (k > 0) pen += face->kerning(line.text[k - 1], c);
            const Glyph& g = face->glyph(c);
            if (g.width > 0 && g.inAtlas) {
                // Only the drawn place is rounded; the pen keeps its fraction, so rounding errors
                // do not add up along the line.
                const float x0 = std::round(pen) + static_cast<float>(g.left);
                const float y1 = baseline + static_cast<float>(g.top);
                const Rect quad{x0 / scale, (y1 - static_cast<float>(g.height)) / scale, static_cast<float>(g.width) / scale,
                                static_cast<float>(g.height) / scale};
                // The height is negative because the atlas stores a glyph's top row first while
                // the quad runs upwards. A glyph 12 high at row 10 of a 256 atlas goes from 22/256
                // at its foot to 10/256 at its top.
                const Rect uv{static_cast<float>(g.atlasX) / atlas, static_cast<float>(g.atlasY + g.height) / atlas,
                              static_cast<float>(g.width) / atlas, -static_cast<float>(g.height) / atlas};
                batch_.quad(texture, cornersOf(f, quad), uv, color);
            }
            // Also for glyphs that draw nothing, such as a space or one missing from the atlas, so
            // what follows keeps its place.
            pen += g.advance;
        }
    }
}

}  // namespace desktop
