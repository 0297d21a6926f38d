// Rendering data: textures, sprites, materials shared and copied, mesh
// renderer bounds, and the primitive meshes the scenery is built from.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;

TEST(RenderData, TexturePixelsAndVersion) {
    auto t = Texture::create(4, 2, "paw", Color::red());
    EXPECT_EQ(t->pixels().size(), 4u * 2u * 4u);
    EXPECT_EQ(t->getPixel(3, 1), Color::red());
    const auto v = t->version();
    t->setPixel(1, 0, Color::rgb8(0, 128, 255, 64));
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->getPixel(1, 0), Color::rgb8(0, 128, 255, 64));
    // Row 0 is the bottom row: pixel (1, 0) is the second in memory.
    EXPECT_EQ(t->pixels()[4 + 1], 128);
    // Outside: nothing changes, and reads are clear.
    const auto before = t->pixels();
    t->setPixel(4, 0, Color::white());
    t->setPixel(0, -1, Color::white());
    EXPECT_EQ(t->pixels(), before);
    EXPECT_EQ(t->getPixel(9, 9), Color::clear());
    EXPECT_FALSE(t->setPixels(std::vector<std::uint8_t>(3)));

    auto target = Texture::renderTarget(128, 64, "lens");
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_TRUE(target->pixels().empty());
    EXPECT_EQ(target->width(), 128);
}

TEST(RenderData, SpriteRectanglesInTextureCoordinates) {
    auto atlas = Texture::create(256, 128);
    auto s = Sprite::create(atlas, Rect{64, 32, 64, 32}, Vector4(8, 8, 8, 8), "button");
    const Rect uv = s->uvRect();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.width, 0.25f);
    EXPECT_TRUE(s->hasBorder());
    auto whole = Sprite::create(atlas);
    EXPECT_EQ(whole->size(), Vector2(256, 128));
    EXPECT_FALSE(whole->hasBorder());
}

TEST(RenderData, RenderersShareMaterialsUntilOneTakesItsOwnCopy) {
    Engine e;
    auto wall = Material::create("wall", Color::rgb8(200, 180, 150));
    auto mesh = primitives::cube();
    MeshRenderer& a = e.createObject("a").addComponent<MeshRenderer>(mesh, wall);
    MeshRenderer& b = e.createObject("b").addComponent<MeshRenderer>(mesh, wall);
    EXPECT_EQ(a.material(), b.material());

    // A see-through fade on one wall leaves the other alone.
    MaterialPtr own = a.ownMaterial();
    own->color.a = 0.3f;
    own->shader = ShaderKind::Transparent;
    EXPECT_EQ(a.ownMaterial(), own);  // the same copy on later calls
    EXPECT_NE(a.material(), wall);
    EXPECT_FLOAT_EQ(b.material()->color.a, 1.0f);
    EXPECT_EQ(wall->shader, ShaderKind::Opaque);

    // Giving the remembered material back.
    a.setMaterial(wall);
    EXPECT_EQ(a.material(), wall);
    EXPECT_FALSE(a.hasOwnMaterial());

    MeshRenderer& none = e.createObject("none").addComponent<MeshRenderer>();
    EXPECT_EQ(none.material(), nullptr);
    EXPECT_EQ(none.ownMaterial(), nullptr);
}

TEST(RenderData, RendererBoundsFollowTheTransform) {
    Engine e;
    SceneObject& o = e.createObject("crate");
    MeshRenderer& r = o.addComponent<MeshRenderer>(primitives::cube(), nullptr);
    o.transform().setPosition({10, 0, 5});
    o.transform().setLocalScale({2, 4, 1});
    Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.y, 2, 1e-5f);
    // Turned 45 degrees about y, the box widens in x and z.
    o.transform().setLocalScale(Vector3(1));
    o.transform().setEulerAngles({0, 45, 0});
    b = r.bounds();
    EXPECT_NEAR(b.extents.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(b.extents.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

TEST(RenderData, PrimitivesAreClosedWellFormedAndWoundOutwards) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vector3 extents;
    };
    const Case cases[] = {
        {"cube", primitives::cube({2, 1, 3}), {1, 0.5f, 1.5f}},
        {"sphere", primitives::sphere(0.5f), {0.5f, 0.5f, 0.5f}},
        {"plane", primitives::plane(), {5, 0, 5}},
        {"quad", primitives::quad({2, 1}), {1, 0.5f, 0}},
        {"cylinder", primitives::cylinder(0.5f, 2), {0.5f, 1, 0.5f}},
        {"cone", primitives::cone(0.5f, 1), {0.5f, 0.5f, 0.5f}},
        {"capsule", primitives::capsule(0.5f, 2), {0.5f, 1, 0.5f}},
        {"round capsule", primitives::capsule(0.5f, 1), {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
        ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.name;
        const Bounds b = m.bounds();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << c.name << " axis " << i;
        EXPECT_NEAR(glm::length(b.center), 0, 1e-4f) << c.name;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const std::uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
            ASSERT_LT(std::max({i0, i1, i2}), m.positions.size()) << c.name;
            const Vector3 face = glm::cross(m.positions[i1] - m.positions[i0], m.positions[i2] - m.positions[i0]);
            ASSERT_GT(glm::length(face), 0) << c.name << " degenerate triangle " << t / 3;
            // Clockwise from the front: the face normal agrees with the vertex normals.
            const Vector3 n = m.normals[i0] + m.normals[i1] + m.normals[i2];
            EXPECT_GT(glm::dot(face, n), 0) << c.name << " triangle " << t / 3 << " is wound inwards";
        }
    }
    // The quad faces a camera that looks along +z, the plane faces up.
    EXPECT_EQ(primitives::quad()->normals[0], Vector3(0, 0, -1));
    EXPECT_EQ(primitives::plane()->normals[0], Vector3(0, 1, 0));
}

TEST(RenderData, RecalculatedNormalsMatchTheBuiltOnes) {
    auto sphere = primitives::sphere(1.0f, 32, 16);
    const auto built = sphere->normals;
    const auto v = sphere->version;
    primitives::recalculateNormals(*sphere);
    EXPECT_GT(sphere->version, v);
    // Away from the seam (shared positions are separate vertices there) the
    // smooth normals agree with the exact ones.
    int agree = 0;
    for (std::size_t i = 0; i < built.size(); ++i)
        if (glm::dot(built[i], sphere->normals[i]) > 0.95f) ++agree;
    EXPECT_GT(agree, static_cast<int>(built.size() * 9 / 10));
}

// The renderers that draw are exactly the active, enabled ones, in the order
// the scene made them, however they were switched off and on since.
TEST(RenderData, TheRenderWorldListsWhatDrawsInCreationOrder) {
    Engine e;
    std::vector<MeshRenderer*> made;
    SceneObject& group = e.createObject("group");
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = e.createObject("r" + std::to_string(i), i < 3 ? &group.transform() : nullptr);
        made.push_back(&o.addComponent<MeshRenderer>(primitives::cube(), nullptr));
    }
    MeshRenderer& second = made[4]->sceneObject().addComponent<MeshRenderer>(primitives::cube(), nullptr);
    RenderWorld& world = e.renderWorld();
    const auto expect = [&](std::vector<MeshRenderer*> want) { EXPECT_EQ(world.renderers(), want); };
    expect({made[0], made[1], made[2], made[3], made[4], &second, made[5]});

    made[3]->setEnabled(false);
    group.setActive(false);
    expect({made[4], &second, made[5]});
    made[3]->setEnabled(true);  // back in its place, not at the end
    group.setActive(true);
    expect({made[0], made[1], made[2], made[3], made[4], &second, made[5]});

    e.destroy(made[1]->sceneObject());
    e.destroy(second);
    e.step(1 / 60.f);
    expect({made[0], made[2], made[3], made[4], made[5]});

    SceneObject& late = e.createObject("late");
    MeshRenderer& lateRenderer = late.addComponent<MeshRenderer>(primitives::cube(), nullptr);
    late.setActive(false);
    expect({made[0], made[2], made[3], made[4], made[5]});
    late.setActive(true);
    expect({made[0], made[2], made[3], made[4], made[5], &lateRenderer});
}
