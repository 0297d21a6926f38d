#pragma once
// A template for objects made while the game runs (the celebrating dog, the
// pickup effects): a builder that creates a fresh subtree each time.
// Engine::instantiate runs it and then wakes the new objects.

#include <functional>
#include <string>

namespace engine {

class Engine;
class SceneObject;
class Transform;

class Prefab {
public:
    using Builder = std::function<SceneObject&(Engine&, Transform* parent)>;
    Prefab() = default;
    Prefab(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(builder_); }

private:
    friend class Engine;
    std::string name_;
    Builder builder_;
};

}  // namespace engine
