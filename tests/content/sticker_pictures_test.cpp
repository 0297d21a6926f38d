// The sticker book's pictures: each City sticker found as the object its
// level file places, the scene a sticker is drawn from (the object alone, a
// sign sticker only its sign), the cut-out with its paper edge and outline,
// and the drawn stand-ins of runs without a renderer.
#include <gtest/gtest.h>

#include <string>

#include "content/StickerPictures.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace {

namespace content = Quillon::content;
using content::StickerEntry;

std::uint8_t alphaAt(const engine::Sprite& s, int x, int y) {
    return s.texture->pixels()[(static_cast<std::size_t>(y) * s.texture->width() + x) * 4 + 3];
}

TEST(StickerPictures, EveryCityStickerIsTheObjectItsLevelFilePlaces) {
    struct Expected {
        const char* kind;
        int level;
    };
    const Expected city[12] = {{"hydrant", 0}, {"mailbox", 0}, {"pizzeria", 2}, {"bin", 1},
                               {"crate", 1},   {"planter", 2}, {"bench", 2},    {"crate", 3},
                               {"kiosk", 3},   {"bush", 4},    {"bus_stop", 4}, {"fountain", 4}};
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const std::optional<StickerEntry> entry = content::stickerEntry(0, n);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->prop.kind, city[n].kind);
        EXPECT_EQ(entry->level, city[n].level);
    }
    // The other areas have no level files yet; numbers outside are no sticker.
    for (int area = 1; area < 6; ++area)
        for (int n = 0; n < 12; ++n) EXPECT_FALSE(content::stickerBuilt(area, n)) << area << " " << n;
    EXPECT_FALSE(content::stickerEntry(-1, 0));
    EXPECT_FALSE(content::stickerEntry(0, 12));
    EXPECT_FALSE(content::stickerEntry(6, 0));
}

TEST(StickerPictures, ASignStickersSceneShowsTheSignAloneBeforeOneCamera) {
    const services::PlaceSceneSource scenes = content::stickerPictureScenes("test");
    const std::optional<services::PlaceScene> pizza = scenes(content::stickerPictureIndex(0, 2));
    ASSERT_TRUE(pizza);
    engine::Engine e;
    pizza->build(e);
    const auto cameras = e.renderWorld().camerasByDepth();
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras.front()->backgroundColor(), content::kStickerKeyColour);
    // Every renderer that draws belongs to the sign.
    int drawn = 0;
    for (const engine::MeshRenderer* r : e.findObjectsOfType<engine::MeshRenderer>()) {
        bool inSign = false;
        for (const engine::Transform* t = &r->transform(); t; t = t->parent())
            inSign = inSign || t->sceneObject().name() == "PizzaSign";
        EXPECT_TRUE(inSign) << r->sceneObject().name();
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    // A changed game or a sticker of an area not built: another key, no scene.
    EXPECT_NE(content::stickerPictureScenes("other")(content::stickerPictureIndex(0, 2))->key, pizza->key);
    EXPECT_FALSE(scenes(content::stickerPictureIndex(1, 0)));
}

TEST(StickerPictures, ACutOutKeepsTheShapeInsideAPaperEdgeAndItsOutlineMatchesIt) {
    engine::Texture drawn(64, 64, "drawn", content::kStickerKeyColour);
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 40; ++x) drawn.setPixel(x, y, engine::Color::rgb8(200, 30, 30));
    const std::optional<content::StickerPictures> cut = content::cutSticker(drawn, "Test");
    ASSERT_TRUE(cut);
    const engine::Sprite& sticker = *cut->sticker;
    const engine::Sprite& outline = *cut->silhouette;
    const int size = content::kStickerPictureSize;
    ASSERT_EQ(sticker.texture->width(), size);
    // Around the shape, clear; in the middle the shape's colour; just beside
    // it, white paper.
    EXPECT_EQ(alphaAt(sticker, 0, 0), 0);
    EXPECT_EQ(alphaAt(sticker, size - 1, size / 2), 0);
    const engine::Color middle = sticker.texture->getPixel(size / 2, size / 2);
    EXPECT_NEAR(middle.r, 200.0f / 255.0f, 0.01f);
    EXPECT_NEAR(middle.g, 30.0f / 255.0f, 0.01f);
    // The shape fills the height: 30 pixels high against 20 wide, centred.
    int left = size;
    for (int x = 0; x < size; ++x)
        if (sticker.texture->getPixel(x, size / 2).r > 0.7f && sticker.texture->getPixel(x, size / 2).g < 0.3f) {
            left = x;
            break;
        }
    ASSERT_LT(left, size / 2);
    EXPECT_EQ(sticker.texture->getPixel(left - 3, size / 2), engine::Color::white());
    // The outline covers exactly what the sticker covers.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_EQ(alphaAt(sticker, x, y) > 0, alphaAt(outline, x, y) > 0) << x << "," << y;

    engine::Texture empty(32, 32, "empty", content::kStickerKeyColour);
    EXPECT_FALSE(content::cutSticker(empty, "Empty"));
}

TEST(StickerPictures, WithoutARendererEveryStickerIsADrawnDiscOfOneShape) {
    const content::StickerPictures city = content::stickerPictures(0, 0, nullptr);
    const content::StickerPictures notYet = content::stickerPictures(3, 5, nullptr);
    ASSERT_TRUE(city.sticker && notYet.sticker && city.silhouette && notYet.silhouette);
    const int size = content::kStickerPictureSize;
    for (int y = 0; y < size; y += 4)
        for (int x = 0; x < size; x += 4)
            ASSERT_EQ(alphaAt(*city.sticker, x, y) > 0, alphaAt(*notYet.sticker, x, y) > 0) << x << "," << y;
    EXPECT_NE(city.sticker->texture->getPixel(size / 2, size / 2),
              notYet.sticker->texture->getPixel(size / 2, size / 2));
    // Asked again, the same pictures.
    EXPECT_EQ(content::stickerPictures(0, 0, nullptr).sticker, city.sticker);
    EXPECT_EQ(content::stickerPictures(5, 11, nullptr).sticker, notYet.sticker);
}

}  // namespace
