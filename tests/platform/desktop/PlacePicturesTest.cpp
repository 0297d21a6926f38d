// The pictures of places, drawn by the renderer in a real window (Xvfb,
// Mesa's software renderer): level 1's picture against its reference and
// the area's wide one, the files that keep them (made once, read back, a
// damaged or foreign file made again with a log line, a changed key made
// anew), and the saved game left as it was by making them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ImageCompare.h"
#include "ReferenceImage.h"
#include "content/Pictures.h"
#include "content/LevelFiles.h"
#include "content/LevelScene.h"
#include "content/PlaceScenes.h"
#include "content/StickerPictures.h"
#include "engine/core/Engine.h"
#include "level/HUDControl.h"
#include "platform/desktop/PlacePictureMaker.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/platform/desktop/TestWindow.h"
#include "tests/support/TestSupport.h"

namespace {

namespace content = Quillon::content;
using desktop::PixelImage;
using desktop::PlacePictureMaker;
using desktop::PlacePictureOptions;

constexpr const char* kVersion = "test";

PixelImage pixelsOf(const engine::Texture& t) {
    PixelImage image;
    image.width = t.width();
    image.height = t.height();
    image.rgba = t.pixels();
    return image;
}

class PlacePictures : public ::testing::Test {
public:
    void SetUp() override {
        std::string error;
        app_ = desktoptest::openTestWindow(engine_, 640, 360, error);
        ASSERT_TRUE(app_) << error;
        log_ = std::make_shared<engine::MemoryLogSink>();
        engine_.log().addSink(log_);
    }

    PlacePictureOptions options(std::string version = kVersion) const {
        PlacePictureOptions o;
        o.folder = folder_.path() + "/pictures";
        o.levelWidth = content::kLevelPictureWidth;
        o.levelHeight = content::kLevelPictureHeight;
        o.areaWidth = content::kAreaPictureWidth;
        o.areaHeight = content::kAreaPictureHeight;
        o.levels = content::levelPictureScenes(version);
        o.areas = content::areaPictureScenes(version);
        o.stickerSize = content::kStickerDrawSize;
        o.stickers = content::stickerPictureScenes(version);
        return o;
    }
    // A maker as a new start of the game has it, drawing with the window.
    std::unique_ptr<PlacePictureMaker> maker(std::string version = kVersion) {
        auto m = std::make_unique<PlacePictureMaker>(engine_.log(), options(std::move(version)));
        m->attach(&app_->renderer());
        return m;
    }
    std::string keptFile(int level, std::string version = kVersion) const {
        const std::optional<services::PlaceScene> scene = content::levelPictureScenes(std::move(version))(level);
        return folder_.path() + "/pictures/" + PlacePictureMaker::fileName("level", level, scene->key);
    }

protected:
    zarbotest::TempFolder folder_{"zarbo-place-pictures"};
    engine::Engine engine_;
    std::unique_ptr<desktop::DesktopApp> app_;
    std::shared_ptr<engine::MemoryLogSink> log_;
};

TEST_F(PlacePictures, LevelOneIsPicturedFromItsOwnSceneAndTheAreaWider) {
    auto pictures = maker();
    engine::TexturePtr level = pictures->levelPicture(0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->width(), content::kLevelPictureWidth);
    EXPECT_EQ(level->height(), content::kLevelPictureHeight);
    // Not the drawn picture the front end falls back on: that one is small
    // and flat, this one the level's street.
    EXPECT_NE(level->width(), content::levelPicture(0)->texture->width());
    desktoptest::expectReference(pixelsOf(*level), "picture_level1.png", ZARBO_REFERENCE_DIR, ZARBO_OUTPUT_DIR);

    engine::TexturePtr area = pictures->areaPicture(0);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->width(), content::kAreaPictureWidth);
    desktoptest::expectReference(pixelsOf(*area), "picture_area_city.png", ZARBO_REFERENCE_DIR, ZARBO_OUTPUT_DIR);

    // Levels and areas without a scene yet keep the drawn pictures.
    EXPECT_FALSE(pictures->levelPicture(29));
    EXPECT_FALSE(pictures->areaPicture(5));
    EXPECT_EQ(content::levelPicture(29, pictures.get())->texture->width(), content::levelPicture(29)->texture->width());
    // Without a renderer none are made.
    pictures->attach(nullptr);
    EXPECT_FALSE(pictures->levelPicture(1));
}

TEST_F(PlacePictures, AStickerIsItsObjectDrawnAloneAgainstTheKeyColourAndKept) {
    auto pictures = maker();
    engine::TexturePtr hydrant = pictures->stickerPicture(0, 0);
    ASSERT_TRUE(hydrant);
    ASSERT_EQ(hydrant->width(), content::kStickerDrawSize);
    // The key colour around the object, the object in the middle.
    const engine::Color key = content::kStickerKeyColour;
    const auto near = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.05f;
    };
    EXPECT_TRUE(near(hydrant->getPixel(2, 2), key));
    EXPECT_TRUE(near(hydrant->getPixel(content::kStickerDrawSize - 3, content::kStickerDrawSize - 3), key));
    EXPECT_FALSE(near(hydrant->getPixel(content::kStickerDrawSize / 2, content::kStickerDrawSize / 2), key));
    const std::optional<services::PlaceScene> scene =
        content::stickerPictureScenes(kVersion)(content::stickerPictureIndex(0, 0));
    EXPECT_TRUE(zarbotest::fileExists(folder_.path() + "/pictures/" +
                                      PlacePictureMaker::fileName("sticker", 0, scene->key)));
    // The book cuts it out: the sticker book's picture is this one, not the
    // drawn stand-in.
    const content::StickerPictures cut = content::stickerPictures(0, 0, pictures.get());
    EXPECT_NE(cut.sticker, content::stickerPictures(0, 0, nullptr).sticker);
    EXPECT_EQ(content::stickerPictures(0, 0, pictures.get()).sticker, cut.sticker);
    // Stickers of areas not built yet, and numbers beyond, have none.
    EXPECT_FALSE(pictures->stickerPicture(1, 0));
    EXPECT_FALSE(pictures->stickerPicture(0, 12));
}

// The level's own sticker-found popup and intro show each sticker as the
// book does: cut out of the same drawn picture.
TEST_F(PlacePictures, ALevelShowsItsStickersAsTheBookDoes) {
    std::shared_ptr<PlacePictureMaker> pictures = maker();
    content::LevelSceneOptions options;
    options.pictures = pictures;
    const content::EmbeddedFile* file = content::levelFileOf(0);
    ASSERT_NE(file, nullptr);
    engine_.sceneManager().addScene("Level 1", [&](engine::Engine& e) {
        content::buildLevelSceneFromFile(e, file->name, file->text, "Level 1", options);
    });
    engine_.loadSceneNow(0);
    Quillon::HUDControl* hud = engine_.findObjectOfType<Quillon::HUDControl>();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->stickers.size(), 72u);
    EXPECT_EQ(hud->stickers[0], content::stickerPictures(0, 0, pictures.get()).sticker);
    EXPECT_NE(hud->stickers[0], content::stickerPictures(0, 0, nullptr).sticker);
    // An area not built yet keeps its stand-ins.
    EXPECT_EQ(hud->stickers[12], content::stickerPictures(1, 0, nullptr).sticker);
}

TEST_F(PlacePictures, AreMadeOnceKeptAndMadeAgainWhenTheirFileIsBadOrTheirKeyChanges) {
    PixelImage first;
    {
        auto pictures = maker();
        ASSERT_TRUE(pictures->levelPicture(0));
        first = pixelsOf(*pictures->levelPicture(0));  // the second ask is the same picture
        EXPECT_EQ(pictures->made(), 1);
        EXPECT_TRUE(zarbotest::fileExists(keptFile(0)));
    }
    {
        // A later start reads it back.
        auto pictures = maker();
        engine::TexturePtr again = pictures->levelPicture(0);
        ASSERT_TRUE(again);
        EXPECT_EQ(pictures->made(), 0);
        EXPECT_EQ(pictures->read(), 1);
        EXPECT_EQ(again->pixels(), first.rgba);
    }
    struct Bad {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    const PixelImage small{4, 4, std::vector<std::uint8_t>(64, 200)};
    const Bad bad[] = {
        {"cut short", zarbotest::readText(keptFile(0)).substr(0, 300), "is damaged"},
        {"not a picture", "not a picture at all", "is damaged"},
        {"a picture of another size", desktop::encodePng(small), "not a picture of 300x190"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        zarbotest::writeText(keptFile(0), b.bytes);
        log_->clear();
        auto pictures = maker();
        engine::TexturePtr remade = pictures->levelPicture(0);
        ASSERT_TRUE(remade);
        EXPECT_EQ(pictures->made(), 1);
        EXPECT_TRUE(log_->contains(engine::LogLevel::Warning, b.logged));
        EXPECT_EQ(remade->pixels(), first.rgba);
        // And kept whole again.
        EXPECT_EQ(desktop::decodePng(zarbotest::readText(keptFile(0)))->rgba, first.rgba);
    }
    {
        // A new version of the game makes its own.
        auto pictures = maker("next");
        ASSERT_TRUE(pictures->levelPicture(0));
        EXPECT_EQ(pictures->made(), 1);
        EXPECT_NE(keptFile(0, "next"), keptFile(0));
        EXPECT_TRUE(zarbotest::fileExists(keptFile(0, "next")));
    }
    // The key follows the level's data.
    EXPECT_NE(content::placeSceneKey("{ \"level\": 1 }", kVersion), content::placeSceneKey("{ \"level\": 2 }", kVersion));
}

TEST_F(PlacePictures, LeaveTheSavedGameAsItWas) {
    ASSERT_TRUE(Quillon::PlayerPrefs::configure(folder_.path(), zarbotest::gameKeyText(), &engine_.log()));
    Quillon::PlayerPrefs::SetInt(Quillon::keys::levelreached, 4);
    Quillon::PlayerPrefs::SetInt(Quillon::keys::levelnumber, 2);
    Quillon::PlayerPrefs::saveGameOnDevice();
    const std::string saved = zarbotest::readText(Quillon::PlayerPrefs::secureFilePath());
    const std::string table = Quillon::PlayerPrefs::Serialize();
    log_->clear();

    auto pictures = maker();
    for (int level = 0; level < 5; ++level) EXPECT_TRUE(pictures->levelPicture(level)) << level;
    EXPECT_TRUE(pictures->areaPicture(0));

    EXPECT_EQ(Quillon::PlayerPrefs::Serialize(), table);
    EXPECT_EQ(zarbotest::readText(Quillon::PlayerPrefs::secureFilePath()), saved);
    EXPECT_FALSE(log_->contains("ave game on device"));
    EXPECT_FALSE(log_->contains("Load Game From Device"));
}

}  // namespace
