// The interface's icons: every icon in both looks fills a picture of the
// asked size, sits in its middle with a margin to spare, keeps its shape
// from size to size, and no two icons look alike. The contact sheet kept in
// content/style is the one the game draws today.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/Icons.h"
#include "platform/desktop/Png.h"

using namespace engine;
using namespace Quillon::content;

namespace {

struct Ink {
    int minX, minY, maxX, maxY;  // pixels with any ink
    double amount;               // the sum of alpha, in pixels
};

Ink inkOf(const Texture& t) {
    Ink ink{t.width(), t.height(), -1, -1, 0.0};
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const float a = t.getPixel(x, y).a;
            if (a <= 0.02f) continue;
            ink.amount += a;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

// The mean difference of alpha of two pictures of one size.
double alphaDifference(const Texture& a, const Texture& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::fabs(a.getPixel(x, y).a - b.getPixel(x, y).a);
    return sum / (a.width() * a.height());
}

// `big` shrunk by a whole factor to `size`, each pixel the mean of its block.
TexturePtr shrunk(const Texture& big, int size) {
    const int f = big.width() / size;
    auto t = Texture::create(size, size, "", Color::clear());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float a = 0.0f;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) a += big.getPixel(x * f + i, y * f + j).a;
            t->setPixel(x, y, Color(1, 1, 1, a / static_cast<float>(f * f)));
        }
    return t;
}

const IconLook kLooks[] = {IconLook::OnLight, IconLook::OnColour};

std::string lookName(IconLook look) { return look == IconLook::OnLight ? "on light" : "on colour"; }

}  // namespace

TEST(Icons, EveryIconFillsItsPictureCentredWithAMargin) {
    for (int size : {24, 64, 160})
        for (IconLook look : kLooks)
            for (Icon icon : kIcons) {
                SCOPED_TRACE(std::string(iconName(icon)) + " " + lookName(look) + " at " + std::to_string(size));
                const SpritePtr sprite = iconSprite(icon, size, look);
                ASSERT_TRUE(sprite && sprite->texture);
                const Texture& t = *sprite->texture;
                EXPECT_EQ(t.width(), size);
                EXPECT_EQ(t.height(), size);
                EXPECT_EQ(sprite->size(), Vector2(static_cast<float>(size)));
                EXPECT_EQ(sprite->name, iconName(icon));

                const Ink ink = inkOf(t);
                // Not a speck, and not a filled square either.
                EXPECT_GT(ink.amount, 0.08 * size * size);
                EXPECT_LT(ink.amount, 0.8 * size * size);
                // A margin on every side: the icon never touches a button's edge.
                const int margin = std::max(1, size / 40);
                EXPECT_GE(ink.minX, margin);
                EXPECT_GE(ink.minY, margin);
                EXPECT_LE(ink.maxX, size - 1 - margin);
                EXPECT_LE(ink.maxY, size - 1 - margin);
                // Its box in the middle, within a twentieth of the size.
                const double cx = (ink.minX + ink.maxX + 1) / 2.0, cy = (ink.minY + ink.maxY + 1) / 2.0;
                EXPECT_NEAR(cx, size / 2.0, std::max(1.0, size / 20.0));
                EXPECT_NEAR(cy, size / 2.0, std::max(1.0, size / 20.0));
                // Edges are smoothed: some pixels are only partly covered.
                int partial = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const float a = t.getPixel(x, y).a;
                        partial += a > 0.1f && a < 0.9f;
                    }
                EXPECT_GT(partial, size / 2);
            }
}

TEST(Icons, KeepTheirShapeFromSizeToSize) {
    for (IconLook look : kLooks)
        for (Icon icon : kIcons) {
            SCOPED_TRACE(std::string(iconName(icon)) + " " + lookName(look));
            const TexturePtr small = iconTexture(icon, 48, look);
            const TexturePtr big = iconTexture(icon, 192, look);
            EXPECT_LT(alphaDifference(*small, *shrunk(*big, 48)), 0.02);
        }
}

TEST(Icons, NoTwoIconsLookAlike) {
    for (std::size_t i = 0; i < kIcons.size(); ++i)
        for (std::size_t j = i + 1; j < kIcons.size(); ++j) {
            SCOPED_TRACE(std::string(iconName(kIcons[i])) + " and " + iconName(kIcons[j]));
            EXPECT_GT(alphaDifference(*iconTexture(kIcons[i], 64), *iconTexture(kIcons[j], 64)), 0.08);
        }
}

TEST(Icons, TheOnColourLookIsWhiteOnTheIconsColour) {
    for (Icon icon : kIcons) {
        SCOPED_TRACE(iconName(icon));
        const TexturePtr t = iconTexture(icon, 96, IconLook::OnColour);
        const Color colour = iconColour(icon);
        int white = 0, disc = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const Color c = t->getPixel(x, y);
                if (c.a < 0.99f) continue;
                white += c.r > 0.98f && c.g > 0.98f && c.b > 0.98f;
                disc += std::fabs(c.r - colour.r) < 0.01f && std::fabs(c.g - colour.g) < 0.01f &&
                        std::fabs(c.b - colour.b) < 0.01f;
            }
        EXPECT_GT(white, 96 * 96 / 40);
        EXPECT_GT(disc, 96 * 96 / 4);
    }
}

TEST(Icons, SizesOutsideTheRangeAreClamped) {
    EXPECT_EQ(iconTexture(Icon::Coin, 0)->width(), 8);
    EXPECT_EQ(iconTexture(Icon::Coin, -5)->height(), 8);
    EXPECT_EQ(iconTexture(Icon::Coin, 100000)->width(), 1024);
}

// The sheet in content/style is made by tests/content/style_sheets; a change
// of an icon that leaves it behind shows here.
TEST(Icons, TheKeptContactSheetIsTheOneTheGameDraws) {
    const std::string path = std::string(ZARBO_SOURCE_DIR) + "/content/style/icons.png";
    const auto kept = desktop::readPng(path);
    ASSERT_TRUE(kept) << path << " is missing; make it with style_sheets";
    const TexturePtr sheet = iconContactSheet(kStyleSheetIconSize);
    ASSERT_EQ(kept->width, sheet->width());
    ASSERT_EQ(kept->height, sheet->height());
    int off = 0;
    for (std::size_t i = 0; i < kept->rgba.size(); ++i)
        off += std::abs(static_cast<int>(kept->rgba[i]) - static_cast<int>(sheet->pixels()[i])) > 2;
    EXPECT_EQ(off, 0) << "content/style/icons.png is out of date; make it again with style_sheets";
}
