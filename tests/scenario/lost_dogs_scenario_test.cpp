// The "Lost dogs" panel of a City level, played headless: each dog found is
// ticked off on it (the very dog, whatever the order), and the panel, like
// the row of buttons above it, sits where no City dog is ever seen from any
// place the camera can go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelSightlines.h"
#include "content/LevelUiParts.h"
#include "engine/ui/Ui.h"
#include "tests/scenario/LevelScenario.h"

namespace {

using namespace scenario;
namespace ui = Quillon::content::levelUiNames;

class LostDogs : public LevelScenario {
protected:
    bool ticked(int i) { return shown(hud().lostDogsFound.at(static_cast<std::size_t>(i))); }
    float alphaOf(int i) { return hud().lostDogs.at(static_cast<std::size_t>(i))->color().a; }
};

TEST_F(LostDogs, AFoundDogIsTickedAndGreyedOnThePanel) {
    startLevel(1);
    dismissIntro();
    frames(64);  // the panel slides in
    const int dogs = dogCount();
    ASSERT_EQ(hud().lostDogs.size(), static_cast<std::size_t>(dogs));
    ASSERT_EQ(hud().lostDogsFound.size(), static_cast<std::size_t>(dogs));
    engine::SceneObject& panel = object(ui::kFindTheseDogs);
    EXPECT_TRUE(panel.activeInHierarchy());
    for (int i = 0; i < dogs; ++i) EXPECT_FALSE(ticked(i)) << "dog " << i << " is ticked before it is found";

    // The third dog first: the panel marks that one, not the first slot.
    tapDog(2);
    frames(64);
    for (int i = 0; i < dogs; ++i) EXPECT_EQ(ticked(i), i == 2) << "dog " << i;
    EXPECT_LT(alphaOf(2), 0.7f) << "the found dog's picture steps back";
    EXPECT_FLOAT_EQ(alphaOf(0), 1.0f);
    // The tick lies on the found dog's picture, inside the panel on screen.
    const engine::Rect marker = engine::screenRect(hud().lostDogs[2]->sceneObject());
    const engine::Vector2 tick = engine::screenRect(*hud().lostDogsFound[2]).center();
    EXPECT_TRUE(marker.contains(tick));
    const engine::Rect on = engine::screenRect(panel);
    EXPECT_TRUE(on.x >= 0.0f && on.y >= 0.0f && on.xMax() <= 1920.0f && on.yMax() <= 1080.0f) << "the panel is on screen";

    tapDog(0);
    frames(64);
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(ticked(2));
    EXPECT_FALSE(ticked(1));
    EXPECT_EQ(otf().totFound, 2);
}

// While a hint holds the camera, its notice takes the top of the screen and
// the panel steps aside; once the dog is tapped the panel is back.
TEST_F(LostDogs, ThePanelStepsAsideForTheHintsNotice) {
    startLevel(1, [] { PlayerPrefs::SetInt(keys::hints, 3); });
    dismissIntro();
    frames(64);
    engine::SceneObject& panel = object(ui::kFindTheseDogs);
    const engine::Rect notice = engine::screenRect(*control().hintHoldNotice);
    EXPECT_GT(engine::screenRect(panel).xMax(), 0.0f);
    tapAt(engine::screenRect(*hud().hudHints).center());
    frames(2 * 64);
    ASSERT_TRUE(shown(control().hintHoldNotice));
    EXPECT_LE(engine::screenRect(panel).xMax(), 0.0f) << "the panel is off screen";
    EXPECT_FALSE(engine::screenRect(panel).overlaps(notice));
    const int hinted = [&] {
        for (int i = 0; i < dogCount(); ++i)
            if (tapReaches(dog(i))) return i;
        return -1;
    }();
    ASSERT_GE(hinted, 0) << "the hint shows a dog";
    tapAt(screenPointOf(dog(hinted)));
    frames(3 * 64);
    EXPECT_FALSE(shown(control().hintHoldNotice));
    EXPECT_GT(engine::screenRect(panel).x, 0.0f) << "the panel is back";
    EXPECT_TRUE(ticked(hinted));
}

// A level replayed for its stickers has every dog home: all are ticked.
TEST_F(LostDogs, AReplayShowsEveryDogTickedOff) {
    startLevel(0, [] {
        PlayerPrefs::SetInt(keys::levelreached, 3);
        PlayerPrefs::SetBool(keys::played(0), true);
        PlayerPrefs::SetBool(keys::replay, true);
    });
    for (int i = 0; i < dogCount(); ++i) EXPECT_TRUE(ticked(i)) << "dog " << i;
}

// A dog index beyond the panel's is a fault of the caller: a log line, and
// the panel stays as it was.
TEST_F(LostDogs, AMarkForADogThePanelDoesNotHaveIsLoggedAndIgnored) {
    startLevel(0);
    dismissIntro();
    hud().initLostDogFound(7);
    hud().initLostDogFound(-1);
    for (int i = 0; i < dogCount(); ++i) EXPECT_FALSE(ticked(i));
    EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "no lost-dog marker for dog 7"));
}

// Over every place the camera can go in each City level, no bit of a dog
// that shows lies under the panel or the row of buttons and the clock.
TEST_F(LostDogs, ThePanelAndTheButtonsCoverNoPlaceWhereACityDogShows) {
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        startLevel(level);
        dismissIntro();
        frames(64);  // the panel has slid in
        struct Cover {
            std::string name;
            engine::Rect rect;
        };
        std::vector<Cover> covers;
        // The glass button shows only once the first level is done.
        for (const char* name : {ui::kFindTheseDogs, ui::kPauseButton, ui::kHudTimer, "HUD Paws", ui::kHints,
                                 ui::kGlassButton})
            if (engine::SceneObject* o = runner.engine().find(name)) covers.push_back({name, engine::screenRect(*o)});
        Quillon::content::SightOptions options;
        options.panStep = 1.0f;
        options.gridPixels = 4.0f;
        int seen = 0, covered = 0;
        std::string where;
        options.onSeen = [&](const engine::Vector3& view, const engine::Vector2& p) {
            ++seen;
            for (const Cover& c : covers)
                if (c.rect.contains(p)) {
                    if (covered++ == 0)
                        where = c.name + " over (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                                ") seen from x " + std::to_string(view.x) + ", height " + std::to_string(view.y);
                }
        };
        const auto views = Quillon::content::reachableCameraPositions(runner.engine(), cameraControl(), options);
        for (int i = 0; i < dogCount(); ++i) Quillon::content::sightOfDog(runner.engine(), camera(), dog(i), views, options);
        EXPECT_GT(seen, 0);
        EXPECT_EQ(covered, 0) << covered << " of " << seen << " bits of dogs lie under the interface, first " << where;
    }
}

}  // namespace
