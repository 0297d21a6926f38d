/*
 * Enters lights and environments into the render world while they are enabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Vector3 Light::direction() const {
    const Vector3 f = transform().forward();
    // Normalising a zero vector would give NaN, so a forward without length falls back to straight
    // down.
    return glm::length(f) > 0 ? glm::normalize(f) : Vector3(0, -1, 0);
}

void Light::onEnable() { engine().renderWorld().add(*this); }
void Light::onDisable() { engine().renderWorld().remove(*this); }
void Environment::onEnable() { engine().renderWorld().add(*this); }
void Environment::onDisable() { engine().renderWorld().remove(*this); }

}  // namespace engine
