// The City dogs that hide behind a car, a kiosk, a hedge, a bush, a van, a
// planter or the crates, drawn by the renderer in a real window on a virtual X display from
// the camera position where each shows most of itself: the level is started
// as a player starts it, the camera is slid to that view (a place the pan
// can reach) and the picture is compared with its reference. Another dog of
// the level is marked found, so the pictures also show the "Lost dogs"
// panel's tick.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ReferenceImage.h"
#include "content/FrontEndConfig.h"
#include "content/GameScenes.h"
#include "content/LevelSightlines.h"
#include "engine/core/Engine.h"
#include "game/SceneNames.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "platform/desktop/DesktopApp.h"
#include "tests/platform/desktop/TestWindow.h"
#include "platform/desktop/Png.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillon;

struct HiddenDog {
    int level;  // as the code counts
    int dog;    // its index in the level's file
    const char* picture;
};

TEST(LevelSightRender, EachHidingDogShowsItselfFromItsBestView) {
    const HiddenDog dogs[] = {
        {0, 1, "sight_level1_car_dog.png"},    {1, 1, "sight_level2_kiosk_dog.png"},
        {1, 2, "sight_level2_hedge_dog.png"},  {2, 0, "sight_level3_taxi_dog.png"},
        {2, 2, "sight_level3_hedge_dog.png"},  {3, 1, "sight_level4_hedge_dog.png"},
        {3, 2, "sight_level4_van_dog.png"},    {2, 1, "sight_level3_bush_dog.png"},
        {4, 1, "sight_level5_planter_dog.png"}, {4, 2, "sight_level5_bush_dog.png"},
        {4, 3, "sight_level5_crates_dog.png"},
    };
    const zarbotest::TempFolder temp{"zarbo-level-sight"};
    const std::string& folder = temp.path();
    auto e = std::make_unique<engine::Engine>();
    e->application().setPersistentDataPath(folder);
    ASSERT_TRUE(PlayerPrefs::configure(folder, zarbotest::gameKeyText(), nullptr));
    std::string error;
    auto app = desktoptest::openTestWindow(*e, 960, 540, error);
    ASSERT_TRUE(app) << error;
    ASSERT_TRUE(content::registerGameScenes(e->sceneManager(), content::FrontEndConfig{}));

    for (const HiddenDog& d : dogs) {
        SCOPED_TRACE(d.picture);
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(false);
        PlayerPrefs::SetBool(keys::PP, true);
        PlayerPrefs::SetInt(keys::levelnumber, d.level);
        PlayerPrefs::SetInt(keys::levelreached, d.level);
        PlayerPrefs::SetBool(keys::restartlevel, true);  // the first level's title would hide the street
        // The pictures show the street, not the officer's lessons.
        for (const auto& done : {keys::Tut1Complete, keys::Tut2Complete, keys::Tut3Complete}) PlayerPrefs::SetBool(done, true);
        PlayerPrefs::saveGameOnDevice();
        e->loadSceneNow(names::levelBuildIndex(d.level));
        const int start = app->framesRun();
        while (app->framesRun() < start + 3) app->frame();
        engine::SceneObject* co = e->find(names::kLevelControlName);
        ASSERT_TRUE(co && co->getComponent<Control>());
        Control& c = *co->getComponent<Control>();
        ASSERT_TRUE(c.clc && c.mainCamera && c.otfc() && c.levelIntro);
        ASSERT_GT(c.otfc()->objectsToFind.size(), static_cast<std::size_t>(d.dog));
        // The view the player can reach where the dog shows most of itself.
        const content::DogSight sight =
            content::sightOfDog(*e, *c.mainCamera, *c.otfc()->objectsToFind[static_cast<std::size_t>(d.dog)],
                                content::reachableCameraPositions(*e, *c.clc));
        EXPECT_TRUE(sight.fair()) << sight.name << " at best " << sight.bestPixels << " pixels";
        c.levelIntro->getComponent<LevelIntroControl>()->continueButton();
        // The panel as it looks once another dog has been found: ticked, greyed.
        if (c.hudcontrol) c.hudcontrol->initLostDogFound(d.dog == 0 ? 1 : 0);
        // For the picture, of the views that show at least half as much as
        // the best one, the one that shows it nearest the middle.
        const engine::Vector2 middle(c.mainCamera->pixelWidth() * 0.5f, c.mainCamera->pixelHeight() * 0.5f);
        engine::Vector3 shot = sight.bestView;
        float nearest = 1e9f;
        for (const content::ViewSight& v : sight.seenFrom)
            if (v.tappable && v.pixels >= sight.bestPixels * 0.5f && glm::distance(v.middle, middle) < nearest) {
                nearest = glm::distance(v.middle, middle);
                shot = v.view;
            }
        c.mainCamera->transform().setPosition(shot);
        while (app->framesRun() < start + 90) app->frame();
        std::printf("%s: %s shows up to %.0f pixels; drawn from (%.1f, %.1f, %.1f)\n", d.picture, sight.name.c_str(),
                    sight.bestPixels, shot.x, shot.y, shot.z);
        app->captureNextFrame();
        app->frame();
        ASSERT_FALSE(app->capturedFrame().empty());
        desktoptest::expectReference(app->capturedFrame(), d.picture, ZARBO_REFERENCE_DIR, ZARBO_OUTPUT_DIR);
    }
    app.reset();
    e.reset();
}

}  // namespace
