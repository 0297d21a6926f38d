#pragma once
// The build list of scenes (index, name, builder) and scene loading, which
// always happens at the end of the frame in which it was asked for.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Adds a scene to the build list; returns its build index.
    int addScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // -1 when no scene of the list has the name.
    int indexOf(const std::string& name) const;
    const std::string& nameOf(int index) const;

    // Asks for a load at the end of this frame. A later request in the same
    // frame replaces an earlier one. An unknown index or name is logged as an
    // error and ignored.
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);

    // -1 before the first load.
    int activeSceneIndex() const { return active_; }
    const std::string& activeSceneName() const { return nameOf(active_); }
    bool loadPending() const { return pending_.has_value(); }
    // Loads completed since the engine started.
    int loadCount() const { return loads_; }

    // Called after every completed load, with the new scene's index.
    void onSceneLoaded(std::function<void(int)> handler) { loadedHandlers_.push_back(std::move(handler)); }

private:
    friend class Engine;
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    Engine& engine_;
    std::vector<Entry> scenes_;
    std::optional<int> pending_;
    int active_ = -1;
    int loads_ = 0;
    std::vector<std::function<void(int)>> loadedHandlers_;
};

}  // namespace engine
