#pragma once
// The running engine: owns every scene object and the services the game
// reaches (time, input, physics, scenes, log, random, interface events, audio).
// Back ends step it frame by frame; tests make their own and step it by hand.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/core/DisplayOptions.h"

namespace engine {

class Physics;
class RenderWorld;
class EventSystem;
class AudioSystem;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services.
    Log& log() { return log_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Application& application() { return application_; }
    Screen& screen() { return screen_; }
    SceneManager& sceneManager() { return sceneManager_; }
    MainThreadQueue& mainThreadQueue() { return mainThreadQueue_; }
    Layers& layers() { return layers_; }
    Physics& physics() { return *physics_; }
    // What draws: the active, enabled renderers and cameras.
    RenderWorld& renderWorld() { return *renderWorld_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    AudioSystem& audio() { return *audio_; }
    DisplayOptions& display() { return display_; }

    // One frame: input, time, main-thread tasks, pending starts, interface
    // events, updates, late updates, audio, destruction, a requested scene
    // load, render hooks.
    void step(float seconds);
    // Loads a scene at once (start-up, tests); in play use SceneManager.
    void loadSceneNow(int buildIndex);

    // The application lost or regained focus, or was paused or resumed;
    // every active and enabled component hears of it at once.
    void sendApplicationFocus(bool focused);
    void sendApplicationPause(bool paused);
    // Told of every focus (`pause` false) and pause change sent, before the
    // game hears of it (a recording of the game played keeps them).
    using ApplicationWatcher = std::function<void(bool pause, bool value)>;
    void watchApplicationEvents(ApplicationWatcher watcher) { applicationWatcher_ = std::move(watcher); }

    // Called at the end of every frame, after the scene load (drawing).
    void addRenderHook(std::function<void(Engine&)> hook) { renderHooks_.push_back(std::move(hook)); }

    // Objects.
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    // Runs a prefab's builder and wakes the new objects.
    SceneObject& instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Destroyed at the end of this frame (or `delay` seconds of scaled time
    // later), with its children.
    void destroy(SceneObject& object, float delay = 0.0f);
    void destroy(Component& component);

    // Look-ups among active objects.
    SceneObject* find(const std::string& name) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (const auto& o : objects_)
            if (o->activeInHierarchy() && !o->destroyed())
                if (T* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o->activeInHierarchy() && !o->destroyed())
                for (T* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    // Every object alive, in creation order (inactive ones included).
    const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // While a build scope is open, components added in it wait: their awake
    // and onEnable run when the outermost scope closes, in creation order,
    // once every object of the build exists.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
        ~BuildScope() { e_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };

    // Engine internals used by SceneObject and Transform.
    void reparent(SceneObject& object, Transform* parent);
    int rootIndex(const SceneObject& object) const;
    void componentAdded(Component& c);
    void componentEnabledChanged(Component& c);
    void activeChanged(SceneObject& object);
    void dontDestroyOnLoad(SceneObject& object);

private:
    void endBuild();
    void wake(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void updateHierarchyActivity(SceneObject& root, std::vector<SceneObject*>& changed);
    void runPendingStarts();
    void runDestruction();
    // keepRootListed: the caller compacts the root list itself.
    void destroyNow(SceneObject& o, bool keepRootListed = false);
    void destroyRoots(const std::function<bool(const SceneObject&)>& which);
    void destroyComponentNow(Component& c);
    void performSceneLoad(int index);
    void compactComponents();

    Log log_;
    Time time_;
    Input input_;
    Random random_;
    ApplicationWatcher applicationWatcher_;
    Application application_;
    Screen screen_;
    SceneManager sceneManager_{*this};
    MainThreadQueue mainThreadQueue_;
    Layers layers_;
    // Before every service that holds components, so it outlives them.
    std::unique_ptr<RenderWorld> renderWorld_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<AudioSystem> audio_;
    DisplayOptions display_;

    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> startQueue_;
    std::vector<Component*> buildPending_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct Delayed {
        double at;
        Ref<SceneObject> object;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<std::function<void(Engine&)>> renderHooks_;
    int buildDepth_ = 0;
    int generation_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextComponentSerial_ = 1;
    bool componentsRemoved_ = false;
};

}  // namespace engine
