/*
 * Works out how images and texts look without a renderer: the tinted colour, the rectangle a
 * sprite covers and an estimate of laid-out text. Colour builds in stages, with ownColor applying
 * the tint and toggle state and effectiveColor adding the canvas groups. The text measurements
 * rest on estimateText, which takes all code points as equally wide; resolvedFontSize tries sizes
 * with it, and layoutEstimate lays out at the chosen size and cuts what overflows. Estimates are
 * computed afresh on each call from the current fields and frame.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// ---- Graphic -------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return sceneObject().getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return sceneObject().getComponentInParent<Canvas>(); }

Selectable* Graphic::tintSource() const {
    // The stored selectable counts only while it still targets this graphic. Otherwise the
    // selectables on the graphic's own object are tried.
    if (Selectable* s = tintSource_.get())
        if (s->targetGraphic() == this) return s;
    for (Selectable* s : sceneObject().getComponents<Selectable>())
        if (s->targetGraphic() == this) return s;
    return nullptr;
}

Color Graphic::ownColor() const {
    Color c = color_;
    if (const Selectable* s = tintSource()) {
        const Color t = s->currentTint();
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    // The toggle state is a separate factor, so hiding a check mark leaves the alpha set on the
    // graphic intact.
    c.a *= toggleAlpha_;
    return c;
}

Color Graphic::effectiveColor() const {
    Color c = ownColor();
    // The draw list multiplies ownColor by group alpha it gathers on its way down; starting from
    // this colour there would apply the groups twice.
    c.a *= CanvasGroup::combined(sceneObject()).alpha;
    return c;
}

// ---- Colours -------------------------------------------------------------------

float relativeLuminance(const Color& c) {
    const auto linear = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        // Undoes the sRGB curve, which is a straight line near black and a power above it, because
        // the weights below apply to linear light.
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(const Color& a, const Color& b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21, and equal
    // colours give 1. Taking max and min makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// ---- Image ---------------------------------------------------------------------

void Image::setNativeSize() {
    if (!sprite_) return;
    if (RectTransform* rt = rectTransform()) rt->setSize(sprite_->size());
}

Rect Image::drawRect(const Rect& rect) const {
    if (!preserveAspect_ || !sprite_ || (type_ != Type::Simple && type_ != Type::Filled)) return rect;
    const Vector2 s = sprite_->size();
    // Empty sizes leave here, before the ratios below would divide by them.
    if (s.x <= 0 || s.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f);
    Rect r = rect;
    const float spriteRatio = s.x / s.y;
    if (spriteRatio > rect.width / rect.height) {
        // A 200 by 100 sprite in a 100 by 100 rectangle has ratio 2, so the height becomes 50. A
        // pivot of 0.5 puts half of the spare 50 below it, raising y by 25.
        r.height = rect.width / spriteRatio;
        r.y += (rect.height - r.height) * pivot.y;
    } else {
        r.width = rect.height * spriteRatio;
        r.x += (rect.width - r.width) * pivot.x;
    }
    return r;
}

// ---- Text ----------------------------------------------------------------------

namespace {

// In UTF-8 the bytes that continue a character have 10 as their top bits; any other byte begins
// one.
bool startsCodePoint(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::size_t codePoints(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), startsCodePoint));
}

// Splits `word` into pieces of at most `perLine` code points.
void breakWord(std::string_view word, std::size_t perLine, std::vector<std::string>& out) {
    // A piece closes only when a further code point arrives, so cuts never fall inside a
    // multi-byte character. With perLine 3, "abcdefg" gives "abc", "def" and "g". perLine must be
    // at least 1.
    std::size_t start = 0, count = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!startsCodePoint(word[i])) continue;
        if (count == perLine) {
            out.emplace_back(word.substr(start, i - start));
            start = i;
            count = 0;
        }
        ++count;
    }
    // The remainder is added unconditionally, so the caller can rely on a last piece.
    out.emplace_back(word.substr(start));
}

}  // namespace

TextEstimate estimateText(std::string_view text, float fontSize, bool bold, float lineSpacing, float wrapWidth) {
    TextEstimate out;
    if (text.empty()) return out;
    const float glyph = fontSize * (bold ? 0.55f : 0.5f);
    const auto width = [&](std::string_view s) { return glyph * static_cast<float>(codePoints(s)); };
    // At font size 20 a glyph is 10 wide, so a width of 35 holds 3. The minimum of 1 keeps words
    // breaking even when the width is below one glyph.
    const std::size_t perLine =
        wrapWidth > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(wrapWidth / glyph)) : 0;

    std::size_t pos = 0;
    // Equality is let through so that a trailing newline yields a final empty line: "a\n" makes
    // two lines.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view paragraph = text.substr(pos, end - pos);
        if (wrapWidth <= 0) {
            out.lines.emplace_back(paragraph);
        } else {
            std::string line;
            bool any = false;
            std::size_t w = 0;
            while (w < paragraph.size()) {
                // Wrapping reduces a run of spaces to a single one between words; unwrapped
                // paragraphs keep theirs.
                if (paragraph[w] == ' ') {
                    ++w;
                    continue;
                }
                const std::size_t we = std::min(paragraph.find(' ', w), paragraph.size());
                std::string_view word = paragraph.substr(w, we - w);
                w = we;
                const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (width(joined) <= wrapWidth) {
                    line = joined;
                    continue;
                }
                if (!line.empty()) {
                    out.lines.push_back(line);
                    any = true;
                    line.clear();
                }
                if (width(word) <= wrapWidth) {
                    line = std::string(word);
                } else {
                    std::vector<std::string> pieces;
                    breakWord(word, perLine, pieces);
                    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) out.lines.push_back(pieces[i]);
                    any = any || pieces.size() > 1;
                    // The last piece stays open, so the next word may still join it.
                    line = pieces.back();
                }
            }
            // A paragraph that is empty or only spaces has produced nothing by now and still takes
            // up one blank line.
            if (!line.empty() || !any) out.lines.push_back(line);
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    for (const auto& l : out.lines) out.size.x = std::max(out.size.x, width(l));
    const float lineHeight = fontSize * 1.2f;
    // Spacing scales only the lines after the first: three lines at size 20 with spacing 1.5 take
    // 24 * (1 + 2 * 1.5) = 96.
    out.size.y = lineHeight * (1.0f + static_cast<float>(out.lines.size() - 1) * lineSpacing);
    return out;
}

void Text::setBold(bool b) {
    const bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldItalic;
    fontStyle_ = b ? (italic ? FontStyle::BoldItalic : FontStyle::Bold) : (italic ? FontStyle::Italic : FontStyle::Normal);
}

void Text::setBestFitSizes(int minSize, int maxSize) {
    minSize_ = std::max(minSize, 1);
    // Raised against the corrected minimum, so sizes 20 and 5 become 20 and 20.
    maxSize_ = std::max(maxSize, minSize_);
}

int Text::resolvedFontSize() const {
    if (!bestFit_) return fontSize_;
    const UiFrame f = frame();
    if (!f.valid) return fontSize_;
    const float w = f.rect.width, h = f.rect.height;
    // Tries sizes downwards and takes the first that fits. The minimum is returned untested, so
    // text may still overflow at it.
    for (int s = maxSize_; s > minSize_; --s) {
        const TextEstimate e = estimateText(text_, static_cast<float>(s), bold(), lineSpacing_, wrap_ ? w : 0.0f);
        if (e.size.x <= w + 1e-3f && e.size.y <= h + 1e-3f) return s;
    }
    return minSize_;
}

float Text::preferredWidth() const {
    // Uses the set font size even with best fit on. Newlines still split the text, so this is the
    // width of its longest line.
    return estimateText(text_, static_cast<float>(fontSize_), bold(), lineSpacing_, 0.0f).size.x;
}

float Text::preferredHeight() const {
    const UiFrame f = frame();
    const float wrapAt = wrap_ && f.valid ? f.rect.width : 0.0f;
    return estimateText(text_, static_cast<float>(fontSize_), bold(), lineSpacing_, wrapAt).size.y;
}

TextEstimate Text::layoutEstimate() const {
    const UiFrame f = frame();
    const float size = static_cast<float>(resolvedFontSize());
    const float wrapAt = wrap_ && f.valid ? f.rect.width : 0.0f;
    TextEstimate e = estimateText(text_, size, bold(), lineSpacing_, wrapAt);
    if (truncate_ && f.valid) {
        const float lineHeight = size * 1.2f;
        // The first line stays however low the rectangle is. At size 20 with spacing 1, a height
        // of 50 keeps two lines (48) and drops a third (72). The line height must match the one in
        // estimateText.
        while (e.lines.size() > 1 &&
               lineHeight * (1.0f + static_cast<float>(e.lines.size() - 1) * lineSpacing_) > f.rect.height + 1e-3f)
            e.lines.pop_back();
        e.size.y = e.lines.empty() ? 0.0f : lineHeight * (1.0f + static_cast<float>(e.lines.size() - 1) * lineSpacing_);
        e.size.x = 0;
        // Measured again because a dropped line may have been the widest.
        for (const auto& l : e.lines)
            e.size.x = std::max(e.size.x, estimateText(l, size, bold(), lineSpacing_, 0.0f).size.x);
    }
    return e;
}

}  // namespace engine
