#pragma once
// The game's build list and the saved game's set-up, for the executables.
//
//   index 0        the front end
//   indices 1-30   the thirty levels (level n at n + 1)
//   index 31       "AllDogsFound", the end scene, loaded by its name
//
// A level whose file is in content/levels/ is built from it; the other
// levels are stand-ins until they are built.

#include "content/FrontEndConfig.h"
#include "engine/core/Engine.h"

namespace engine {
class Settings;
}

namespace Quillon::content {

// Adds the game's scenes to an empty build list. False (and nothing added)
// when the list already holds scenes, since the build indices would be off.
bool registerGameScenes(engine::SceneManager& scenes, FrontEndConfig config);

// Points the preference store at the data folder and the file key of the
// settings, with the engine's log. False when the key is refused.
bool configureSavedGame(engine::Engine& e, const engine::Settings& settings);

// A scene started straight from the command line, by its build index or its
// name. When it is a level, the saved game records it as the front end
// records a level it starts ("levelnumber", and the area name the pause
// panel shows), so the level shows its own number and what it saves is its
// own. Without a saved game the level starts on a new game's table (a test
// build's when `testBuild`). Call it after configureSavedGame and before the
// scene loads; anything else is left as it is.
void recordSceneStartedByIndex(engine::Engine& e, int buildIndex, bool testBuild = false);

}  // namespace Quillon::content
