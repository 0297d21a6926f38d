/*
 * Builds bursts of small meshes that fly apart, shrink and fade. A template from burstPrefab
 * creates a root with a PickupBurst and one child per bit, and hands the component each bit's
 * object, material and starting velocity. From then on update alone moves the bits, and it ends
 * the burst by destroying the root. The style is used up while building: it picks the mesh, the
 * upward spread and any change to gravity or lifetime.
 */
#include "content/Effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace Quillon::content {

using namespace engine;

void PickupBurst::update() {
    const float dt = engine().time().deltaTime();
    age += dt;
    const float left = std::clamp(1.0f - age / std::max(lifetime, 0.01f), 0.0f, 1.0f);
    // Raising drag to the power of dt makes the slowing independent of frame rate: at 0.15, two
    // half-second steps each keep about 0.39 of the speed, which is 0.15 over the second.
    const float keep = std::pow(drag, dt);
    for (Bit& b : bits) {
        SceneObject* o = b.object.get();
        if (!o) continue;
        b.velocity = b.velocity * keep + Vector3(0.0f, -gravity * dt, 0.0f);
        Transform& t = o->transform();
        t.setLocalPosition(t.localPosition() + b.velocity * dt);
        // Bits shrink to 0.4 of their size, not to nothing; the alpha does the vanishing.
        t.setLocalScale(Vector3(b.size * (0.4f + 0.6f * left)));
        if (b.material) b.material->color.a = left;
    }
    if (age >= lifetime) engine().destroy(sceneObject());
}

Prefab burstPrefab(const std::string& name, BurstLook look) {
    // An empty list would make the colour pick below a remainder by zero.
    if (look.colours.empty()) look.colours = {Color::white()};
    return Prefab(name, [name, look](Engine& e, Transform* parent) -> SceneObject& {
        SceneObject& root = e.createObject(name, parent);
        PickupBurst& burst = root.addComponent<PickupBurst>();
        const MeshPtr mesh = look.style == BurstStyle::Confetti ? primitives::cube() : primitives::sphere(0.5f, 8, 6);
        for (int i = 0; i < look.count; ++i) {
            SceneObject& bit = e.createObject(name + " Bit", &root.transform());
            const Color c = look.colours[static_cast<std::size_t>(i) % look.colours.size()];
            // One material per bit and per copy, because update writes the fade into it; a shared
            // one would fade other bursts too.
            MaterialPtr m = Material::create(name + " Bit", c, ShaderKind::Unlit);
            bit.addComponent<MeshRenderer>(mesh, m);
            bit.transform().setLocalScale(Vector3(look.size));
            // Spread over a sphere, more up than down, a little random.
            const float a = static_cast<float>(i) / static_cast<float>(look.count) * 6.2831853f +
                            e.random().range(-0.3f, 0.3f);
            const float up = look.style == BurstStyle::Stars ? e.random().range(0.6f, 1.0f)
                                                               : e.random().range(-0.2f, 0.9f);
            // Keeps the direction at length one, so speed alone sets the pace: up 0.6 gives flat
            // 0.8.
            const float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
            const float s = look.speed * e.random().range(0.7f, 1.2f);
            burst.bits.push_back({bit, m, Vector3(std::cos(a) * flat, up, std::sin(a) * flat) * s, look.size});
        }
        if (look.style == BurstStyle::Stars) burst.gravity = 1.0f;
        if (look.style == BurstStyle::Sparkle) burst.lifetime = 0.8f;
        return root;
    });
}

std::vector<Prefab> levelPickupEffects() {
    const Color gold = Color::rgb8(255, 200, 40), white = Color::white(), pink = Color::rgb8(255, 110, 170),
                sky = Color::rgb8(80, 170, 255), green = Color::rgb8(90, 210, 100), orange = Color::rgb8(255, 140, 30);
    return {
        burstPrefab("Found Dog Confetti", {BurstStyle::Confetti, {pink, sky, green, gold}, 16, 3.5f, 0.14f}),
        burstPrefab("Found Dog Sparkle", {BurstStyle::Sparkle, {white, gold}, 10, 2.5f, 0.1f}),
        burstPrefab("Found Dog Stars", {BurstStyle::Stars, {gold, orange}, 8, 2.0f, 0.16f}),
        burstPrefab("Found Dog Ring", {BurstStyle::Sparkle, {sky, white}, 14, 4.0f, 0.08f}),
        burstPrefab("Tapped Dog Sparkle", {BurstStyle::Sparkle, {white, gold, pink}, 12, 3.0f, 0.1f}),
        burstPrefab("Sticker Stars", {BurstStyle::Stars, {gold, white}, 12, 2.5f, 0.14f}),
        burstPrefab("Sticker Confetti", {BurstStyle::Confetti, {orange, pink, sky, green}, 14, 3.0f, 0.1f}),
    };
}

}  // namespace Quillon::content
