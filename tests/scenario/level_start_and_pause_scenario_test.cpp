// A City level started straight by its number, as `zarbo --scene N` and
// `zarbo-sim --scene N` start it, and the pause panel holding every motion of
// the level still: walkers, vehicles, dogs and their poses.

#include "tests/scenario/LevelScenario.h"

#include <map>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"

namespace scenario {
namespace {

// ---- Started by its number -------------------------------------------------------

class LevelByNumber : public LevelScenario {};

TEST_F(LevelByNumber, TheLevelShowsAndRecordsItsOwnNumber) {
    struct Case {
        const char* what;
        bool saved;             // a saved game exists
        int savedLevelNumber;   // its "levelnumber"
        int level;              // the level started, counted from 0 (build index level + 1)
    };
    const Case cases[] = {
        {"a game last in level 1 starts level 5", true, 0, 4},
        {"a game last in level 4 starts level 2", true, 3, 1},
        {"the level it was last in", true, 2, 2},
        {"no saved game at all", false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved) {
            savedGame([&] {
                PlayerPrefs::SetInt(keys::levelnumber, c.savedLevelNumber);
                PlayerPrefs::SetInt(keys::levelreached, 5);
                PlayerPrefs::SetInt(keys::coins, 123);
            });
        } else {
            PlayerPrefs::DeleteAll();
            std::filesystem::remove_all(runner.engine().application().persistentDataPath());
        }
        PlayerPrefs::DeleteAll();  // a new process knows only the file
        const int index = names::levelBuildIndex(c.level);
        Quillon::content::recordSceneStartedByIndex(runner.engine(), index);
        loadLevel(c.level);

        EXPECT_EQ(control().levelNumber, c.level);
        LevelIntroControl* intro = control().levelIntro->getComponent<LevelIntroControl>();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->levelNumber->text(), "Level " + std::to_string(c.level + 1));

        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelnumber), c.level);
        EXPECT_EQ(PlayerPrefs::GetString(keys::levelname), "City");
        if (c.saved) {
            // Nothing else of the saved game changes.
            EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 123);
            EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 5);
        } else {
            // A new game's table, privacy policy still to be read.
            EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
            EXPECT_FALSE(PlayerPrefs::GetBool(keys::PP));
        }
    }
}

TEST_F(LevelByNumber, OtherScenesLeaveTheSavedGameAlone) {
    savedGame([] { PlayerPrefs::SetInt(keys::levelnumber, 2); });
    const std::string before = PlayerPrefs::Serialize();
    for (int index : {names::kFrontEndBuildIndex, names::kEndSceneBuildIndex, -1, 99}) {
        Quillon::content::recordSceneStartedByIndex(runner.engine(), index);
        reloadSavedGame();
        EXPECT_EQ(PlayerPrefs::Serialize(), before) << "build index " << index;
    }
}

// ---- Pause -----------------------------------------------------------------------

// Where every mesh of the scene (not the interface) is and how it is turned:
// the walkers and vehicles on their paths, the dogs, and every limb of every
// rig, which is what a pose looks like.
using Poses = std::map<std::string, std::pair<engine::Vector3, engine::Vector3>>;

Poses scenePoses(engine::Engine& e) {
    Poses poses;
    std::map<std::string, int> seen;
    for (engine::SceneObject* root : e.roots())
        root->visit(false, [&](engine::SceneObject& o) {
            if (o.getComponent<engine::RectTransform>()) return false;  // the interface moves as it likes
            if (!o.getComponent<engine::MeshRenderer>()) return true;
            std::string key;
            for (engine::Transform* t = &o.transform(); t; t = t->parent()) key = t->sceneObject().name() + "/" + key;
            key += "#" + std::to_string(seen[key]++);
            poses[key] = {o.transform().position(), o.transform().eulerAngles()};
            return true;
        });
    return poses;
}

std::vector<std::string> changed(const Poses& before, const Poses& after) {
    std::vector<std::string> out;
    for (const auto& [key, pose] : before) {
        auto it = after.find(key);
        if (it != after.end() && it->second != pose) out.push_back(key);
    }
    return out;
}

class PausedLevel : public LevelScenario {};

TEST_F(PausedLevel, ThePausePanelHoldsEveryMotionOfTheLevelStill) {
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        startLevel(level);
        dismissIntro();
        frames(60);  // everyone under way

        tapAt(engine::screenRect(*hud().pauseButton).center());
        ASSERT_TRUE(shown(control().pauseMenu));
        runner.step();
        const Poses paused = scenePoses(runner.engine());
        frames(3 * 64);
        const std::vector<std::string> moved = changed(paused, scenePoses(runner.engine()));
        EXPECT_TRUE(moved.empty()) << moved.size() << " objects moved while paused, the first "
                                   << (moved.empty() ? "" : moved.front());

        // The back key closes the panel as its resume button does.
        runner.engine().input().key(engine::KeyCode::Escape, true);
        runner.step();
        runner.engine().input().key(engine::KeyCode::Escape, false);
        ASSERT_FALSE(shown(control().pauseMenu));
        frames(60);
        const std::vector<std::string> resumed = changed(paused, scenePoses(runner.engine()));
        // The walkers walk on and the dogs move again.
        const auto movedOne = [&](const std::string& part) {
            return std::any_of(resumed.begin(), resumed.end(),
                               [&](const std::string& k) { return k.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(movedOne("Dog ")) << "the dogs hold still after the pause";
        EXPECT_GT(resumed.size(), 10u) << "the level stays still after the pause";
    }
}

}  // namespace
}  // namespace scenario
