#pragma once
// A text laid out the way the desktop renderer draws it: the font face at
// the text's size on the screen, its lines (wrapped only when it wraps), and
// the block they fill. The legibility checks of the front end and of the
// level's interface measure with it.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/ui/Layout.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/Fonts.h"

namespace desktoptest {

struct TextMeasure {
    bool measured = false;  // false: no font to measure with
    float scale = 0.0f;     // canvas units to screen pixels
    float width = 0.0f, height = 0.0f;  // the text's box, in pixels
    std::size_t lines = 0;
    float widest = 0.0f;  // the widest line, in pixels
    float block = 0.0f;   // the height of all the lines, in pixels
};

inline TextMeasure measureText(desktop::FontLibrary& fonts, const engine::UiDrawItem& item, const engine::Text& text) {
    TextMeasure m;
    const engine::UiFrame& f = item.frame;
    m.scale = glm::length(engine::Vector2(f.toScreen[0]));
    m.width = f.rect.width * m.scale;
    m.height = f.rect.height * m.scale;
    if (m.scale < 1e-4f) return m;  // drawn at no size at all
    desktop::FontFace* face =
        fonts.face(text.font(), text.bold() ? desktop::FontWeight::Bold : desktop::FontWeight::Regular,
                   static_cast<int>(std::lround(static_cast<float>(text.resolvedFontSize()) * m.scale)));
    if (!face) return m;
    const auto laid = desktop::layoutLines(*face, desktop::decodeUtf8(text.text()), text.wrap() ? m.width : 0.0f);
    m.measured = true;
    m.lines = laid.size();
    for (const auto& l : laid) m.widest = std::max(m.widest, l.width);
    m.block = face->lineHeight() * (1.0f + static_cast<float>(laid.size() - 1) * text.lineSpacing());
    return m;
}

}  // namespace desktoptest
