#include "content/AreaLight.h"

#include <array>

#include "game/SceneNames.h"

namespace Quillon::content {

namespace {

engine::Color scaled(const engine::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

const std::array<AreaLight, names::kAreaCount>& table() {
    // Every area starts from the City's noon until its own levels are lit.
    static const std::array<AreaLight, names::kAreaCount> rows{};
    return rows;
}

}  // namespace

const AreaLight& areaLight(int area) {
    const auto& rows = table();
    if (area < 0 || area >= static_cast<int>(rows.size())) return rows[0];
    return rows[static_cast<std::size_t>(area)];
}

SceneLight addSceneLight(engine::Engine& e, const AreaLight& light, float cameraTurn) {
    engine::SceneObject& o = e.createObject(kSceneLightName);
    // The light travels along the object's forward: down at the sun's
    // elevation, the same way the camera looks, turned to the right by as
    // much as the sun stands to the left of behind it.
    o.transform().setEulerAngles({light.sunElevation, cameraTurn + light.sunFromLeft, 0.0f});
    SceneLight out;
    out.sun = &o.addComponent<engine::Light>();
    out.sun->color = light.sunColor;
    out.sun->intensity = light.sunIntensity;
    out.sun->shadows = engine::Light::Shadows::Soft;
    out.sun->shadowFloor = 1.0f - light.shadowStrength;
    out.environment = &o.addComponent<engine::Environment>();
    engine::Environment& env = *out.environment;
    env.ambientSky = scaled(light.ambientSky, light.ambientStrength);
    env.ambientGround = scaled(light.ambientGround, light.ambientStrength);
    env.skyTop = light.skyTop;
    env.skyHorizon = light.skyHorizon;
    env.fogColor = light.hazeColor;
    env.fogStart = light.hazeStart;
    env.fogEnd = light.hazeEnd();
    return out;
}

}  // namespace Quillon::content
