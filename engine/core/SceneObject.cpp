/*
 * Stores a scene object's own state and reports changes in it to the engine, which is told after
 * the flag or component list is updated.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// Clamps to 0..31: -1 becomes 0 and 40 becomes 31.
void SceneObject::setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void SceneObject::setLayerRecursively(int layer) {
    // Passing true reaches inactive objects too.
    visit(true, [&](SceneObject& o) {
        o.setLayer(layer);
        return true;
    });
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->activeChanged(*this);
}

void SceneObject::dontDestroyOnLoad() { engine_->dontDestroyOnLoad(*this); }

void SceneObject::attachComponent(std::shared_ptr<Component> c) {
    // The owner must be set first, since transform(), engine() and name() dereference it.
    c->owner_ = this;
    // Taken before the move, which leaves c null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->componentAdded(ref);
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool enabled) {
    // An unchanged value returns early, so the engine hears only real changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    owner_->engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

}  // namespace engine
