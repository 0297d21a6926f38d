// The scene's light as the window draws it: the sun's soft shadows, the sky
// gradient, the haze, mipmapped textures far away, baked vertex colours, the
// rim of a found dog, and the 3D view at a lower resolution under a sharp
// interface. Each case builds a small scene and reads the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/DesktopApp.h"
#include "tests/platform/desktop/TestWindow.h"

namespace {

using desktop::PixelImage;
using namespace engine;

constexpr int kWidth = desktoptest::WindowTest::kWidth, kHeight = desktoptest::WindowTest::kHeight;

// Moves its object a little every frame, as traffic does.
struct Drift : Behaviour {
    void update() override { transform().setPosition(transform().position() + Vector3(0, 0, 0.001f)); }
};

class LightRender : public desktoptest::WindowTest {
public:
    Camera& camera(const Vector3& position, const Vector3& target) {
        SceneObject& o = engine_->createObject("Main Camera");
        o.setTag(Camera::kMainCameraTag);
        o.transform().setPosition(position);
        o.transform().lookAt(target);
        Camera& c = o.addComponent<Camera>();
        c.setFieldOfView(60);
        c.setBackgroundColor(Color::black());
        return c;
    }
    MeshRenderer& object(const char* name, MeshPtr mesh, const Vector3& position, Color color,
                         ShaderKind shader = ShaderKind::Opaque) {
        SceneObject& o = engine_->createObject(name);
        o.transform().setPosition(position);
        return o.addComponent<MeshRenderer>(std::move(mesh), Material::create(name, color, shader));
    }
    // A sun travelling along `direction`, with neutral light and no haze.
    Light& sun(const Vector3& direction) {
        SceneObject& o = engine_->createObject("Sun");
        o.transform().lookAt(direction);
        Light& l = o.addComponent<Light>();
        l.color = Color::white();
        l.intensity = 0.6f;
        l.shadowFloor = 0.2f;
        return l;
    }
    Environment& environment() {
        Environment& e = engine_->createObject("Surroundings").addComponent<Environment>();
        e.ambientSky = e.ambientGround = Color(0.3f, 0.3f, 0.3f, 1.0f);
        e.fogEnd = e.fogStart;  // no haze unless a case wants it
        return e;
    }
    PixelImage draw(int frames = 2) {
        for (int i = 1; i < frames; ++i) app_->frame();
        app_->captureNextFrame();
        app_->frame();
        return app_->capturedFrame();
    }
    // The pixel where a world point shows.
    const std::uint8_t* at(const PixelImage& img, const Vector3& world) {
        const Vector3 p = Camera::main(*engine_)->worldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
        return img.at(x, y);
    }
    static int grey(const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

};

// A box floating over a white ground, the sun from the upper left: its
// shadow falls to the right of it, darker than the ground in the sun with
// shadows on, the same without; its edge fades over a few pixels.
TEST_F(LightRender, TheSunCastsSoftShadows) {
    struct Case {
        bool sceneShadows;   // the display option
        bool lightShadows;   // the light's own
        bool expectShadow;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string("display shadows ") + (c.sceneShadows ? "on" : "off") + ", light shadows " +
                     (c.lightShadows ? "on" : "off"));
        TearDown();
        SetUp();
        camera({0, 9, -9}, {0, 0, 0});
        environment();
        sun({1, -1, 0}).shadows = c.lightShadows ? Light::Shadows::Soft : Light::Shadows::None;
        object("Ground", primitives::plane(Vector2(30)), {0, 0, 0}, Color::white());
        object("Box", primitives::cube(Vector3(2)), {0, 2, 0}, Color::white());
        // A second box on the move, behind: its shadow is drawn over the
        // kept map of the still ones every frame.
        object("Moving Box", primitives::cube(Vector3(2)), {0, 2, 6}, Color::white()).sceneObject().addComponent<Drift>();
        engine_->display().shadows = c.sceneShadows;
        // Long enough for the still scenery's shadows to come from the map
        // the renderer keeps.
        const PixelImage img = draw(45);
        // The box spans y 1..3: its shadow lies on x 1..5 (along z -1..1).
        const int shadowed = grey(at(img, {3, 0, -0.5f}));
        const int lit = grey(at(img, {-4, 0, -0.5f}));
        const int movingShadow = grey(at(img, {3, 0, 6.2f}));
        if (c.expectShadow) {
            EXPECT_LT(shadowed, lit - 40) << "shadowed " << shadowed << ", lit " << lit;
            EXPECT_NEAR(movingShadow, shadowed, 3);
            // Along z across the shadow's near edge (z = -1): values between.
            int between = 0;
            for (float z = -2.0f; z <= 0.0f; z += 0.02f) {
                const int v = grey(at(img, {3, 0, z}));
                between += v > shadowed + 8 && v < lit - 8;
            }
            EXPECT_GE(between, 2) << "a hard edge";
            // The box taken away: its shadow goes with it, the moving one's stays.
            engine_->find("Box")->setActive(false);
            const PixelImage after = draw(3);
            EXPECT_NEAR(grey(at(after, {3, 0, -0.5f})), lit, 3);
            EXPECT_NEAR(grey(at(after, {3, 0, 6.2f})), shadowed, 3);
            // The moving box jumps aside: no trace of it where it was.
            SceneObject& mover = *engine_->find("Moving Box");
            mover.transform().setPosition(mover.transform().position() + Vector3(-8, 0, 0));
            const PixelImage jumped = draw(2);
            EXPECT_NEAR(grey(at(jumped, {3, 0, 6.2f})), lit, 3);
            EXPECT_NEAR(grey(at(jumped, {-5, 0, 6.2f})), shadowed, 3);
        } else {
            EXPECT_NEAR(shadowed, lit, 3);
            EXPECT_NEAR(movingShadow, lit, 3);
        }
    }
}

TEST_F(LightRender, TheSkyRunsFromTheHorizonToTheTop) {
    Camera& c = camera({0, 1, 0}, {0, 1.3f, 10});
    c.setClearFlags(Camera::ClearFlags::Sky);
    Environment& e = environment();
    e.skyTop = Color::rgb8(40, 80, 220);
    e.skyHorizon = Color::rgb8(220, 230, 160);
    const PixelImage img = draw();
    const std::uint8_t* top = img.at(kWidth / 2, kHeight - 1);
    const std::uint8_t* horizon = at(img, {0, 1, 1000});
    EXPECT_NEAR(top[0], 40, 12);
    EXPECT_NEAR(top[2], 220, 12);
    EXPECT_NEAR(horizon[0], 220, 12);
    EXPECT_NEAR(horizon[1], 230, 12);
    // Without an environment, the camera's background colour.
    TearDown();
    SetUp();
    camera({0, 1, 0}, {0, 1, 10}).setClearFlags(Camera::ClearFlags::Sky);
    Camera::main(*engine_)->setBackgroundColor(Color::rgb8(10, 200, 10));
    const PixelImage plain = draw();
    EXPECT_NEAR(plain.at(kWidth / 2, kHeight - 1)[1], 200, 2);
}

TEST_F(LightRender, HazeFadesFarThingsIntoItsColour) {
    camera({0, 1, 0}, {0, 1, 10});
    Environment& e = environment();
    e.fogColor = Color::rgb8(250, 40, 40);
    e.fogStart = 10;
    e.fogEnd = 60;
    object("Near", primitives::cube(), {-1, 1, 5}, Color::rgb8(40, 40, 250), ShaderKind::Unlit);
    MeshRenderer& far = object("Far", primitives::cube(Vector3(20)), {20, 1, 80}, Color::rgb8(40, 40, 250), ShaderKind::Unlit);
    const PixelImage img = draw();
    const std::uint8_t* n = at(img, {-1, 1, 4.5f});
    const std::uint8_t* f = at(img, far.transform().position() - Vector3(0, 0, 10));
    EXPECT_LT(n[0], 60);
    EXPECT_GT(n[2], 230);
    EXPECT_GT(f[0], 240);
    EXPECT_LT(f[2], 60);
}

// A fine checker far away: with mipmaps it averages to an even grey; point
// sampled without them it breaks into noise.
TEST_F(LightRender, MipmapsTurnAFineCheckerFarAwayGrey) {
    const auto spread = [&](bool mipmaps) {
        TearDown();
        SetUp();
        camera({0, 2, 0}, {0, 0, 30});
        auto checker = Texture::create(64, 64, "Checker", Color::black());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x + y) % 2 == 0) checker->setPixel(x, y, Color::white());
        checker->wrapMode = WrapMode::Repeat;
        checker->mipmaps = mipmaps;
        checker->filterMode = mipmaps ? FilterMode::Bilinear : FilterMode::Point;
        MeshRenderer& ground = object("Ground", primitives::plane(Vector2(200)), {0, 0, 100}, Color::white(), ShaderKind::Unlit);
        ground.material()->mainTexture = checker;
        ground.material()->textureScale = {40, 40};
        const PixelImage img = draw();
        // A band of the ground some 40 m away.
        const Vector3 p = Camera::main(*engine_)->worldToScreenPoint({0, 0, 40});
        int lo = 255, hi = 0;
        for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
            const int v = grey(img.at(x, static_cast<int>(p.y)));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    const auto [lo, hi] = spread(true);
    EXPECT_LT(hi - lo, 40) << lo << ".." << hi;
    EXPECT_NEAR((lo + hi) / 2, 128, 40);
    const auto [rawLo, rawHi] = spread(false);
    EXPECT_GT(rawHi - rawLo, 150) << "the checker should alias without mipmaps";
}

TEST_F(LightRender, VertexColoursAndRimsShowOnTheSurface) {
    camera({0, 0, -5}, {0, 0, 0});
    environment();
    sun({0, 0, 1});
    // A quad whose left half is baked dark: vertex colours multiply in.
    MeshPtr quad = primitives::quad(Vector2(2));
    for (const Vector3& p : quad->positions) quad->colors.push_back(p.x < 0 ? Color(0.3f, 0.3f, 0.3f, 1) : Color::white());
    object("Baked", quad, {-1.5f, 0, 0}, Color::white(), ShaderKind::Unlit);
    MeshRenderer& plain = object("Plain", primitives::sphere(0.8f), {1.5f, 0.9f, 0}, Color::rgb8(120, 120, 120));
    MeshRenderer& rimmed = object("Rimmed", primitives::sphere(0.8f), {1.5f, -0.9f, 0}, Color::rgb8(120, 120, 120));
    rimmed.material()->rim = Color(1.0f, 0.85f, 0.3f, 1.0f);
    const PixelImage img = draw();
    EXPECT_LT(grey(at(img, {-2.4f, 0, 0})), 100);
    EXPECT_GT(grey(at(img, {-0.6f, 0, 0})), 230);
    // Near the silhouette the rimmed sphere glows warm; in its middle it
    // looks like the plain one.
    const Vector3 edge(0.72f, 0, -0.2f);
    const std::uint8_t* plainEdge = at(img, plain.transform().position() + edge);
    const std::uint8_t* rimEdge = at(img, rimmed.transform().position() + edge);
    EXPECT_GT(rimEdge[0], plainEdge[0] + 40);
    EXPECT_GT(rimEdge[0], rimEdge[2] + 40);
    EXPECT_NEAR(grey(at(img, plain.transform().position() - Vector3(0, 0, 0.8f))),
                grey(at(img, rimmed.transform().position() - Vector3(0, 0, 0.8f))), 6);
}

// The 3D view at half resolution: its edges go soft, the interface drawn
// over it stays sharp.
TEST_F(LightRender, AHalfResolutionSceneKeepsTheInterfaceSharp) {
    camera({0, 0, -5}, {0, 0, 0});
    object("Box", primitives::cube(Vector3(2)), {0, 0, 0}, Color::white(), ShaderKind::Unlit);
    SceneObject& canvas = engine_->createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    SceneObject& bar = engine_->createObject("Bar", &canvas.transform());
    bar.addComponent<RectTransform>().withPivot({0, 0}).place({0, 0}, {21, 21}, {101, 41});
    bar.addComponent<Image>().setColor(Color::white());
    engine_->display().sceneResolution = 0.5f;
    const PixelImage img = draw();
    EXPECT_EQ(app_->renderer().stats().scene.sceneWidth, kWidth / 2);
    // The interface's edge: from nothing to full in one pixel.
    for (int x = 18; x < 26; ++x) {
        const int v = grey(img.at(x, 40));
        EXPECT_TRUE(v < 5 || v > 250) << "x " << x << ": " << v;
    }
    // The box's edge, stretched from half as many pixels, has values between.
    const int row = kHeight / 2;
    int between = 0;
    for (int x = 0; x < kWidth; ++x) {
        const int v = grey(img.at(x, row));
        between += v > 20 && v < 235;
    }
    EXPECT_GE(between, 2);
}

}  // namespace
