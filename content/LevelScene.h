#pragma once
// Builds a level scene from its level file: the scenery, the level camera
// with its pan walls and celebrating dogs, the level controller ("Control"),
// the catalogue of objects to find with its effects, sounds and music, the
// dogs, walkers and vehicles on their paths, the magnifying glass (hidden),
// the interface (content/LevelUi.h), and the officer's "Tutorial Control"
// where the level runs a lesson.

#include <memory>
#include <string>
#include <string_view>

#include "content/LevelFile.h"
#include "engine/core/Engine.h"

namespace services {
class Analytics;
class PlacePictures;
}

namespace Quillon::content {

// Names of the objects the builder makes that tests and tools look up (the
// controller's "Control", "HUD" and "Tutorial Control", the "characters" tag
// and the layers are shared with the level code: game/SceneNames.h,
// game/Layers.h).
namespace levelNames {
inline constexpr const char* kLevelCamera = "Level Camera";
inline constexpr const char* kObjectsToFind = "Objects To Find";
inline constexpr const char* kLeftWall = "Left Limit Stop";
inline constexpr const char* kRightWall = "Right Limit Stop";
inline constexpr const char* kEndDogs = "End Dogs";
inline constexpr const char* kMagCamera = "Mag Camera";
inline constexpr const char* kMagGlass = "Mag Glass";
inline constexpr const char* kMusic = "Level Music";
inline constexpr const char* kScenery = "Scenery";
}  // namespace levelNames

struct LevelSceneOptions {
    // Where the level's events go; unset: nowhere (the game's build list
    // hands every level the run's layer, over the data folder's file).
    std::shared_ptr<services::Analytics> analytics;
    // Draws the stickers' pictures from their objects; unset: drawn stand-ins.
    std::shared_ptr<services::PlacePictures> pictures;
};

// Builds the whole level scene of `level` into the engine (call it from a
// scene builder, inside the scene load). A name in the file that leads
// nowhere at build time (a door prop without a door) gets a log line and the
// level is built without it.
void buildLevelScene(engine::Engine& e, const LevelFile& level, const LevelSceneOptions& options = {});

// Builds only the view of the level a picture of it shows: its scenery,
// walkers and vehicles where they stand at the start, seen by a camera
// ("Level Camera", untagged) at the opening view. Nothing of the game runs
// in it: it never touches the saved game, and the dogs stay hidden.
void buildLevelView(engine::Engine& e, const LevelFile& level);

// Reads the level file `fileName` (its text given) and builds its scene; a
// file that does not read logs its error and the stand-in scene titled
// `title` is built instead. True when the level was built.
bool buildLevelSceneFromFile(engine::Engine& e, std::string_view fileName, std::string_view text,
                             const std::string& title, const LevelSceneOptions& options = {});

}  // namespace Quillon::content
