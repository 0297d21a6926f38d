// The player's text size, as the renderer lays text out: a text grows by the
// scale where its box has room, wraps first where it wraps, shrinks back
// (never below its own size) where it would leave its box, and never cuts a
// word to fit.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/UiRenderer.h"

namespace {

// A text of size 40 in a box of `box` canvas units on a canvas of one unit a pixel.
engine::Text& boxedText(engine::Engine& e, const char* words, engine::Vector2 box) {
    e.screen().setSize(1280, 720);
    engine::SceneObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& o = e.createObject("Text", &canvas.transform());
    o.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {0, 0}, box);
    engine::Text& text = o.addComponent<engine::Text>(words);
    text.setFontSize(40);
    return text;
}

TEST(TextScale, GrowsWhereItFitsAndShrinksBackWhereItWouldNot) {
    engine::Log log;
    desktop::FontLibrary fonts(log, "");
    ASSERT_TRUE(fonts.hasFont()) << "fonts-dejavu-core is part of the install line";
    desktop::FontFace* at40 = fonts.face("", desktop::FontWeight::Regular, 40);
    ASSERT_NE(at40, nullptr);
    const float playLevel = at40->measure(U"PLAY LEVEL"), zarbo = at40->measure(U"Zarbo");
    const float line = at40->lineHeight();

    struct Case {
        const char* what;
        const char* text;
        engine::Vector2 box;  // canvas units, one a pixel
        bool wrap;
        std::function<void(engine::Text&)> setUp;
        int at125, at150;  // sizes; 0: any below the scaled size, down to 40, that fits
        std::size_t lines150;
    };
    const Case cases[] = {
        {"room to grow", "PLAY", {400, 120}, false, {}, 50, 60, 1},
        {"one line as wide as its box", "PLAY LEVEL", {playLevel + 2, 120}, false, {}, 40, 40, 1},
        {"a wrapping text wraps first", "find the lost dogs", {playLevel * 1.2f, line * 4}, true, {}, 50, 60, 2},
        {"a word is never cut", "Zarbo", {zarbo * 1.3f, line * 4}, true, {}, 50, 0, 1},
        {"best fit grows its largest size", "Hi", {600, 200}, false,
         [](engine::Text& t) {
             t.setBestFit(true);
             t.setBestFitSizes(20, 40);
         },
         50, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine e;
        engine::Text& text = boxedText(e, c.text, c.box);
        text.setWrap(c.wrap);
        if (c.setUp) c.setUp(text);
        const engine::UiFrame f = text.frame();
        const desktop::TextLayout plain = desktop::layoutText(fonts, f, text);
        EXPECT_EQ(plain.size, 40);
        for (auto [scale, expected] : {std::pair{1.25f, c.at125}, std::pair{1.5f, c.at150}}) {
            SCOPED_TRACE(scale);
            const desktop::TextLayout t = desktop::layoutText(fonts, f, text, 0, scale);
            if (expected > 0)
                EXPECT_EQ(t.size, expected);
            else
                EXPECT_TRUE(t.size >= 40 && t.size < static_cast<int>(40 * scale)) << t.size;
            EXPECT_LE(t.widest, t.width + 0.5f);
            EXPECT_LE(t.block, t.height + 0.5f);
            if (scale == 1.5f) EXPECT_EQ(t.lines.size(), c.lines150);
        }
    }
}

// A text that does not fit even at its own size keeps its own size (and is
// cut as before); the scale never makes it smaller.
TEST(TextScale, NeverBelowItsOwnSize) {
    engine::Log log;
    desktop::FontLibrary fonts(log, "");
    ASSERT_TRUE(fonts.hasFont());
    engine::Engine e;
    engine::Text& text = boxedText(e, "far too long for its box", {60, 30});
    const desktop::TextLayout plain = desktop::layoutText(fonts, text.frame(), text);
    const desktop::TextLayout larger = desktop::layoutText(fonts, text.frame(), text, 0, 1.5f);
    EXPECT_EQ(larger.size, 40);
    EXPECT_EQ(larger.lines.size(), plain.lines.size());
    EXPECT_EQ(larger.widest, plain.widest);
}

}  // namespace
