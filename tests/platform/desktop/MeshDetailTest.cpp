// Coarser versions of fine meshes, for when they are small on the screen.
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"
#include "platform/desktop/GpuCache.h"

namespace {

using engine::Vector3;

// Checks what a coarser mesh must keep whatever its detail: whole triangles, one normal and one uv
// per vertex, and no vertex outside the fine mesh's bounds. The ASSERT leaves only this helper, so
// the calling test still runs its own checks afterwards.
void expectSound(const engine::Mesh& coarse, const engine::Mesh& fine) {
    ASSERT_FALSE(coarse.indices.empty());
    EXPECT_EQ(coarse.indices.size() % 3, 0u);
    EXPECT_EQ(coarse.normals.size(), coarse.positions.size());
    EXPECT_EQ(coarse.uvs.size(), coarse.positions.size());
    const engine::Bounds b = fine.bounds();
    for (const Vector3& p : coarse.positions) EXPECT_TRUE(b.contains(p)) << p.x << " " << p.y << " " << p.z;
    for (std::size_t t = 0; t < coarse.indices.size(); t += 3) {
        const Vector3 a = coarse.positions[coarse.indices[t]], c = coarse.positions[coarse.indices[t + 1]],
                      d = coarse.positions[coarse.indices[t + 2]];
        // The cross product's length is twice the triangle's area, so two corners merged into one,
        // or three in a line, give about zero and fail here.
        EXPECT_GT(glm::length(glm::cross(c - a, d - a)), 1e-6f) << "a triangle folded flat";
    }
}

TEST(MeshDetail, FineMeshesGetFewerTrianglesOfTheSameShape) {
    const engine::MeshPtr sphere = engine::primitives::sphere();
    const engine::Mesh six = desktop::coarserMesh(*sphere, 6), three = desktop::coarserMesh(*sphere, 3);
    expectSound(six, *sphere);
    expectSound(three, *sphere);
    EXPECT_LT(six.triangleCount() * 2, sphere->triangleCount());
    // With the line above, this puts the coarsest mesh below a sixth of the sphere's triangles.
    EXPECT_LT(three.triangleCount() * 3, six.triangleCount());
    // Still round: every vertex near the sphere's surface.
    for (const Vector3& p : six.positions) EXPECT_NEAR(glm::length(p), 0.5f, 0.08f);
    // Normals point out of it, as the lighting needs.
    for (std::size_t i = 0; i < six.positions.size(); ++i) EXPECT_GT(glm::dot(six.normals[i], six.positions[i]), 0.0f);
}

TEST(MeshDetail, HardEdgesStayHard) {
    // A column's cap keeps normals pointing straight up.
    const engine::MeshPtr column = engine::primitives::cylinder();
    const engine::Mesh coarse = desktop::coarserMesh(*column, 6);
    expectSound(coarse, *column);
    int up = 0;
    for (std::size_t i = 0; i < coarse.positions.size(); ++i)
        if (coarse.positions[i].y > 0.99f && coarse.normals[i].y > 0.999f) ++up;
    // A cap vertex merged with the side would get a tilted normal and drop out of this count.
    EXPECT_GE(up, 4);
}

// An empty index list is how coarserMesh answers that it has no coarser version to offer.
TEST(MeshDetail, SimpleMeshesStayAsTheyAre) {
    EXPECT_TRUE(desktop::coarserMesh(*engine::primitives::cube(), 6).indices.empty());
    EXPECT_TRUE(desktop::coarserMesh(*engine::primitives::quad(), 3).indices.empty());
    EXPECT_TRUE(desktop::coarserMesh(engine::Mesh{}, 3).indices.empty());
    // Indices past the vertices are left out, not read.
    engine::Mesh broken = *engine::primitives::sphere();
    // Three indices make one whole extra triangle, of which only the first index is out of range.
    broken.indices.push_back(100000);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    expectSound(desktop::coarserMesh(broken, 6), broken);
}

}  // namespace
