#pragma once
// The scene's light. A `Light` is the sun: a directional light shining along
// its object's forward (+z), with a colour, a strength and soft shadows. An
// `Environment` is what surrounds the scene: the ambient light from the sky
// above and the ground below, the sky gradient a camera that clears to the
// sky draws behind everything, and the haze that fades distant things into
// the horizon. Both belong to the scene that builds them and go with it; the
// back end uses the first enabled one of each (creation order), and its own
// fixed sun and ambient when a scene has none.

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace engine {

class Light : public Component {
public:
    enum class Shadows { None, Soft };

    Light() { wantsUpdate_ = false; }

    Color color = Color::rgb8(255, 244, 224);
    float intensity = 1.0f;
    Shadows shadows = Shadows::Soft;
    // How dark a fully shadowed surface gets: 0 leaves only the ambient
    // light, 1 shows no shadow.
    float shadowFloor = 0.35f;

    // The direction the light travels, in world space (unit length).
    Vector3 direction() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderWorld;
    int renderSlot_ = -1;
};

class Environment : public Component {
public:
    Environment() { wantsUpdate_ = false; }

    // Hemisphere ambient: surfaces facing up get `ambientSky`, facing down
    // `ambientGround`, in between a blend.
    Color ambientSky = Color::rgb8(150, 160, 180);
    Color ambientGround = Color::rgb8(110, 100, 90);
    // The sky behind the scene, from the top of the view to the horizon.
    Color skyTop = Color::rgb8(92, 162, 230);
    Color skyHorizon = Color::rgb8(200, 226, 245);
    // Haze: none nearer than `fogStart`, full `fogColor` at `fogEnd` (world
    // units from the camera); fogEnd <= fogStart means no haze.
    Color fogColor = Color::rgb8(200, 226, 245);
    float fogStart = 60.0f;
    float fogEnd = 220.0f;

    bool hasFog() const { return fogEnd > fogStart; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderWorld;
    int renderSlot_ = -1;
};

}  // namespace engine
