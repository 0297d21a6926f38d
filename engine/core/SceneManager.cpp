/*
 * Keeps the build list and records load requests: both loadScene overloads check their target and
 * then only set pending_, leaving active_ and loads_ alone.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

int SceneManager::addScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    // Entries are only appended here, so an index handed out stays valid.
    return static_cast<int>(scenes_.size()) - 1;
}

int SceneManager::indexOf(const std::string& name) const {
    // With duplicate names the first one added wins.
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::nameOf(int index) const {
    // Static, so the returned reference outlives the call; index -1 (nothing loaded yet) ends up
    // here.
    static const std::string none;
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].name : none;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        engine_.log().error("SceneManager: no scene with build index " + std::to_string(buildIndex) + " (" +
                            std::to_string(sceneCount()) + " in the build list)");
        // An earlier valid request stays pending.
        return;
    }
    pending_ = buildIndex;
}

void SceneManager::loadScene(const std::string& name) {
    const int index = indexOf(name);
    if (index < 0) {
        engine_.log().error("SceneManager: no scene named \"" + name + "\" in the build list");
        return;
    }
    pending_ = index;
}

}  // namespace engine
