// The level files: what the reader says about damaged files, every embedded
// file reading, and the City's five levels built headless with every object
// the level code expects, their stickers, and every dog within a tap's reach.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Effects.h"
#include "content/GameScenes.h"
#include "content/LevelData.h"
#include "content/LevelFile.h"
#include "content/LevelFiles.h"
#include "content/LevelScene.h"
#include "content/LevelSightlines.h"
#include "content/PlaceholderScene.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/Layers.h"
#include "game/SceneNames.h"
#include "frontend/TitleDogControl.h"
#include "engine/render/MeshRenderer.h"
#include "level/CameraLevelControl.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/Control.h"
#include "level/ObjectsToFindControl.h"
#include "motion/FollowWaypointsControl.h"
#include "platform/headless/HeadlessRunner.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"
#include "tests/support/TestSupport.h"

namespace {

using nlohmann::json;
using namespace Quillon;
using namespace Quillon::content;

// ---------------------------------------------------------------- reading

// A small level that reads: level 2 with its four dogs, one behind a door,
// one on a path, a walker and a car.
json smallLevel() {
    // The text is parsed afresh on each call, so a caller can edit its copy without touching
    // another test's. The fault table below addresses entries by index: dogs[2] is the one with
    // the door, dogs[3] the one on the path, props[1] the hydrant. Reordering the lists would make
    // those edits hit the wrong entry. The four dogs are also needed, because the reader checks
    // the count against the level number.
    return json::parse(R"({
        "level": 2,
        "camera": {"position": [0, 8, -10]},
        "stickerNamesToFind": ["SM_Prop_LargeSign_Pizza", "SM_Prop_Hydrant"],
        "props": [{"kind": "house", "name": "House", "position": [0, 0, 12]},
                  {"kind": "hydrant", "name": "SM_Prop_Hydrant_00", "position": [3, 0, 9]}],
        "paths": [{"name": "Street", "points": [[-10, 0, 2], [10, 0, 2]]}],
        "dogs": [{"position": [1, 0, 1]}, {"position": [2, 0, 1], "idleActions": [10, 4]},
                 {"position": [3, 0, 11], "door": "House"}, {"position": [4, 0, 1], "path": "Street", "speed": 1}],
        "walkers": [{"position": [0, 0, 9], "path": "Street"}],
        "vehicles": [{"kind": "car", "position": [0, 0, 2], "path": "Street"}]
    })");
}

// The camera object in the small level holds nothing but a position, so the other camera values
// checked here come from the reader. The first dog likewise has no name and no idle actions: it
// must come out as "Dog 1", counted from one, with actions 1 and 2, while the second dog keeps its
// own 10 and 4.
TEST(LevelFileReader, ReadsASmallLevelWithItsDefaults) {
    const LevelFileResult r = readLevelFile("level02.json", smallLevel().dump());
    // This must be an ASSERT, because the next line dereferences r.level, which is of use only
    // after a successful read.
    ASSERT_TRUE(r) << r.error;
    const LevelFile& f = *r.level;
    EXPECT_EQ(f.level, 2);
    EXPECT_FALSE(f.titleOn);
    EXPECT_FLOAT_EQ(f.camera.fieldOfView, 53.1f);
    EXPECT_FLOAT_EQ(f.camera.leftLimitDistance, 10.0f);
    EXPECT_FLOAT_EQ(f.camera.cameraLimitLower, 6.0f);
    EXPECT_FLOAT_EQ(f.camera.cameraLimitUpper, 10.5f);
    EXPECT_FALSE(f.camera.nomove);
    ASSERT_EQ(f.dogs.size(), 4u);
    EXPECT_EQ(f.dogs[0].name, "Dog 1");
    EXPECT_EQ(f.dogs[0].idleAction1, 1);
    EXPECT_EQ(f.dogs[0].idleAction2, 2);
    EXPECT_EQ(f.dogs[1].idleAction1, 10);
    EXPECT_EQ(f.dogs[1].idleAction2, 4);
    EXPECT_EQ(f.dogs[2].door, "House");
    EXPECT_EQ(f.dogs[3].path, "Street");
    EXPECT_EQ(f.props[1].name, "SM_Prop_Hydrant_00");
    EXPECT_EQ(f.vehicles[0].kind, "car");
}

// One damaged file: `edit` makes a change to a fresh small level, `message` is the complete error
// text expected for it, and `what` is a label printed when the case fails.
struct BadEdit {
    const char* what;
    std::function<void(json&)> edit;
    std::string message;
};

// Each row starts from a level that reads, so the fault it adds is the only reason for a refusal.
// Messages are compared in full, which ties the reader to the exact field path, list index and
// wording. A changed wording in the reader has to be changed here too.
TEST(LevelFileReader, NamesTheFileAndTheFieldOfEveryFault) {
    // Some rows break two rules at once and so pin which is reported first. Level 30 also
    // disagrees with the file name, yet the range is what must be named. Seven dogs are also the
    // wrong number for level 2, yet the limit of six entries comes first. The crossed height
    // limits rest on a default: the lower limit of 11 is compared with an upper one of 10.5 that
    // the file doesn't give.
    const std::vector<BadEdit> cases = {
        {"dog position of two numbers", [](json& j) { j["dogs"][1]["position"] = {1, 2}; },
         "level02.json: dogs[1].position: expected 3 numbers"},
        {"a text for a coordinate", [](json& j) { j["dogs"][0]["position"][2] = "far"; },
         "level02.json: dogs[0].position: expected 3 numbers"},
        {"a typo in a dog's key", [](json& j) { j["dogs"][0]["posiiton"] = {1, 0, 1}; },
         "level02.json: dogs[0].posiiton: unknown key"},
        {"a typo at the top", [](json& j) { j["tutorailOn"] = true; }, "level02.json: tutorailOn: unknown key"},
        {"no level number", [](json& j) { j.erase("level"); }, "level02.json: level: missing"},
        {"the level of another file", [](json& j) { j["level"] = 3; },
         "level02.json: level: 3 does not match the file's name"},
        {"a level beyond the thirty", [](json& j) { j["level"] = 30; },
         "level02.json: level: expected a whole number from 0 to 29"},
        {"no camera", [](json& j) { j.erase("camera"); }, "level02.json: camera: missing"},
        {"a flat field of view", [](json& j) { j["camera"]["fieldOfView"] = 0; },
         "level02.json: camera.fieldOfView: expected a number from 1 to 179"},
        {"height limits crossed", [](json& j) { j["camera"]["cameraLimitLower"] = 11; },
         "level02.json: camera.cameraLimitLower: above cameraLimitUpper"},
        {"a word for a switch", [](json& j) { j["camera"]["nomove"] = "yes"; },
         "level02.json: camera.nomove: expected true or false"},
        {"an unknown prop kind", [](json& j) { j["props"][0]["kind"] = "castle"; },
         "level02.json: props[0].kind: no prop kind \"castle\""},
        {"a prop name used twice", [](json& j) { j["props"][1]["name"] = "House"; },
         "level02.json: props[1].name: \"House\" is used twice"},
        {"a zero scale", [](json& j) { j["props"][0]["scale"] = 0; },
         "level02.json: props[0].scale: expected a number from 0.01 to 100"},
        {"a dog on a missing path", [](json& j) { j["dogs"][3]["path"] = "Nowhere"; },
         "level02.json: dogs[3].path: no path named \"Nowhere\""},
        {"a dog behind a missing prop", [](json& j) { j["dogs"][2]["door"] = "Shed"; },
         "level02.json: dogs[2].door: no prop named \"Shed\""},
        {"one idle action", [](json& j) { j["dogs"][0]["idleActions"] = {1}; },
         "level02.json: dogs[0].idleActions: expected 2 action codes"},
        {"a fractional look", [](json& j) { j["dogs"][0]["look"] = 1.5; },
         "level02.json: dogs[0].look: expected a whole number"},
        {"a dog too few", [](json& j) { j["dogs"].erase(3); },
         "level02.json: dogs: level 2 hides 4 dogs, the file has 3"},
        {"seven dogs", [](json& j) { j["dogs"].push_back(j["dogs"][0]), j["dogs"].push_back(j["dogs"][0]),
                                     j["dogs"].push_back(j["dogs"][0]); },
         "level02.json: dogs: at most 6 entries"},
        {"thirteen sticker names",
         [](json& j) {
             // The small level already lists two names, so eleven more make thirteen, one above
             // the limit. The number at the end keeps the added names distinct, so the duplicate
             // check has nothing to report instead.
             for (int i = 0; i < 11; ++i) j["stickerNamesToFind"].push_back("Sticker" + std::to_string(i));
         },
         "level02.json: stickerNamesToFind: at most 12 entries"},
        {"an empty sticker name", [](json& j) { j["stickerNamesToFind"][1] = ""; },
         "level02.json: stickerNamesToFind[1]: expected a text that is not empty"},
        {"a sticker name twice", [](json& j) { j["stickerNamesToFind"][1] = "SM_Prop_LargeSign_Pizza"; },
         "level02.json: stickerNamesToFind[1]: \"SM_Prop_LargeSign_Pizza\" is used twice"},
        {"a path without points", [](json& j) { j["paths"][0]["points"] = json::array(); },
         "level02.json: paths[0].points: expected at least one point"},
        {"a house for a vehicle", [](json& j) { j["vehicles"][0]["kind"] = "house"; },
         "level02.json: vehicles[0].kind: no vehicle kind \"house\""},
        {"a walker running backwards", [](json& j) { j["walkers"][0]["speed"] = -1; },
         "level02.json: walkers[0].speed: expected a number from 0 to 50"},
        {"a far-away walker", [](json& j) { j["walkers"][0]["position"][0] = 1e9; },
         "level02.json: walkers[0].position[0]: expected a number from -10000 to 10000"},
        {"a list that is an object", [](json& j) { j["props"] = json::object(); },
         "level02.json: props: expected a list"},
        {"a dog that is a number", [](json& j) { j["dogs"][0] = 5; },
         "level02.json: dogs[0]: expected an object"},
    };
    // The checks are EXPECTs, so a failing row does not stop the later ones. The label tells which
    // row it was, as the line number is the same for them all.
    for (const BadEdit& c : cases) {
        json j = smallLevel();
        c.edit(j);
        const LevelFileResult r = readLevelFile("level02.json", j.dump());
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.error, c.message) << c.what;
    }
}

// Here just the start of the message is compared. For the overflowing number 1e999 that is merely
// the file name, leaving open whether the parser or a range check refuses it. The hundred thousand
// open brackets check that deep nesting ends in an error and not in an exhausted stack. A repeated
// "level" key is no fault in itself: the reader gets past it and complains about the missing
// camera.
TEST(LevelFileReader, TextThatIsNoLevelIsRefusedWithoutACrash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "level07.json: not valid JSON: parse error"},
        {"{\"level\": 7,", "level07.json: not valid JSON: parse error"},
        {"[1, 2, 3]", "level07.json: expected an object"},
        {"\"level\"", "level07.json: expected an object"},
        {"{\"level\": 7, \"camera\": {\"position\": [0, 8, 1e999]}}", "level07.json: "},
        {std::string(100000, '['), "level07.json: not valid JSON: parse error"},
        {"{\"level\": 7, \"level\": 7}", "level07.json: camera: missing"},
    };
    for (const auto& [text, start] : cases) {
        const LevelFileResult r = readLevelFile("level07.json", text);
        // The text is cut to 60 characters so that a failure of the bracket case doesn't print all
        // 100000 of them.
        EXPECT_FALSE(r) << text.substr(0, 60);
        // With a start position of 0, rfind can match at the beginning alone: it gives 0 when the
        // message begins with `start` and npos otherwise.
        EXPECT_EQ(r.error.rfind(start, 0), 0u) << r.error;
    }
}

// The accepted form has exactly two digits, and the number must be a level from 0 to 29. So
// "level3.json" fails for its single digit and "level30.json" for its range, and both give no
// value where a number might be mistaken for a level.
TEST(LevelFileReader, FileNamesGiveTheirLevel) {
    EXPECT_EQ(levelOfFileName("level00.json"), 0);
    EXPECT_EQ(levelOfFileName("level29.json"), 29);
    EXPECT_EQ(levelOfFileName("level30.json"), std::nullopt);
    EXPECT_EQ(levelOfFileName("level3.json"), std::nullopt);
    EXPECT_EQ(levelOfFileName("levelAB.json"), std::nullopt);
    EXPECT_EQ(levelOfFileName("README.md"), std::nullopt);
    // A file of another name is read without the name check.
    json j = smallLevel();
    // The small level says it is level 2, but "try.json" yields no level to compare that with, so
    // the read must succeed.
    EXPECT_TRUE(readLevelFile("try.json", j.dump())) << readLevelFile("try.json", j.dump()).error;
}

// ------------------------------------------------------- the embedded files

std::map<int, LevelFile> embeddedLevels() {
    // Files that do not read are left out without a word, so callers check that a level is present
    // before relying on it. The key is the number inside the file, not the one in its name; the
    // next test makes sure that the two agree.
    std::map<int, LevelFile> out;
    for (const EmbeddedFile& f : embeddedLevelFiles()) {
        LevelFileResult r = readLevelFile(f.name, f.text);
        if (r) out[r.level->level] = *r.level;
    }
    return out;
}

TEST(EmbeddedLevelFiles, EveryFileReadsAndTheCityIsThere) {
    for (const EmbeddedFile& f : embeddedLevelFiles()) {
        const LevelFileResult r = readLevelFile(f.name, f.text);
        // Reading stops at the first bad file, since the line below needs r.level. The reader's
        // own message names the file and field at fault.
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(levelOfFileName(f.name), r.level->level) << f.name;
    }
    const auto levels = embeddedLevels();
    for (int level = 0; level < 5; ++level) EXPECT_TRUE(levels.count(level)) << "level " << level;
}

// The name is base + "_" + two digits: the sticker number of the base.
std::optional<std::size_t> stickerNumber(const LevelFile& f, const std::string& name) {
    // The length is compared first, which makes the two digit lookups stay inside the name. For
    // "SM_Prop_Hydrant_00" the base has 15 characters and the name 18, so the underscore is at
    // index 15 and the digits are at 16 and 17. In the small level that base is the second entry,
    // so the result is 1. A name that fits no base gives no value.
    for (std::size_t k = 0; k < f.stickerNamesToFind.size(); ++k) {
        const std::string& base = f.stickerNamesToFind[k];
        if (name.size() == base.size() + 3 && name.rfind(base + "_", 0) == 0 && std::isdigit(name[base.size() + 1]) &&
            std::isdigit(name[base.size() + 2]))
            return k;
    }
    return std::nullopt;
}

TEST(EmbeddedLevelFiles, TheCitysTwelveStickersSpreadOverItsFiveLevels) {
    const auto levels = embeddedLevels();
    ASSERT_TRUE(levels.count(0));
    const std::vector<std::string>& names = levels.at(0).stickerNamesToFind;
    ASSERT_EQ(names.size(), 12u);
    // Collects the sticker numbers met so far across the five levels. The numbers are indices into
    // stickerNamesToFind, so they can be compared between levels only while the five lists are
    // identical, which is checked first for each level.
    std::set<std::size_t> placed;
    for (int level = 0; level < 5; ++level) {
        const LevelFile& f = levels.at(level);
        EXPECT_EQ(f.stickerNamesToFind, names) << "level " << level << " numbers the City's stickers differently";
        int here = 0;
        for (const LevelProp& p : f.props)
            if (auto k = stickerNumber(f, p.name)) {
                // insert() reports false in `second` when the number is already in the set, so
                // this catches a sticker repeated in the same level as well as one shared by two
                // levels.
                EXPECT_TRUE(placed.insert(*k).second) << p.name << " is placed twice in the City";
                ++here;
            }
        EXPECT_GE(here, 1) << "level " << level << " has no sticker";
    }
    // The numbers run from 0 to 11, so twelve different ones mean that no sticker of the list was
    // left out.
    EXPECT_EQ(placed.size(), 12u);
    const LevelFile& third = levels.at(2);
    // Level 2 must hold a prop whose base name is the sticker the tutorial uses. Having the name
    // in the list isn't enough, because the list is the same in the five levels.
    bool pizza = false;
    for (const LevelProp& p : third.props)
        if (auto k = stickerNumber(third, p.name)) pizza = pizza || names[*k] == ObjectsToFindControl::kTutorialSticker;
    EXPECT_TRUE(pizza) << "the third level's lesson needs the pizza sign";
}

TEST(EmbeddedLevelFiles, ALaterCityLevelHidesADogBehindADoor) {
    const auto levels = embeddedLevels();
    // The count runs over levels 3 and 4 together, so one door dog in either of them is enough.
    int behindDoors = 0;
    for (int level : {3, 4})
        for (const LevelDog& d : levels.at(level).dogs) behindDoors += d.door.empty() ? 0 : 1;
    EXPECT_GE(behindDoors, 1);
}

// ------------------------------------------------------- the built levels

class BuiltLevel : public testing::TestWithParam<int> {
protected:
    // The data path, screen size and frame time are set before a scene is loaded. The screen size
    // matters beyond the rendering: reachable() compares projected points with the same 1920 by
    // 1080. Saved values go to the fixture's temporary folder, so a test run does not touch real
    // ones.
    void SetUp() override {
        engine::Engine& e = runner.engine();
        e.log().addSink(log);
        runner.setDataPath(folder_);
        runner.setScreenSize(1920, 1080);
        runner.setFrameTime(zarbotest::kExactFrame);
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &e.log()));
    }
    // PlayerPrefs is reached through static calls and so outlives the fixture, while the log given
    // to it in SetUp belongs to the runner's engine, which does not. Configuring it again with a
    // null log replaces that pointer before the runner is destroyed.
    void TearDown() override { PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), nullptr); }

    // Level `level` as the front end starts it, two frames in.
    void startLevel(int level, const std::function<void()>& edit = {}) {
        // The order matters. Old entries are cleared and the defaults written before the level is
        // chosen, and `edit` comes last so that a test can override what was set here. Saving and
        // loading the scene follow, so the level starts with the edited values. An ASSERT that
        // fails in here leaves this helper alone, not the test that called it.
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(false);
        PlayerPrefs::SetBool(keys::PP, true);
        PlayerPrefs::SetInt(keys::levelnumber, level);
        PlayerPrefs::SetInt(keys::levelreached, level);
        if (edit) edit();
        PlayerPrefs::saveGameOnDevice();
        ASSERT_TRUE(registerGameScenes(runner.engine().sceneManager(), FrontEndConfig{}));
        ASSERT_TRUE(runner.loadScene(names::levelBuildIndex(level)));
        runner.step();
        runner.step();
        auto levels = embeddedLevels();
        ASSERT_TRUE(levels.count(level));
        // Keeps the file's own description of the level, so tests can compare the built objects
        // with what was asked for.
        file = levels.at(level);
    }

    // Throws when the controller is missing, since a reference can't be null. GoogleTest reports
    // the exception as a failure of the running test, where a null dereference would end the whole
    // program.
    Control& control() {
        engine::SceneObject* o = runner.engine().find(names::kLevelControlName);
        if (!o || !o->getComponent<Control>()) throw std::runtime_error("no level controller");
        return *o->getComponent<Control>();
    }

    // Some camera position the pan reaches from which a tap on the screen
    // point of `target` sends a ray of `mask` into one of `accepts`.
    bool reachable(engine::Camera& cam, const engine::Vector3& target, std::uint32_t mask,
                   const std::function<bool(const engine::SceneObject&)>& accepts) {
        // The level's real camera is moved through the sampled positions, because projecting the
        // target and building the tap ray both depend on where it stands. The original position is
        // kept and put back on the way out, found or not, so that a check does not disturb the
        // next one.
        engine::Transform& t = cam.transform();
        const engine::Vector3 start = t.position();
        bool found = false;
        for (const engine::Vector3& view : reachableCameraPositions(runner.engine(), *control().clc)) {
            t.setPosition(view);
            const engine::Vector3 p = cam.worldToScreenPoint(target);
            // A view counts only if the target is in front of the camera and on the screen, since
            // a player can't tap a point outside it. A z of zero or less means that the point is
            // level with the camera or behind it.
            if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > 1920.0f || p.y > 1080.0f) continue;
            engine::RaycastHit hit;
            // The projected point is turned back into a ray, as a tap would be. It is not enough
            // that the ray hits something: the object reported must pass `accepts`, so a view in
            // which the ray ends on another object of the mask is skipped and the search goes on.
            if (runner.engine().physics().raycast(cam.screenPointToRay(engine::Vector2(p)), hit, 1000.0f, mask) &&
                hit.sceneObject && accepts(*hit.sceneObject)) {
                found = true;
                break;
            }
        }
        t.setPosition(start);
        return found;
    }

    headless::HeadlessRunner runner;
    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
    LevelFile file;

private:
    // Members are initialised in the order of their declaration, and folder_ takes its value from
    // temp_, so temp_ has to stay above it.
    zarbotest::TempFolder temp_{"zarbo-levels"};
    const std::string folder_ = temp_.path();
};

TEST_P(BuiltLevel, HasEveryObjectTheLevelCodeExpects) {
    const int level = GetParam();
    startLevel(level);
    Control& c = control();
    EXPECT_EQ(c.sceneObject().tag(), names::kLevelControlTag);
    EXPECT_EQ(c.levelNumber, level);
    EXPECT_EQ(c.tutorialOn, file.tutorialOn);
    EXPECT_EQ(c.isDoggyVersion, file.isDoggyVersion);
    // Optional parts are checked in both directions: the title dog must be there if the file turns
    // the title on and must be absent if it does not. The tutorial control below is held to the
    // same rule.
    EXPECT_EQ(static_cast<bool>(c.tdc), file.titleOn) << "a title sequence needs its title dog";
    EXPECT_TRUE(c.otrans && c.otrans->blends());
    EXPECT_TRUE(c.whistle && c.whistle->clip());
    EXPECT_TRUE(c.bark && c.bark->clip());
    EXPECT_TRUE(c.analytics);
    EXPECT_TRUE(c.hudcontrol) << "the interface names the HUD";
    EXPECT_EQ(static_cast<bool>(c.tutorialControl), file.tutorialOn);

    // The glass: hidden, its camera drawing into the picture the glass shows.
    ASSERT_TRUE(c.magCamera && c.magGlass && c.magGlassSurround && c.magGlassCenter && c.magGlassEdge);
    EXPECT_FALSE(c.magGlass->activeInHierarchy());
    ASSERT_TRUE(c.magCamera->targetTexture());
    engine::MeshRenderer* lens = c.magGlass->getComponent<engine::MeshRenderer>();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->material()->shader, engine::ShaderKind::Unlit);
    // The lens must show the very texture that the glass camera draws into. A copy or another
    // texture of the same size would leave the glass showing a picture that is not updated.
    EXPECT_EQ(lens->material()->mainTexture, c.magCamera->targetTexture());

    // The camera, its walls and its celebrating dogs.
    ASSERT_TRUE(c.cameraLevel);
    engine::Camera& cam = *c.cameraLevel;
    EXPECT_EQ(engine::Camera::main(runner.engine()), &cam);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), file.camera.fieldOfView);
    ASSERT_TRUE(c.clc);
    CameraLevelControl& clc = *c.clc;
    EXPECT_EQ(clc.nomove, file.camera.nomove);
    EXPECT_FLOAT_EQ(clc.leftLimitDistance, file.camera.leftLimitDistance);
    EXPECT_FLOAT_EQ(clc.rightLimitDistance, file.camera.rightLimitDistance);
    EXPECT_FLOAT_EQ(clc.cameraLimitLower, file.camera.cameraLimitLower);
    EXPECT_FLOAT_EQ(clc.cameraLimitUpper, file.camera.cameraLimitUpper);
    ASSERT_TRUE(clc.leftLimitStop && clc.rightLimitStop);
    EXPECT_EQ(clc.leftLimitStop->layer(), layers::kLeftWall);
    EXPECT_EQ(clc.rightLimitStop->layer(), layers::kRightWall);
    EXPECT_NE(clc.leftLimitStop->getComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(clc.leftLimitStop->getComponent<engine::MeshRenderer>(), nullptr) << "the walls are invisible";
    engine::RaycastHit hit;
    // Looks for the left wall by casting a ray to the camera's left with that wall's layer alone
    // in the mask, so scenery standing in between cannot be hit first. The distance may differ
    // from the file's limit by up to 0.6.
    EXPECT_TRUE(runner.engine().physics().raycast(cam.transform().position(), -cam.transform().right(), hit, 100.0f,
                                                  engine::Layers::maskOf(layers::kLeftWall)));
    EXPECT_NEAR(hit.distance, file.camera.leftLimitDistance, 0.6f);
    ASSERT_TRUE(clc.endDogs && clc.endDog);
    EXPECT_EQ(clc.endDogs->transform().parent(), &cam.transform());
    // The test makes the celebrating dogs itself, then expects one child for each dog of the
    // level. The count is an ASSERT because the first child is taken right after it.
    clc.initEndDogs(dogsInLevel(level));
    ASSERT_EQ(clc.endDogs->transform().childCount(), static_cast<std::size_t>(dogsInLevel(level)));
    engine::SceneObject& endDog = clc.endDogs->transform().child(0)->sceneObject();
    EXPECT_NE(endDog.getComponent<EndDogAnimations>(), nullptr);
    EXPECT_NE(endDog.getComponent<engine::Animator>(), nullptr);

    // The catalogue with its effects, sounds and music.
    ObjectsToFindControl* otf = c.otfc();
    ASSERT_NE(otf, nullptr);
    EXPECT_EQ(otf->control.get(), &c);
    EXPECT_EQ(otf->stickerNamesToFind, file.stickerNamesToFind);
    ASSERT_EQ(otf->pickupEffects.size(), 7u);
    for (const engine::Prefab& p : otf->pickupEffects) EXPECT_TRUE(p);
    ASSERT_EQ(otf->soundEffects.size(), 4u);
    for (const auto& s : otf->soundEffects) {
        // A sound object has to wait switched off while its source already has a clip and is set
        // to play on awake.
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->activeSelf());
        engine::AudioSource* a = s->getComponent<engine::AudioSource>();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->playOnAwake && a->clip());
    }
    ASSERT_TRUE(otf->music);
    engine::AudioSource* music = otf->music->getComponent<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(otf->haptics);
    EXPECT_TRUE(otf->allObjectsFoundPopup && otf->cross && otf->plus5seconds) << "the interface's part";

    // The dogs.
    ASSERT_EQ(otf->objectsToFind.size(), static_cast<std::size_t>(dogsInLevel(level)));
    for (std::size_t i = 0; i < otf->objectsToFind.size(); ++i) {
        engine::SceneObject& dog = *otf->objectsToFind[i];
        EXPECT_EQ(dog.layer(), layers::kDog);
        EXPECT_NE(dog.getComponent<engine::SphereCollider>(), nullptr);
        FollowWaypointsControl* f = dog.getComponent<FollowWaypointsControl>();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isDog);
        EXPECT_TRUE(f->dogMesh && f->dogLeftEar && f->dogRightEar);
        EXPECT_TRUE(f->ani) << dog.name() << " has no animator";
        EXPECT_FLOAT_EQ(f->speed, file.dogs[i].speed);
        EXPECT_EQ(static_cast<bool>(f->waypoints), !file.dogs[i].path.empty());
        // The door reference must exist exactly when the file names a door. A dog with one starts
        // with its mesh switched off, and the door's object needs an Animator.
        EXPECT_EQ(static_cast<bool>(f->hiddenBehindDoor), !file.dogs[i].door.empty()) << dog.name();
        if (f->hiddenBehindDoor) {
            EXPECT_FALSE(f->dogMesh->activeSelf()) << "a dog behind its door is out of sight";
            EXPECT_NE(f->hiddenBehindDoor->sceneObject().getComponent<engine::Animator>(), nullptr);
        }
    }

    // The people and the traffic.
    const auto people = runner.engine().findAllWithTag(names::kCharactersTag);
    EXPECT_EQ(people.size(), file.walkers.size());
    for (engine::SceneObject* p : people) {
        FollowWaypointsControl* f = p->getComponent<FollowWaypointsControl>();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isHumanoid && f->cheer);
    }
    // The count above would also agree for a level with no walkers at all, so this asks for at
    // least two people, and the next line for at least one vehicle.
    EXPECT_GE(people.size(), 2u);
    EXPECT_GE(file.vehicles.size(), 1u);
    for (const LevelVehicle& v : file.vehicles) {
        engine::SceneObject* car = runner.engine().find(v.name);
        ASSERT_NE(car, nullptr) << v.name;
        FollowWaypointsControl* f = car->getComponent<FollowWaypointsControl>();
        ASSERT_NE(f, nullptr);
        // Either kind of wheel is enough: the check fails only for a vehicle with an empty wheel
        // list and no left steering wheel.
        EXPECT_FALSE(f->wheels.empty() && !f->steerLeftWheel) << v.name << " has no wheels to turn";
        EXPECT_TRUE(f->waypoints) << v.name;
    }
    EXPECT_FALSE(log->contains(engine::LogLevel::Error, "level ")) << "the builder logged a fault";
}

TEST_P(BuiltLevel, TheCatalogueFindsTheLevelsStickers) {
    startLevel(GetParam());
    ObjectsToFindControl& otf = *control().otfc();
    // Sets make the comparison independent of order: the file lists props as they were placed, the
    // catalogue holds its stickers in its own order. The check that `expected` is not empty keeps
    // two empty sets from passing.
    std::set<std::string> expected, found;
    for (const LevelProp& p : file.props)
        if (stickerNumber(file, p.name)) expected.insert(p.name);
    for (const auto& s : otf.stickersToFind)
        if (s) found.insert(s->name());
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(expected.empty());
    engine::Camera& cam = *control().mainCamera;
    for (const auto& s : otf.stickersToFind) {
        // Entries of the catalogue's list may be empty, so they are skipped here as in the loop
        // above.
        if (!s) continue;
        const std::string name = s->name();
        EXPECT_EQ(s->layer(), layers::kSticker);
        // The aim is half a unit above the sticker's origin, and the hit is recognised by the
        // object's name.
        EXPECT_TRUE(reachable(cam, s->transform().position() + engine::Vector3(0.0f, 0.5f, 0.0f),
                              ObjectsToFindControl::stickerRayMask(),
                              [&](const engine::SceneObject& o) { return o.name() == name; }))
            << name << " cannot be tapped from anywhere in the pan range";
    }
}

TEST_P(BuiltLevel, EveryDogIsHiddenNearSceneryAndStillWithinATapsReach) {
    startLevel(GetParam());
    ObjectsToFindControl& otf = *control().otfc();
    engine::Camera& cam = *control().mainCamera;
    engine::SceneObject* scenery = runner.engine().find(levelNames::kScenery);
    ASSERT_NE(scenery, nullptr);
    for (const auto& d : otf.objectsToFind) {
        engine::SceneObject& dog = *d;
        const engine::Vector3 at = dog.transform().position();
        // Unlike the stickers, a dog is recognised by identity, so a ray that ends on another dog
        // does not count.
        EXPECT_TRUE(reachable(cam, at + engine::Vector3(0.0f, 0.3f, 0.0f), ObjectsToFindControl::dogRayMask(),
                              [&](const engine::SceneObject& o) { return &o == &dog; }))
            << dog.name() << " cannot be tapped from anywhere in the pan range";
        // Cover: something solid (not the ground it stands on) within 2.5 units.
        bool cover = false;
        // Clamping the dog's position to a collider's box gives the nearest point of that box.
        // With the dog at x = 1 and a box starting at x = 3, level in the other axes, the distance
        // is 2 and the box is cover. A dog inside the box has a distance of 0 and counts as
        // covered too, so whether it can be seen is left to the next test.
        for (engine::Collider* col : scenery->getComponentsInChildren<engine::Collider>()) {
            const engine::Bounds b = col->bounds();
            if (b.size().y < 0.4f) continue;  // road, pavement, grass
            const engine::Vector3 nearest = glm::clamp(at, b.min(), b.max());
            cover = cover || glm::distance(nearest, at) < 2.5f;
        }
        EXPECT_TRUE(cover) << dog.name() << " stands in the open";
    }
}

// Hidden for real, but never out of sight: from some camera position the
// pan reaches, a part of every dog (or the door it waits behind) shows in
// front of the scenery, and a tap on what shows reaches the dog.
TEST_P(BuiltLevel, EveryDogShowsAPartOfItselfFromAReachableView) {
    startLevel(GetParam());
    Control& c = control();
    ASSERT_TRUE(c.clc && c.mainCamera);
    // The views are computed once and used for the level's dogs in turn. More than 30 are
    // required, because a handful of samples could miss a gap through which a dog shows.
    const auto views = reachableCameraPositions(runner.engine(), *c.clc);
    EXPECT_GT(views.size(), 30u) << "the pan range is sampled";
    for (const auto& d : c.otfc()->objectsToFind) {
        const DogSight s = sightOfDog(runner.engine(), *c.mainCamera, *d, views);
        // Printed for passing dogs as well, so that someone placing dogs can see how close each
        // one is to being too well hidden.
        std::printf("level %d %-8s seen from %3d of %3d views, tappable from %3d, at best %5.0f px from (%.1f, %.1f)\n",
                    GetParam(), s.name.c_str(), s.viewsSeen, s.views, s.viewsTappable, s.bestPixels, s.bestView.x,
                    s.bestView.y);
        EXPECT_TRUE(s.fair()) << s.name << " never shows enough of itself to be found by eye: at best " << s.bestPixels
                              << " pixels, tappable from " << s.viewsTappable << " views";
    }
}

// Runs each TEST_P of the fixture once for each of the five City levels. The TEST_F cases further
// down are not covered by this: they get no parameter and pass their level to startLevel
// themselves.
INSTANTIATE_TEST_SUITE_P(City, BuiltLevel, testing::Values(0, 1, 2, 3, 4));

// The sight check tells a fair dog from one buried in a house: the small
// level's first dog stands inside the house, the second in the open street.
TEST(LevelSightlines, ADogInsideAHouseIsNeverSeenAndOneInTheStreetIs) {
    headless::HeadlessRunner runner;
    runner.setScreenSize(1920, 1080);
    json j = smallLevel();
    j["dogs"][0]["position"] = {0, 0, 14.5};
    j["dogs"][1]["position"] = {-4, 0, 2};
    // The lambda holds `j` by reference and builds the scene when it is loaded, so the dogs must
    // be moved before loadScene. The file name counts levels from 0 and the scene name from 1,
    // hence level02 with "Level 3".
    runner.addScene("Level 3", [&](engine::Engine& e) { buildLevelSceneFromFile(e, "level02.json", j.dump(), "Level 3"); });
    ASSERT_TRUE(runner.loadScene(0));
    runner.step();
    Control* c = runner.engine().findObjectOfType<Control>();
    ASSERT_TRUE(c && c->clc && c->mainCamera && c->otfc());
    const auto views = reachableCameraPositions(runner.engine(), *c->clc);
    const DogSight buried = sightOfDog(runner.engine(), *c->mainCamera, *c->otfc()->objectsToFind[0], views);
    const DogSight open = sightOfDog(runner.engine(), *c->mainCamera, *c->otfc()->objectsToFind[1], views);
    EXPECT_EQ(buried.viewsSeen, 0);
    EXPECT_FALSE(buried.fair());
    EXPECT_TRUE(open.fair());
    EXPECT_EQ(open.viewsSeen, open.views) << "nothing stands between the camera and the street";
    EXPECT_GT(open.bestPixels, 500.0f);
}

TEST(LevelSceneFromFile, AFileThatDoesNotReadLeavesTheStandIn) {
    headless::HeadlessRunner runner;
    auto log = std::make_shared<engine::MemoryLogSink>();
    runner.engine().log().addSink(log);
    // Starts as true so that the later check can succeed only if the builder ran and returned
    // false.
    bool built = true;
    runner.addScene("Level 8", [&](engine::Engine& e) {
        // The text has two faults, an unknown key and no camera, and the log check below expects
        // the unknown key to be the one reported. A misspelt key is thus named directly, not
        // hidden behind a missing one.
        built = buildLevelSceneFromFile(e, "level07.json", "{\"level\": 7, \"camra\": {}}", "Level 8");
    });
    ASSERT_TRUE(runner.loadScene(0));
    EXPECT_FALSE(built);
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "level07.json: camra: unknown key"));
    EXPECT_NE(runner.engine().findObjectOfType<PlaceholderSceneControl>(), nullptr);
    EXPECT_EQ(runner.engine().find(names::kLevelControlName), nullptr);
}

}  // namespace

namespace {

// The first level opens with its title: the title dog's run ends (the level
// controller lets the tap to play through only then), and the tap starts the
// level with its intro.
TEST_F(BuiltLevel, TheFirstLevelsTitleRunsToItsEndAndATapStartsTheLevel) {
    startLevel(0);
    Control& c = control();
    ASSERT_TRUE(c.tdc);
    EXPECT_TRUE(c.titleOn);
    int frames = 0;
    // The limit of 1920 frames keeps a title that gets stuck from hanging the test; the check
    // after the loop then reports it.
    while (c.tdc->titlePhase < TitleDogControl::kDone && frames < 64 * 30) {
        runner.step();
        ++frames;
    }
    EXPECT_EQ(c.tdc->titlePhase, TitleDogControl::kDone) << "the title never ends";
    for (int i = 0; i < 64 * 6; ++i) runner.step();  // the title lock
    // Press and release are given a frame each, so the game sees the touch begin and then end. The
    // point is in the middle of the 1920 wide screen.
    runner.engine().input().touchDown(0, {960.0f, 300.0f});
    runner.step();
    runner.engine().input().touchUp(0, {960.0f, 300.0f});
    runner.step();
    EXPECT_FALSE(c.titleOn);
    EXPECT_TRUE(c.levelIntro && c.levelIntro->activeInHierarchy());
    // The title dogs are checked one frame after the intro appears, which gives the level that
    // frame to switch them off.
    runner.step();
    EXPECT_FALSE(c.tdc->sceneObject().activeInHierarchy()) << "the title dogs stay in front of the level";
    EXPECT_FLOAT_EQ(c.mainCamera->farClipPlane(), Control::kFarClipInPlay);
}

// A restarted first level skips its title: the title dogs never run and the
// camera sees the whole level from the first frame.
TEST_F(BuiltLevel, ARestartedFirstLevelSkipsItsTitle) {
    // The restart flag goes in through the edit hook because startLevel clears the saved entries
    // first. Set before the call, it would be wiped; set after it, the level would already have
    // started with its title.
    startLevel(0, [] { PlayerPrefs::SetBool(keys::restartlevel, true); });
    Control& c = control();
    EXPECT_FALSE(c.titleOn);
    ASSERT_TRUE(c.tdc);
    EXPECT_FALSE(c.tdc->sceneObject().activeInHierarchy());
    EXPECT_FALSE(c.tdc->started());
    EXPECT_FLOAT_EQ(c.mainCamera->farClipPlane(), Control::kFarClipInPlay);
}

// The pickup bursts fly, fade and remove themselves after about a second,
// and hold still while the game is paused.
TEST(PickupEffects, BurstsFadeAndRemoveThemselves) {
    headless::HeadlessRunner runner;
    runner.setFrameTime(zarbotest::kExactFrame);
    runner.addScene("Empty", [](engine::Engine&) {});
    ASSERT_TRUE(runner.loadScene(0));
    const std::vector<engine::Prefab> effects = levelPickupEffects();
    ASSERT_EQ(effects.size(), 7u);
    // These references turn false once their object is destroyed, and that is how the test sees a
    // burst remove itself.
    std::vector<engine::Ref<engine::SceneObject>> bursts;
    for (const engine::Prefab& p : effects) bursts.emplace_back(runner.engine().instantiate(p));
    runner.step();
    PickupBurst* first = bursts[0]->getComponent<PickupBurst>();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->bits.empty());
    // Taken after the first frame, so the distance measured later comes from flight alone and not
    // from the burst being set up.
    const engine::Vector3 startAt = first->bits[0].object->transform().localPosition();
    runner.engine().time().setTimeScale(0.0f);
    // The pause is longer than the whole running time given to the bursts: 1 + 16 + 64 = 81 frames
    // against 128. A burst that ignored the time scale would therefore be gone by the check below.
    for (int i = 0; i < 128; ++i) runner.step();
    for (const auto& b : bursts) EXPECT_TRUE(b) << "a paused burst went away";
    runner.engine().time().setTimeScale(1.0f);
    for (int i = 0; i < 16; ++i) runner.step();
    // `first` is a plain pointer into the first burst, so it may be used only while that burst
    // exists. These are its last uses, before the 64 frames in which the bursts must disappear.
    EXPECT_GT(glm::distance(first->bits[0].object->transform().localPosition(), startAt), 0.2f);
    EXPECT_LT(first->bits[0].material->color.a, 1.0f);
    for (int i = 0; i < 64; ++i) runner.step();
    for (const auto& b : bursts) EXPECT_FALSE(b) << "a burst stayed";
}

}  // namespace
