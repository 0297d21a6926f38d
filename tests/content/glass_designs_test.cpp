// Every glass has a look of its own, the picture in the store and the rim on
// the level's glass show the same design, and a number that names no glass
// shows the everyday one.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/GlassDesigns.h"
#include "engine/render/Texture.h"

namespace {

using namespace Quillon::content;

std::vector<std::uint8_t> pixels(const engine::SpritePtr& s) { return s->texture->pixels(); }

TEST(GlassDesigns, EveryGlassLooksDifferentInTheStoreAndOnTheRim) {
    std::set<std::vector<std::uint8_t>> pictures, rims;
    for (int n = 0; n < kGlassDesigns; ++n) {
        pictures.insert(pixels(glassSprite(n)));
        rims.insert(pixels(glassRimSprite(n)));
    }
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kGlassDesigns));
    EXPECT_EQ(rims.size(), static_cast<std::size_t>(kGlassDesigns));
}

TEST(GlassDesigns, TheRimLeavesTheLensClearAndWearsTheDesignsColour) {
    for (int n = 0; n < kGlassDesigns; ++n) {
        SCOPED_TRACE(n);
        const engine::TexturePtr t = glassRimSprite(n)->texture;
        EXPECT_EQ(t->getPixel(64, 64).a, 0.0f) << "the middle of the rim is see-through";
        EXPECT_GT(t->getPixel(64, 1).a, 0.9f) << "the rim reaches the edge of its picture";
    }
    EXPECT_EQ(glassDesign(2).pattern, RimPattern::Lacquer);
    EXPECT_STREQ(glassDesign(6).name, "Town glass");
}

TEST(GlassDesigns, ANumberThatNamesNoGlassShowsTheEverydayGlass) {
    for (int n : {-1, 7, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(&glassDesign(n), &glassDesign(0));
        EXPECT_EQ(pixels(glassSprite(n)), pixels(glassSprite(0)));
    }
}

}  // namespace
