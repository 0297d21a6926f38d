// The light of the game's scenes, played headless: a City level and the
// front end each carry one sun and one sky in the City's colours, the level's
// camera clears to the sky, and a found dog and a tapped sticker glow along
// their outline while nothing else does.

#include "tests/scenario/LevelScenario.h"

#include <cmath>
#include <set>

#include "content/AreaLight.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/MeshRenderer.h"
#include "level/LevelSupport.h"

namespace scenario {
namespace {

using engine::Color;

template <class T>
std::vector<T*> everyInScene(engine::Engine& e) {
    std::vector<T*> out;
    for (const auto& o : e.objects())
        if (!o->destroyed())
            for (T* c : o->getComponents<T>()) out.push_back(c);
    return out;
}

void expectNear(const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 0.003f) << what;
    EXPECT_NEAR(a.g, b.g, 0.003f) << what;
    EXPECT_NEAR(a.b, b.b, 0.003f) << what;
}

// The City's sun and sky as the art direction gives them.
void expectCityLight(engine::Engine& e, float cameraTurn) {
    const auto suns = everyInScene<engine::Light>(e);
    const auto skies = everyInScene<engine::Environment>(e);
    ASSERT_EQ(suns.size(), 1u);
    ASSERT_EQ(skies.size(), 1u);
    EXPECT_EQ(e.renderWorld().sun(), suns[0]);
    EXPECT_EQ(e.renderWorld().environment(), skies[0]);

    const engine::Light& sun = *suns[0];
    expectNear(sun.color, Color::rgb8(0xFF, 0xF2, 0xD9), "sun");
    EXPECT_FLOAT_EQ(sun.intensity, 1.0f);
    EXPECT_EQ(sun.shadows, engine::Light::Shadows::Soft);
    EXPECT_NEAR(sun.shadowFloor, 0.45f, 1e-4f) << "shadows at 55 %";
    // 55 degrees above the horizon, from behind the camera and 30 degrees
    // to its left: it travels down, away from the camera and to the right.
    const engine::Vector3 d = sun.direction();
    EXPECT_NEAR(d.y, -std::sin(glm::radians(55.0f)), 1e-3f);
    const float turn = glm::radians(cameraTurn);
    const engine::Vector3 forward{std::sin(turn), 0.0f, std::cos(turn)};
    const engine::Vector3 right{std::cos(turn), 0.0f, -std::sin(turn)};
    const engine::Vector3 flat = glm::normalize(engine::Vector3(d.x, 0.0f, d.z));
    EXPECT_NEAR(glm::dot(flat, forward), std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(glm::dot(flat, right), std::sin(glm::radians(30.0f)), 1e-3f);

    const engine::Environment& sky = *skies[0];
    expectNear(sky.skyTop, Color::rgb8(0x6E, 0xBE, 0xFA), "sky top");
    expectNear(sky.skyHorizon, Color::rgb8(0xCD, 0xEC, 0xFF), "horizon");
    expectNear(sky.fogColor, Color::rgb8(0xE1, 0xEE, 0xF6), "haze");
    // About 45 % of the sun, from the sky above and the ground below.
    const Color skyAmbient = Color::rgb8(0xBF, 0xDF, 0xFF), groundAmbient = Color::rgb8(0x8F, 0xA8, 0x78);
    expectNear(sky.ambientSky, {skyAmbient.r * 0.45f, skyAmbient.g * 0.45f, skyAmbient.b * 0.45f}, "ambient sky");
    expectNear(sky.ambientGround, {groundAmbient.r * 0.45f, groundAmbient.g * 0.45f, groundAmbient.b * 0.45f},
               "ambient ground");
    // The haze starts at 40 m and is at 35 % by 120 m.
    EXPECT_FLOAT_EQ(sky.fogStart, 40.0f);
    EXPECT_NEAR((120.0f - sky.fogStart) / (sky.fogEnd - sky.fogStart), 0.35f, 1e-4f);
}

class SceneLight : public LevelScenario {};

TEST_F(SceneLight, ACityLevelHasTheCitysSunAndSkyAndItsCamerasClearToTheSky) {
    startLevel(3);
    const float turn = camera().transform().eulerAngles().y;
    expectCityLight(runner.engine(), turn);
    EXPECT_EQ(camera().clearFlags(), engine::Camera::ClearFlags::Sky);
    ASSERT_TRUE(control().magCamera);
    EXPECT_EQ(control().magCamera->clearFlags(), engine::Camera::ClearFlags::Sky) << "the glass sees the sky too";
}

TEST_F(SceneLight, TheFrontEndHasTheCitysSunAndSky) {
    startFrontEnd();
    expectCityLight(runner.engine(), 0.0f);
}

// The renderers below `o` whose material glows.
std::set<const engine::MeshRenderer*> glowing(engine::Engine& e) {
    std::set<const engine::MeshRenderer*> out;
    for (engine::MeshRenderer* r : everyInScene<engine::MeshRenderer>(e))
        for (const engine::MaterialPtr& m : r->materials())
            if (m && m->rim.a > 0.0f) out.insert(r);
    return out;
}
std::set<const engine::MeshRenderer*> renderersOf(engine::SceneObject& o) {
    std::set<const engine::MeshRenderer*> out;
    for (engine::MeshRenderer* r : o.getComponentsInChildren<engine::MeshRenderer>(true)) out.insert(r);
    return out;
}

TEST_F(SceneLight, AFoundDogAndATappedStickerGlowWarmAndNothingElseDoes) {
    startLevel(2);
    dismissIntro();
    engine::Engine& e = runner.engine();
    EXPECT_TRUE(glowing(e).empty()) << "nothing glows before a find";

    tapDog(0);
    ASSERT_EQ(otf().objectsToFindPhase[0], 1);
    const auto dogParts = renderersOf(dog(0));
    ASSERT_FALSE(dogParts.empty());
    EXPECT_EQ(glowing(e), dogParts) << "every part of the found dog glows, and nothing else";
    for (const engine::MeshRenderer* r : dogParts) {
        EXPECT_TRUE(r->hasOwnMaterial()) << "on its own copy of the material";
        expectNear(r->material()->rim, Color::rgb8(0xFF, 0xD8, 0x4A), "rim");
    }
    // The other dogs, wearing the same coat materials, stay plain.
    for (int i = 1; i < dogCount(); ++i)
        for (const engine::MeshRenderer* r : renderersOf(dog(i))) EXPECT_EQ(r->material()->rim.a, 0.0f);

    frames(40);
    engine::SceneObject* pizza = e.find("SM_Prop_LargeSign_Pizza_00");
    ASSERT_NE(pizza, nullptr);
    tapAt(engine::Vector2(camera().worldToScreenPoint(pizza->transform().position())));
    ASSERT_TRUE(shown(hud().stickerFound));
    auto expected = dogParts;
    const auto signParts = renderersOf(*pizza);
    ASSERT_FALSE(signParts.empty());
    expected.insert(signParts.begin(), signParts.end());
    const auto now = glowing(e);
    for (const engine::MeshRenderer* r : signParts) EXPECT_TRUE(now.count(r)) << r->sceneObject().name();
    // The found dog may have vanished by now; whatever glows is the dog's
    // or the sign's.
    for (const engine::MeshRenderer* r : now) EXPECT_TRUE(expected.count(r)) << r->sceneObject().name();
}

}  // namespace
}  // namespace scenario
