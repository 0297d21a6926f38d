#pragma once
// A headless run of a real level scene for scenario tests: a saved game as
// the front end leaves it when a level starts, the level loaded by its build
// index, and the player's finger: taps on the screen points of the level's
// dogs and stickers, drags that pan the camera, presses on the interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/Layers.h"
#include "frontend/TitleDogControl.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "motion/FollowWaypointsControl.h"
#include "platform/services/Analytics.h"
#include "tests/scenario/FrontEndScenario.h"
#include "tests/scenario/LevelTargets.h"

namespace scenario {

using Quillon::CameraLevelControl;
using Quillon::Control;
using Quillon::HUDControl;
using Quillon::LevelIntroControl;
using Quillon::ObjectsToFindControl;

class LevelScenario : public FrontEndScenario {
protected:
    // The saved game of a player who has just started level `level` from the
    // front end: the frontier level unless `edit` says otherwise, with the
    // officer's three lessons done (a test of a lesson clears its key). The
    // level scene is loaded and has started when this returns.
    void startLevel(int level, const std::function<void()>& edit = {}) {
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelnumber, level);
            PlayerPrefs::SetInt(keys::levelreached, level);
            PlayerPrefs::SetString(keys::levelname, "City 1." + std::to_string(level % 5 + 1));
            lessonsDone();
            if (edit) edit();
        });
        loadLevel(level);
    }

    void loadLevel(int level) {
        engine::SceneManager& scenes = runner.engine().sceneManager();
        if (scenes.sceneCount() == 0) {
            ASSERT_TRUE(Quillon::content::registerGameScenes(scenes, config));
        }
        ASSERT_TRUE(runner.loadScene(level + 1));
        frames(1);
    }

    Control& control() { return *object("Control").getComponent<Control>(); }
    ObjectsToFindControl& otf() { return *control().otfc(); }
    HUDControl& hud() { return *control().hudcontrol; }
    engine::Camera& camera() { return *control().mainCamera; }
    CameraLevelControl& cameraControl() { return *control().clc; }
    engine::SceneObject& dog(int i) { return *otf().objectsToFind.at(static_cast<std::size_t>(i)); }
    int dogCount() { return static_cast<int>(otf().objectsToFind.size()); }
    float now() { return runner.engine().time().time(); }

    // The first level opens with its title: once the prompt shows and the
    // title dog has run its course, a tap starts the level.
    void passTitle() {
        for (int f = 0; f < 40 * 64 && control().titleOn; ++f) {
            Quillon::TitleDogControl* dog = control().tdc.get();
            if (shown(control().tapToPlay) && (!dog || dog->titlePhase >= Quillon::TitleDogControl::kDone))
                tapAt(engine::Vector2(960.0f, 540.0f));
            else
                runner.step();
        }
        ASSERT_FALSE(control().titleOn) << "the title never let the level start";
    }

    // Presses the intro's start button and waits until taps are taken.
    void dismissIntro() {
        if (control().titleOn) passTitle();
        LevelIntroControl* intro = control().levelIntro->getComponent<LevelIntroControl>();
        ASSERT_NE(intro, nullptr);
        ASSERT_TRUE(shown(intro->startButtonContainer));
        tapAt(engine::screenRect(*intro->startButtonContainer).center());
        ASSERT_FALSE(shown(control().levelIntro));
        frames(40);  // the 0.25-second touch delay and the 0.5-second fade
    }

    // A finger down and up at one point: the release (the tap) lands in the
    // second frame.
    void tapAt(engine::Vector2 at) {
        runner.engine().input().touchDown(0, at);
        runner.step();
        runner.engine().input().touchUp(0, at);
        runner.step();
    }

    // A finger pressed at `from`, moved by `by` over `steps` frames, held
    // one more frame and lifted.
    void dragBy(engine::Vector2 from, engine::Vector2 by, int steps = 4) {
        engine::Input& in = runner.engine().input();
        in.touchDown(0, from);
        runner.step();
        for (int s = 1; s <= steps; ++s) {
            in.touchMove(0, from + by * (static_cast<float>(s) / static_cast<float>(steps)));
            runner.step();
        }
        runner.step();
        in.touchUp(0, from + by);
        runner.step();
    }

    engine::Vector2 screenPointOf(engine::SceneObject& o) { return scenario::screenPointOf(camera(), o); }
    bool tapReaches(engine::SceneObject& o) { return scenario::tapReaches(runner.engine(), camera(), o); }

    // Pans the camera (by dragging the scene) until a tap can reach `o`;
    // false when no camera position within the walls sees it.
    bool bringIntoView(engine::SceneObject& o) {
        CameraLevelControl& clc = cameraControl();
        const std::optional<CameraMove> move =
            panToSee(runner.engine(), camera(), o, {clc.cameraLimitLower, clc.cameraLimitUpper});
        if (!move) return false;
        if (std::fabs(move->up) > 0.01f) {
            // A finger held 10 pixels below its press point raises the camera
            // 0.2 units a frame (above it, lowers it), up to the limit.
            engine::Input& in = runner.engine().input();
            const engine::Vector2 p(960.0f, 500.0f);
            in.touchDown(0, p);
            runner.step();
            in.touchMove(0, p + engine::Vector2(0.0f, move->up > 0 ? -10.0f : 10.0f));
            frames(static_cast<int>(std::ceil(std::fabs(move->up) / 0.2f)) + 2);
            in.touchUp(0, p);
            runner.step();
            frames(20);
        }
        if (std::fabs(move->right) > 0.01f) {
            // The scene follows the finger: the camera goes right as the finger goes left.
            dragBy(engine::Vector2(960.0f, 500.0f), engine::Vector2(-move->right / Control::kPanUnitsPerPixel, 0.0f), 8);
            frames(20);  // the drag's touch delay
        }
        return tapReaches(o);
    }

    // Taps dog `i` where it can be seen.
    void tapDog(int i) {
        ASSERT_TRUE(bringIntoView(dog(i))) << dog(i).name() << " cannot be reached by a tap";
        tapAt(screenPointOf(dog(i)));
    }

    // A point of the sky or the ground that holds no dog: a wrong tap.
    engine::Vector2 emptySpot() {
        for (float x = 100.0f; x < 1900.0f; x += 60.0f)
            for (float y = 1000.0f; y > 400.0f; y -= 60.0f) {
                const engine::Vector2 p(x, y);
                if (runner.engine().eventSystem().isPointerOverGameObject(p)) continue;
                engine::RaycastHit hit;
                const bool onDog = runner.engine().physics().raycast(camera().screenPointToRay(p), hit, 1000.0f,
                                                                     ObjectsToFindControl::dogRayMask()) &&
                                   hit.sceneObject && hit.sceneObject->layer() == Quillon::layers::kDog;
                if (!onDog) return p;
            }
        ADD_FAILURE() << "no empty spot on the screen";
        return {};
    }

    // The analytics file's events of one kind ("progression", "design").
    std::vector<nlohmann::json> analyticsEvents(const std::string& kind) {
        std::vector<nlohmann::json> out;
        std::ifstream in(services::analyticsFilePath(runner.engine().application().persistentDataPath()));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == kind) out.push_back(j);
        }
        return out;
    }

    int logged(const std::string& line) {
        int n = 0;
        for (const auto& entry : log->entries())
            if (entry.line == line) ++n;
        return n;
    }
};

}  // namespace scenario
