#pragma once
// Components live on scene objects. Behaviours (the game's classes) override
// any of the lifecycle calls; the engine calls them in the frame order:
// input, time, pending starts, interface events, updates, late updates,
// destruction, a requested scene load, render.

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    // A disabled component gets no update and no lateUpdate; switching it
    // calls onEnable/onDisable while its object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationFocus(bool focused) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Rises with every component added to the engine: creation order.
    std::uint64_t serial() const { return serial_; }

protected:
    Component() = default;
    // Engine components that need no per-frame calls turn this off.
    bool wantsUpdate_ = true;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;   // onEnable called, onDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingBuild_ = false;  // added inside a build; lifecycle waits for its end
    bool destroyQueued_ = false;
};

// The base of the game's behaviour classes.
class Behaviour : public Component {};

}  // namespace engine
