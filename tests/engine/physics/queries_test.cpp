// What ray and sphere casts answer: layer masks, nearest first, lengths,
// starting inside a collider, one-sided meshes and the hit data.
#include "PhysicsScene.h"

using namespace physicstest;

namespace {

class Queries : public PhysicsScene {};

TEST_F(Queries, RayAndSphereCastsHonourLayerMasks) {
    // Along +z: a nearer object on "Ignore Raycast", then Default, then a wall on layer 6.
    place(Kind::Sphere, "ignored", {0, 0, 5}, Layers::IgnoreRaycast);
    place(Kind::Box, "default", {0, 0, 10}, Layers::Default);
    place(Kind::Mesh, "wall", {0, 0, 15}, 6);
    struct Case {
        const char* what;
        std::uint32_t mask;
        const char* first;
        const char* all;
    } cases[] = {
        {"default layers skip layer 2", Layers::DefaultRaycastLayers, "default", "default,wall"},
        {"everything", Layers::Everything, "ignored", "ignored,default,wall"},
        {"one layer", Layers::maskOf(6), "wall", "wall"},
        {"a layer nobody is on", Layers::maskOf(3), "", ""},
        {"everything but 0 and 2", ~(Layers::maskOf(0) | Layers::maskOf(2)), "wall", "wall"},
        {"nothing", 0u, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rayHit({0, 0, 0}, kForward, Mathf::Infinity, c.mask), c.first);
        EXPECT_EQ(sphereHit({0, 0, 0}, 0.25f, kForward, Mathf::Infinity, c.mask), c.first);
        EXPECT_EQ(names(physics.raycastAll({0, 0, 0}, kForward, Mathf::Infinity, c.mask)), c.all);
        EXPECT_EQ(names(physics.sphereCastAll({0, 0, 0}, 0.25f, kForward, Mathf::Infinity, c.mask)), c.all);
    }
}

TEST_F(Queries, AnObjectThatChangesLayerIsFilteredByItsNewLayer) {
    SceneObject& o = place(Kind::Box, "box", {0, 0, 10}, Layers::Default);
    EXPECT_EQ(rayHit({0, 0, 0}), "box");  // in the world with group 1 << 0
    o.setLayer(9);
    e.step(kFrame);
    EXPECT_EQ(rayHit({0, 0, 0}, kForward, Mathf::Infinity, ~Layers::maskOf(9)), "");
    EXPECT_EQ(rayHit({0, 0, 0}, kForward, Mathf::Infinity, Layers::maskOf(9)), "box");
    EXPECT_EQ(sphereHit({0, 0, 0}, 0.5f, kForward, Mathf::Infinity, Layers::maskOf(0)), "");
    o.setLayer(Layers::IgnoreRaycast);
    EXPECT_EQ(rayHit({0, 0, 0}), "");
    EXPECT_EQ(rayHit({0, 0, 0}, kForward, Mathf::Infinity, Layers::Everything), "box");
}

TEST_F(Queries, HitsComeNearestFirstWhateverTheOrderOfCreation) {
    // Made far to near, of every kind, some a little off the ray's line.
    place(Kind::Sphere, "d", {0.2f, 0, 40});
    place(Kind::Mesh, "c", {0, -0.3f, 30});
    place(Kind::Box, "b", {0, 0, 20});
    place(Kind::Sphere, "a", {0, 0.1f, 10});
    place(Kind::Box, "behind", {0, 0, -10});
    EXPECT_EQ(rayHit({0, 0, 0}), "a");
    EXPECT_EQ(sphereHit({0, 0, 0}, 0.3f), "a");

    const auto rays = physics.raycastAll({0, 0, 0}, kForward);
    EXPECT_EQ(names(rays), "a,b,c,d");
    const auto sweeps = physics.sphereCastAll({0, 0, 0}, 0.3f, kForward);
    EXPECT_EQ(names(sweeps), "a,b,c,d");
    for (std::size_t i = 1; i < rays.size(); ++i) EXPECT_LT(rays[i - 1].distance, rays[i].distance);
    for (std::size_t i = 1; i < sweeps.size(); ++i) EXPECT_LT(sweeps[i - 1].distance, sweeps[i].distance);
    // The ray meets the box's and the mesh's near faces head on.
    EXPECT_NEAR(rays[1].distance, 19.5f, 1e-3f);
    EXPECT_NEAR(rays[2].distance, 29.5f, 1e-3f);
    // The sphere's centre stops one radius short of the box's face.
    EXPECT_NEAR(sweeps[1].distance, 19.2f, 1e-2f);
}

TEST_F(Queries, HitDataDescribesTheSurfaceMet) {
    struct Case {
        Kind kind;
        Vector3 origin, dir;
        float distance;
        Vector3 point, normal;
    } cases[] = {
        // Straight on, from below, and slanted at the box's and the mesh's sides.
        {Kind::Sphere, {0, 0, 0}, {0, 0, 1}, 9.5f, {0, 0, 9.5f}, {0, 0, -1}},
        {Kind::Sphere, {0, -10, 10}, {0, 1, 0}, 9.5f, {0, -0.5f, 10}, {0, -1, 0}},
        {Kind::Box, {-10, 0.2f, 10}, {1, 0, 0}, 9.5f, {-0.5f, 0.2f, 10}, {-1, 0, 0}},
        {Kind::Box, {0, 0, 0}, {0, 0, 2}, 9.5f, {0, 0, 9.5f}, {0, 0, -1}},  // length of the direction is ignored
        {Kind::Mesh, {10, 0.1f, 10}, {-1, 0, 0}, 9.5f, {0.5f, 0.1f, 10}, {1, 0, 0}},
        {Kind::Mesh, {0, 10, 9.5f}, {0, -1, 0.05f}, 9.5f / std::cos(std::atan(0.05f)), {0, 0.5f, 9.975f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " from " + std::to_string(c.origin.x) + "," +
                     std::to_string(c.origin.y) + "," + std::to_string(c.origin.z));
        Engine local;
        SceneObject& o = local.createObject("target");
        o.transform().setPosition({0, 0, 10});
        if (c.kind == Kind::Sphere) o.addComponent<SphereCollider>(0.5f);
        if (c.kind == Kind::Box) o.addComponent<BoxCollider>();
        if (c.kind == Kind::Mesh) o.addComponent<MeshCollider>(cubeMesh());
        RaycastHit h;
        ASSERT_TRUE(local.physics().raycast(c.origin, c.dir, h));
        EXPECT_EQ(h.sceneObject, &o);
        EXPECT_EQ(h.collider, o.getComponent<Collider>());
        EXPECT_EQ(h.transform(), &o.transform());
        EXPECT_NEAR(h.distance, c.distance, 2e-3f);
        EXPECT_NEAR(glm::distance(h.point, c.point), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::distance(h.normal, c.normal), 0.0f, 1e-3f);
    }
}

TEST_F(Queries, AStretchedMeshKeepsItsNormalsSquareToItsSurface) {
    // A slope in the plane x + z = 0, facing (-1, 0, -1); stretched twice
    // along x it becomes x / 2 + z = 0, facing (-1, 0, -2).
    auto slope = std::make_shared<Mesh>();
    slope->positions = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, -1}, {1, -1, -1}};
    slope->indices = {0, 1, 2, 0, 2, 3};
    SceneObject& o = e.createObject("slope");
    o.transform().setPosition({0, 0, 10});
    o.transform().setLocalScale({2, 1, 1});
    o.addComponent<MeshCollider>(slope);
    RaycastHit h;
    ASSERT_TRUE(physics.raycast({0.5f, 0, 0}, kForward, h));
    EXPECT_NEAR(h.distance, 9.75f, 1e-3f);
    EXPECT_NEAR(glm::distance(h.normal, glm::normalize(Vector3(-1, 0, -2))), 0.0f, 1e-3f);
    ASSERT_TRUE(physics.sphereCast({0.5f, 0, 0}, 0.1f, kForward, h));
    EXPECT_NEAR(glm::distance(h.normal, glm::normalize(Vector3(-1, 0, -2))), 0.0f, 1e-3f);
}

TEST_F(Queries, LengthLimitsTheCast) {
    place(Kind::Box, "box", {0, 0, 10});  // near face at 9.5
    struct Case {
        float length;
        bool ray, sphere;  // the sphere cast has radius 0.5: its centre stops at 9
    } cases[] = {
        {Mathf::Infinity, true, true}, {9.6f, true, true}, {9.4f, false, true},
        {9.1f, false, true},           {8.9f, false, false}, {0.0f, false, false},
        {-5.0f, false, false},         {std::nanf(""), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RaycastHit h;
        EXPECT_EQ(physics.raycast({0, 0, 0}, kForward, c.length), c.ray);
        EXPECT_EQ(physics.raycastAll({0, 0, 0}, kForward, c.length).size(), c.ray ? 1u : 0u);
        EXPECT_EQ(physics.sphereCast({0, 0, 0}, 0.5f, kForward, h, c.length), c.sphere);
        EXPECT_EQ(physics.sphereCastAll({0, 0, 0}, 0.5f, kForward, c.length).size(), c.sphere ? 1u : 0u);
    }
}

TEST_F(Queries, UnlimitedCastsReachFarObjectsAndMeasureThemTrue) {
    place(Kind::Box, "far", {0, 0, 5000});
    RaycastHit h;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, h));
    EXPECT_NEAR(h.distance, 4999.5f, 0.01f);
    ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 1.0f, kForward, h));
    EXPECT_NEAR(h.distance, 4998.5f, 0.05f);
    EXPECT_EQ(names(physics.raycastAll(Ray{{0, 0, 0}, kForward})), "far");
}

TEST_F(Queries, ADirectionOfZeroLengthHitsNothing) {
    place(Kind::Sphere, "s", {0, 0, 0});
    RaycastHit h;
    EXPECT_FALSE(physics.raycast({0, 0, -5}, Vector3(0), h));
    EXPECT_TRUE(physics.raycastAll({0, 0, -5}, Vector3(0)).empty());
    EXPECT_FALSE(physics.sphereCast({0, 0, -5}, 1.0f, Vector3(0), h));
    EXPECT_TRUE(physics.sphereCastAll({0, 0, -5}, 1.0f, Vector3(0)).empty());
}

TEST_F(Queries, ARayStartingInsideAColliderPassesOutThroughIt) {
    // Spheres and boxes are solid to rays from outside only; meshes are
    // one-sided, so from inside a closed mesh the ray leaves through back faces.
    for (Kind k : {Kind::Sphere, Kind::Box, Kind::Mesh}) {
        SCOPED_TRACE(kindName(k));
        Engine local;
        SceneObject& o = local.createObject("inside");
        o.transform().setLocalScale(Vector3(4));
        if (k == Kind::Sphere) o.addComponent<SphereCollider>(0.5f);
        if (k == Kind::Box) o.addComponent<BoxCollider>();
        if (k == Kind::Mesh) o.addComponent<MeshCollider>(cubeMesh());
        SceneObject& beyond = local.createObject("beyond");
        beyond.transform().setPosition({0, 0, 10});
        beyond.addComponent<BoxCollider>();

        RaycastHit h;
        ASSERT_TRUE(local.physics().raycast({0.3f, 0.2f, 0}, kForward, h));
        EXPECT_EQ(h.sceneObject, &beyond);
        EXPECT_EQ(local.physics().raycastAll({0.3f, 0.2f, 0}, kForward).size(), 1u);
        // From outside it is hit as usual.
        ASSERT_TRUE(local.physics().raycast({0.3f, 0.2f, -10}, kForward, h));
        EXPECT_EQ(h.sceneObject, &o);
    }
}

TEST_F(Queries, AMeshIsHitOnlyFromItsFrontSide) {
    SceneObject& quad = e.createObject("quad");
    quad.transform().setPosition({0, 0, 10});
    quad.addComponent<MeshCollider>(quadFacingBack(2.0f));
    EXPECT_EQ(rayHit({0.2f, 0.3f, 0}, kForward), "quad");
    EXPECT_EQ(rayHit({0.2f, 0.3f, 20}, -kForward), "");
    RaycastHit h;
    EXPECT_TRUE(physics.sphereCast({0, 0, 0}, 0.5f, kForward, h));
    EXPECT_FALSE(physics.sphereCast({0, 0, 20}, 0.5f, -kForward, h));
    // Turned round, it faces the other way.
    quad.transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(rayHit({0.2f, 0.3f, 0}, kForward), "");
    EXPECT_EQ(rayHit({0.2f, 0.3f, 20}, -kForward), "quad");
}

TEST_F(Queries, AMeshGivesOneHitPerObjectEvenAcrossSharedEdges) {
    place(Kind::Mesh, "cube", {0, 0, 10});
    place(Kind::Mesh, "cube2", {0, 0, 20});
    // Along the diagonal of the near faces, where two triangles meet: each
    // cube still counts once.
    for (const Vector3& origin : {Vector3(0, 0, 0), Vector3(0.25f, 0.25f, 0), Vector3(-0.4f, -0.4f, 0)}) {
        SCOPED_TRACE(origin.x);
        EXPECT_EQ(names(physics.raycastAll(origin, kForward)), "cube,cube2");
        EXPECT_EQ(names(physics.sphereCastAll(origin, 0.2f, kForward)), "cube,cube2");
    }
}

TEST_F(Queries, SphereCastAllReportsWhatTheSphereStartsInAtDistanceZero) {
    place(Kind::Box, "around", {0, 0, 0.8f});  // the sphere starts overlapping it
    place(Kind::Sphere, "ahead", {0, 0, 10});
    const auto all = physics.sphereCastAll({0, 0, 0}, 0.5f, kForward);
    ASSERT_EQ(names(all), "around,ahead");
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_EQ(all[0].normal, -kForward);
    EXPECT_NEAR(all[0].point.z, 0.3f, 0.05f);  // where the box's near face cuts the sphere
    EXPECT_NEAR(all[1].distance, 9.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(all[1].point, Vector3(0, 0, 9.5f)), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(all[1].normal, -kForward), 0.0f, 1e-3f);
    // The single cast looks past what it starts in, as a ray does.
    EXPECT_EQ(sphereHit({0, 0, 0}, 0.5f), "ahead");
    EXPECT_EQ(rayHit({0, 0, 0.5f}), "ahead");
}

}  // namespace
