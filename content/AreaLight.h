#pragma once
// The light of each area's scenes: the sun (how high, where from, its colour
// and how deep its shadows go) and the sky around it (hemisphere ambient,
// the sky gradient, the haze). One row per area; the City's row is the
// game's standard sunny noon, and a later area that wants a sunset or a grey
// sky changes only its own row.
//
// Every scene with a 3D view (a level, the front end's title and area
// views) gets its light from here through `addSceneLight`.

#include "engine/core/Engine.h"
#include "engine/math/Types.h"
#include "engine/render/Light.h"

namespace Quillon::content {

struct AreaLight {
    // The sun: degrees above the horizon, and degrees to the left of
    // straight behind the scene's camera it shines from.
    float sunElevation = 55.0f;
    float sunFromLeft = 30.0f;
    engine::Color sunColor = engine::Color::rgb8(255, 242, 217);
    float sunIntensity = 1.0f;
    // How much a full shadow takes away (0.55: a shadowed face keeps 45 %
    // of the sun, so a dog in a shadow still reads).
    float shadowStrength = 0.55f;
    // Ambient: from the sky above and bounced from the ground below, at
    // `ambientStrength` of the sun.
    engine::Color ambientSky = engine::Color::rgb8(191, 223, 255);
    engine::Color ambientGround = engine::Color::rgb8(143, 168, 120);
    float ambientStrength = 0.45f;
    engine::Color skyTop = engine::Color::rgb8(110, 190, 250);
    engine::Color skyHorizon = engine::Color::rgb8(205, 236, 255);
    // Haze towards `hazeColor`: none nearer than `hazeStart` metres,
    // `hazeAmount` of it at `hazeReference` metres, growing evenly.
    engine::Color hazeColor = engine::Color::rgb8(225, 238, 246);
    float hazeStart = 40.0f;
    float hazeReference = 120.0f;
    float hazeAmount = 0.35f;

    // Where the haze is complete, from the three numbers above.
    float hazeEnd() const { return hazeStart + (hazeReference - hazeStart) / hazeAmount; }
};

// The light of area `area` (0 to 5); an area outside the table gets the
// City's.
const AreaLight& areaLight(int area);

struct SceneLight {
    engine::Light* sun = nullptr;
    engine::Environment* environment = nullptr;
};

// Puts `light` into the scene being built: one object with the sun and the
// environment, the sun turned so it comes from behind a camera turned
// `cameraTurn` degrees about the vertical (and `sunFromLeft` to its left).
SceneLight addSceneLight(engine::Engine& e, const AreaLight& light, float cameraTurn);

// The object that holds a scene's light.
inline constexpr const char* kSceneLightName = "Sun And Sky";

}  // namespace Quillon::content
