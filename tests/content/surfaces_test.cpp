// The scenery's surfaces and shading: the six surface pictures repeat
// without a seam, come out the same on every start, differ from each other
// and are light enough to be tinted; the props wear them at their size in
// the world, carry the shade of the ground and of their undersides in their
// vertex colours, and share their meshes and materials; the dogs and people
// shade softly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/CityProps.h"
#include "content/DogRig.h"
#include "content/PersonRig.h"
#include "content/Textures.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using namespace Quillon::content;

namespace {

float channel(const Texture& t, int x, int y, int c) {
    return t.pixels()[(static_cast<std::size_t>(y) * t.width() + static_cast<std::size_t>(x)) * 4 + c] / 255.0f;
}
float luminance(const Texture& t, int x, int y) {
    return (channel(t, x, y, 0) + channel(t, x, y, 1) + channel(t, x, y, 2)) / 3.0f;
}

// The mean difference between column `a` and column `b` (rows when
// `across` is false).
float lineDifference(const Texture& t, int a, int b, bool columns) {
    const int n = columns ? t.height() : t.width();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::fabs(columns ? channel(t, a, i, c) - channel(t, b, i, c)
                                     : channel(t, i, a, c) - channel(t, i, b, c));
    return sum / static_cast<float>(n * 3);
}

TEST(SurfaceTextures, EachRepeatsWithoutASeamIsLightAndIsMadeOnceTheSameWay) {
    for (Surface s : kTexturedSurfaces) {
        SCOPED_TRACE(surfaceName(s));
        const TexturePtr& t = surfaceTexture(s);
        ASSERT_TRUE(t);
        EXPECT_EQ(t.get(), surfaceTexture(s).get()) << "made once and shared";
        EXPECT_EQ(t->width(), kSurfacePixels);
        EXPECT_EQ(t->height(), kSurfacePixels);
        EXPECT_TRUE(t->mipmaps);
        EXPECT_EQ(t->wrapMode, WrapMode::Repeat);
        EXPECT_EQ(makeSurfaceTexture(s)->pixels(), t->pixels()) << "no clock or shared random number in it";

        // Across the wrap the picture steps no more than it does between
        // neighbouring lines inside it.
        for (bool columns : {true, false}) {
            const int n = columns ? t->width() : t->height();
            float inside = 0.0f;
            for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, lineDifference(*t, i, i + 1, columns));
            const float seam = lineDifference(*t, n - 1, 0, columns);
            EXPECT_LE(seam, inside + 0.002f) << (columns ? "left against right" : "bottom against top");
        }

        // Light and low in contrast, so a material's colour tints it and the
        // detail stays quiet.
        std::vector<float> lum;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) lum.push_back(luminance(*t, x, y));
        std::sort(lum.begin(), lum.end());
        const float low = lum[lum.size() / 50], high = lum[lum.size() * 49 / 50];
        EXPECT_GT(low, 0.75f);
        EXPECT_LT(high - low, 0.2f);
    }
}

TEST(SurfaceTextures, EverySurfaceLooksDifferent) {
    for (Surface a : kTexturedSurfaces)
        for (Surface b : kTexturedSurfaces) {
            if (a >= b) continue;
            const Texture &ta = *surfaceTexture(a), &tb = *surfaceTexture(b);
            float sum = 0.0f;
            for (std::size_t i = 0; i < ta.pixels().size(); ++i)
                sum += std::fabs(static_cast<float>(ta.pixels()[i]) - static_cast<float>(tb.pixels()[i]));
            EXPECT_GT(sum / static_cast<float>(ta.pixels().size()) / 255.0f, 0.01f)
                << surfaceName(a) << " and " << surfaceName(b);
        }
}

// ---- The props ----------------------------------------------------------------------

struct Built {
    Engine e;
    PropParts parts;
    explicit Built(const std::string& kind, int variant = 0) { parts = buildProp(e, kind, kind, variant); }
    SceneObject& part(const std::string& name) {
        for (MeshRenderer* r : parts.root->getComponentsInChildren<MeshRenderer>(true))
            if (r->sceneObject().name() == name) return r->sceneObject();
        ADD_FAILURE() << "no part " << name;
        return *parts.root;
    }
};

Surface surfaceOfMaterial(const Material& m) {
    for (Surface s : kTexturedSurfaces)
        if (m.mainTexture == surfaceTexture(s)) return s;
    return Surface::Plain;
}

TEST(PropSurfaces, PartsWearTheirSurfaceAtItsSizeInTheWorld) {
    struct Case {
        const char* kind;
        const char* part;
        Surface surface;
    };
    const Case cases[] = {
        {"house", "Wall", Surface::Brick},        {"shop", "WallLeft", Surface::Brick},
        {"apartment", "Block", Surface::Tile},    {"road", "Road", Surface::Asphalt},
        {"pavement", "Pavement", Surface::Asphalt}, {"grass", "Grass", Surface::Grass},
        {"bench", "Seat", Surface::Wood},         {"crate", "Crate", Surface::Wood},
        {"house", "DoorPanel", Surface::Wood},    {"shop", "Awning", Surface::Fabric},
        {"car", "Body", Surface::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.part);
        Built b(c.kind);
        SceneObject& o = b.part(c.part);
        const MeshRenderer& r = *o.getComponent<MeshRenderer>();
        ASSERT_TRUE(r.material());
        EXPECT_EQ(surfaceOfMaterial(*r.material()), c.surface);
        if (c.surface == Surface::Plain) continue;
        const Vector2 scale = r.material()->textureScale;
        EXPECT_NEAR(scale.x * surfaceRepeat(c.surface), 1.0f, 1e-5f);
        // Every triangle covers as much of the picture, in repeats, as its
        // drawn area in metres calls for: the pattern has one size on any
        // part of any size.
        const Mesh& m = *r.mesh();
        const Vector3 size = o.transform().lossyScale();
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vector3 p0 = m.positions[m.indices[i]] * size, p1 = m.positions[m.indices[i + 1]] * size,
                          p2 = m.positions[m.indices[i + 2]] * size;
            const Vector2 t0 = m.uvs[m.indices[i]], t1 = m.uvs[m.indices[i + 1]], t2 = m.uvs[m.indices[i + 2]];
            const float world = 0.5f * glm::length(glm::cross(p1 - p0, p2 - p0));
            const Vector2 a = t1 - t0, bb = t2 - t0;
            const float picture = 0.5f * std::fabs(a.x * bb.y - a.y * bb.x);
            if (world < 1e-6f) continue;
            EXPECT_NEAR(picture / world, 1.0f, 0.01f) << "triangle " << i / 3;
        }
    }
}

TEST(PropSurfaces, AlikePartsShareTheirMeshAndMaterial) {
    Built a("house", 1), b("house", 1), c("house", 2);
    EXPECT_EQ(a.part("Wall").getComponent<MeshRenderer>()->mesh(), b.part("Wall").getComponent<MeshRenderer>()->mesh());
    EXPECT_EQ(a.part("Wall").getComponent<MeshRenderer>()->material(),
              b.part("Wall").getComponent<MeshRenderer>()->material());
    EXPECT_NE(a.part("Wall").getComponent<MeshRenderer>()->material(),
              c.part("Wall").getComponent<MeshRenderer>()->material())
        << "another colour is another material";
    // Every picket of a fence is the same part.
    Built fence("fence");
    std::set<const Mesh*> pickets;
    for (MeshRenderer* r : fence.parts.root->getComponentsInChildren<MeshRenderer>())
        if (r->sceneObject().name() == "Picket") pickets.insert(r->mesh().get());
    EXPECT_EQ(pickets.size(), 1u);
}

TEST(PropShading, EveryPropCarriesBakedShadeDarkerBelowThanAboveAndNeverBlack) {
    for (const std::string& kind : propKinds()) {
        SCOPED_TRACE(kind);
        Built b(kind);
        int baked = 0;
        for (MeshRenderer* r : b.parts.root->getComponentsInChildren<MeshRenderer>(true)) {
            const Mesh& m = *r->mesh();
            if (m.colors.empty()) continue;
            ++baked;
            ASSERT_EQ(m.colors.size(), m.positions.size());
            for (const Color& c : m.colors) {
                EXPECT_GE(c.r, 0.7f);
                EXPECT_LE(c.r, 1.0f);
                EXPECT_FLOAT_EQ(c.r, c.g);
                EXPECT_FLOAT_EQ(c.a, 1.0f);
            }
        }
        EXPECT_GT(baked, 0) << "no part carries baked shade";
    }
    // A wall: its foot, where it meets the ground, darker than its top, and
    // the foot at the 70-85 % of a corner.
    Built house("house");
    const Mesh& wall = *house.part("Wall").getComponent<MeshRenderer>()->mesh();
    float top = 0.0f, foot = 1.0f;
    const Bounds bounds = wall.bounds();
    for (std::size_t i = 0; i < wall.positions.size(); ++i) {
        if (wall.normals[i].y != 0.0f) continue;  // the side faces
        if (wall.positions[i].y >= bounds.max().y - 1e-4f) top = std::max(top, wall.colors[i].r);
        if (wall.positions[i].y <= bounds.min().y + 1e-4f) foot = std::min(foot, wall.colors[i].r);
    }
    EXPECT_FLOAT_EQ(top, 1.0f);
    EXPECT_GE(foot, 0.7f);
    EXPECT_LE(foot, 0.85f);
    // A box clear of the ground (the shop's board) is darker below than above
    // all the same, and its underside darker than its sides.
    Built shop("shop");
    const Mesh& board = *shop.part("Board").getComponent<MeshRenderer>()->mesh();
    float under = 1.0f, side = 0.0f;
    for (std::size_t i = 0; i < board.positions.size(); ++i) {
        if (board.normals[i].y < -0.5f) under = std::min(under, board.colors[i].r);
        if (board.normals[i].y == 0.0f && board.positions[i].y < 0.0f) side = std::max(side, board.colors[i].r);
    }
    EXPECT_LT(under, side);
    EXPECT_GT(under, 0.7f);
    // The ground itself is not shaded by the ground: a road's top is bright.
    Built road("road");
    const Mesh& slab = *road.part("Road").getComponent<MeshRenderer>()->mesh();
    for (std::size_t i = 0; i < slab.positions.size(); ++i)
        if (slab.normals[i].y > 0.5f) EXPECT_FLOAT_EQ(slab.colors[i].r, 1.0f);
}

// Two boxes of one prop whose tops lie in one plane and overlap, in
// different colours, fight over the same depth: the picture flickers between
// them as the camera moves (a kerb level with its paving did). Every variant
// of every prop is checked; boxes turned off the axes are left out, since
// their bounds are not their faces.
TEST(PropShapes, NoTwoBoxesOfAPropShareATopInDifferentColours) {
    const auto isAxisBox = [](MeshRenderer& r) {
        const Mesh& m = *r.mesh();
        if (m.positions.size() != 24 || m.indices.size() != 36) return false;
        const Matrix4& w = r.transform().localToWorldMatrix();
        for (int column = 0; column < 3; ++column) {
            int nonZero = 0;
            for (int row = 0; row < 3; ++row) nonZero += std::fabs(w[column][row]) > 1e-5f;
            if (nonZero != 1) return false;
        }
        return true;
    };
    for (const std::string& kind : propKinds()) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(kind + " variant " + std::to_string(variant));
            Built b(kind, variant);
            std::vector<MeshRenderer*> boxes;
            for (MeshRenderer* r : b.parts.root->getComponentsInChildren<MeshRenderer>(true))
                if (r->mesh() && r->material() && isAxisBox(*r)) boxes.push_back(r);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const Bounds a = boxes[i]->bounds(), c = boxes[j]->bounds();
                    if (std::fabs(a.max().y - c.max().y) > 1e-4f) continue;
                    const float overlapX = std::min(a.max().x, c.max().x) - std::max(a.min().x, c.min().x);
                    const float overlapZ = std::min(a.max().z, c.max().z) - std::max(a.min().z, c.min().z);
                    if (overlapX <= 1e-3f || overlapZ <= 1e-3f) continue;
                    const Material& ma = *boxes[i]->material();
                    const Material& mc = *boxes[j]->material();
                    if (ma.color == mc.color && ma.mainTexture == mc.mainTexture) continue;
                    ADD_FAILURE() << boxes[i]->sceneObject().name() << " and " << boxes[j]->sceneObject().name()
                                  << " share a top at " << a.max().y << " over " << overlapX << " x " << overlapZ
                                  << " m";
                }
            }
        }
    }
}

// ---- Dogs and people ------------------------------------------------------------------

TEST(RigShading, DogsAndPeopleHaveUnitNormalsSharedWhereTheirFacesMeet) {
    Engine e;
    DogParts dog = buildDog(e, "Dog", dogLook(0));
    SceneObject& person = buildPerson(e, "Person", personLook(0));
    std::set<const Mesh*> meshes;
    for (SceneObject* root : {dog.root, &person})
        for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) meshes.insert(r->mesh().get());
    ASSERT_GE(meshes.size(), 3u);
    for (const Mesh* m : meshes) {
        SCOPED_TRACE(m->name);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        std::map<std::tuple<int, int, int>, Vector3> at;
        for (std::size_t i = 0; i < m->positions.size(); ++i) {
            EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f);
            const Vector3 q = glm::round(m->positions[i] * 1000.0f);
            const auto key = std::make_tuple(static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.z));
            auto [it, fresh] = at.try_emplace(key, m->normals[i]);
            if (!fresh) EXPECT_LT(glm::length(it->second - m->normals[i]), 1e-4f) << "a hard edge";
        }
    }
}

}  // namespace
