#pragma once
// Pickup effects: a burst of coloured bits that fly out from a point, slow,
// fall a little and fade, and remove themselves after about a second. The
// level's catalogue copies them where a dog is tapped, where a found dog
// vanishes and where a sticker is found.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"

namespace Quillon::content {

// Moves and fades the bits below it; destroys its object when done. Runs on
// the scaled clock, so a paused level holds its bursts.
class PickupBurst : public engine::Behaviour {
public:
    struct Bit {
        engine::Ref<engine::SceneObject> object;
        engine::MaterialPtr material;  // its own, for the fade
        engine::Vector3 velocity{0.0f};
        float size = 0.1f;
    };
    std::vector<Bit> bits;
    float lifetime = 1.0f;
    // Units a second squared pulling the bits down, and the share of their
    // speed they keep each second.
    float gravity = 4.0f;
    float drag = 0.15f;
    float age = 0.0f;

    void update() override;
};

enum class BurstStyle {
    Sparkle,   // small bright bits, quick (a tapped dog)
    Confetti,  // many coloured bits, wide (a found dog vanishing)
    Stars,     // golden bits rising (a sticker)
};

struct BurstLook {
    BurstStyle style = BurstStyle::Sparkle;
    std::vector<engine::Color> colours;
    int count = 12;
    float speed = 3.0f;
    float size = 0.12f;
};

// A template that builds one burst (under `parent`, at its origin).
engine::Prefab burstPrefab(const std::string& name, BurstLook look);

// The seven pickup effects in the catalogue's order: 0 to 3 when a found dog
// vanishes, 4 when a dog is tapped, 5 and 6 when a sticker is found.
std::vector<engine::Prefab> levelPickupEffects();

}  // namespace Quillon::content
