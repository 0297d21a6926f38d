// Colliders in a running scene: they take part while enabled on an active
// object, follow their object wherever it goes and however it is sized, and
// leave when destroyed.
#include <functional>

#include "PhysicsScene.h"

using namespace physicstest;

namespace {

// Builds small scenes of sphere, box and mesh colliders, changes them, and checks through ray
// casts, sphere casts, bounds and collider counts that the physics world keeps up. Most targets
// sit at z = 10, so a ray along +z from the plane z = 0 meets a unit shape at distance 9.5. The
// two table-driven tests build a new Engine for each case, so nothing left from one case can be
// hit in the next; the others share the fixture's engine. Where a query comes before the next
// step, the test expects the change to show at once; where it comes after, the change may wait for
// the frame.
class Colliders : public PhysicsScene {};

// True only when the nearest hit is the target itself. False can therefore mean a miss or another
// object in front, so tests that need an empty path call raycast directly.
bool hitsAt(Physics& p, const Vector3& origin, const SceneObject& target) {
    RaycastHit h;
    return p.raycast(origin, kForward, h) && h.sceneObject == &target;
}

TEST_F(Colliders, HiddenObjectsAndDisabledCollidersAreNotHitUntilShownAgain) {
    struct Way {
        const char* what;
        // One signature serves all three ways: each lambda uses the object or its parent and
        // ignores the other. Calling it with false and then true must bring back the starting
        // state.
        std::function<void(SceneObject& o, SceneObject& parent, bool on)> set;
    } ways[] = {
        {"object hidden", [](SceneObject& o, SceneObject&, bool on) { o.setActive(on); }},
        {"collider disabled",
         [](SceneObject& o, SceneObject&, bool on) { o.getComponent<Collider>()->setEnabled(on); }},
        {"parent hidden", [](SceneObject&, SceneObject& parent, bool on) { parent.setActive(on); }},
    };
    for (Kind k : {Kind::Sphere, Kind::Box, Kind::Mesh})
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(kindName(k)) + ", " + w.what);
            Engine local;
            Physics& p = local.physics();
            SceneObject& parent = local.createObject("parent");
            SceneObject& o = local.createObject("o", &parent.transform());
            o.transform().setPosition({0, 0, 10});
            if (k == Kind::Sphere) o.addComponent<SphereCollider>(0.5f);
            if (k == Kind::Box) o.addComponent<BoxCollider>();
            if (k == Kind::Mesh) o.addComponent<MeshCollider>(cubeMesh());
            RaycastHit h;
            local.step(kFrame);
            // Without this proof that the collider was hit to begin with, the misses below would
            // also pass for one that never joined.
            ASSERT_TRUE(hitsAt(p, {0, 0, 0}, o));

            w.set(o, parent, false);
            local.step(kFrame);
            EXPECT_FALSE(p.raycast({0, 0, 0}, kForward, h));
            EXPECT_TRUE(p.raycastAll({0, 0, 0}, kForward).empty());
            EXPECT_FALSE(p.sphereCast({0, 0, 0}, 0.5f, kForward, h));
            EXPECT_TRUE(p.sphereCastAll({0, 0, 0}, 0.5f, kForward).empty());
            // The target is the only collider in this engine, so zero shows that it left the world
            // and was not merely skipped by the queries.
            EXPECT_EQ(p.colliderCount(), 0u);

            // Moved while out of the world: it comes back where it is now.
            o.transform().setPosition({3, 0, 10});
            local.step(kFrame);
            w.set(o, parent, true);
            EXPECT_TRUE(hitsAt(p, {3, 0, 0}, o));  // at once, without waiting for a frame
            local.step(kFrame);
            EXPECT_TRUE(hitsAt(p, {3, 0, 0}, o));
            EXPECT_FALSE(p.raycast({0, 0, 0}, kForward, h));
            // Exactly one entry: coming back must not register the collider a second time.
            EXPECT_EQ(p.sphereCastAll({3, 0, 0}, 0.5f, kForward).size(), 1u);
        }
}

// The collider is added after the object is hidden, so being added must not be enough to join the
// world.
TEST_F(Colliders, AColliderAddedToAHiddenObjectWaitsUntilTheObjectIsShown) {
    SceneObject& o = e.createObject("late");
    o.transform().setPosition({0, 0, 10});
    o.setActive(false);
    o.addComponent<BoxCollider>();
    e.step(kFrame);
    EXPECT_EQ(rayHit({0, 0, 0}), "");
    // Switching the collider off and on while hidden changes nothing.
    o.getComponent<Collider>()->setEnabled(false);
    // An enabled collider still needs an active object, so this call must not slip it into the
    // world.
    o.getComponent<Collider>()->setEnabled(true);
    EXPECT_EQ(rayHit({0, 0, 0}), "");
    o.setActive(true);
    EXPECT_EQ(rayHit({0, 0, 0}), "late");
}

TEST_F(Colliders, OnesTakenOutBeforeTheWorldCaughtUpLeaveTheOthersInPlace) {
    // Nothing has been asked yet, so all five wait to join when some leave.
    std::vector<SceneObject*> row;
    // Centres are at x = 0, 2, 4, 6 and 8 and the boxes are one unit wide, so the ray for each i
    // can meet only its own box.
    for (int i = 0; i < 5; ++i) row.push_back(&place(Kind::Box, "b" + std::to_string(i), {i * 2.0f, 0, 10}));
    row[0]->setActive(false);
    row[4]->getComponent<Collider>()->setEnabled(false);
    // Destruction takes effect at the end of the frame, hence the step before the checks. Hiding,
    // disabling and destroying cover three ways of leaving while still waiting to join.
    e.destroy(*row[2]);
    e.step(kFrame);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The condition groups as (i == 1 || i == 3), so the three that were taken out expect an
        // empty name.
        EXPECT_EQ(rayHit({i * 2.0f, 0, 0}), i == 1 || i == 3 ? "b" + std::to_string(i) : "");
    }
    EXPECT_EQ(physics.colliderCount(), 2u);
}

TEST_F(Colliders, FollowTheirObjectWhenItOrAParentMovesTurnsOrIsResized) {
    // The target starts as a child at local (0, 0, 10) of a parent at the
    // origin; every ray goes along +z and meets a face square to it.
    struct Case {
        const char* what;
        Kind kind;
        // May be null; it runs before the first step and the check of the old place, so it shapes
        // the starting scene rather than the change under test.
        std::function<void(SceneObject& o)> setup;
        std::function<void(SceneObject& o, SceneObject& parent)> change;
        // For "parent turned", the quarter turn carries the child from (0, 0, 10) to (10, 0, 0),
        // so the ray starts at (10, 0, -10) to meet its near face after 9.5.
        Vector3 hitFrom;
        // Distance to the near face after the change. For "parent scaled", the child at local (2,
        // 0, 10) goes to (4, 0, 20) and its half depth doubles to 1, giving 19. For the box with
        // an offset centre, the centre swings from (3, 0, 10) to (0, 0, 7), giving 6.5.
        float distance;
        // For "mesh turned about the ray", (0.45, 0.45) lies inside the square of half width 0.5.
        // The diamond reaches only where |x| + |y| is below about 0.707, and 0.9 is beyond that,
        // while (0.6, 0) is still inside.
        Vector3 missFrom;  // hits before the change, not after
    } cases[] = {
        {"box moved", Kind::Box, nullptr, [](SceneObject& o, SceneObject&) { o.transform().setPosition({5, 0, 10}); },
         {5, 0, 0}, 9.5f, {0, 0, 0}},
        {"mesh moved", Kind::Mesh, nullptr, [](SceneObject& o, SceneObject&) { o.transform().translate({0, -4, 2}); },
         {0, -4, 0}, 11.5f, {0, 0, 0}},
        {"sphere moved", Kind::Sphere, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().translate({0, 3, 0}); },
         {0, 3, 0}, 9.5f, {0, 0, 0}},
        {"box with an offset centre turned", Kind::Box,
         [](SceneObject& o) { o.getComponent<BoxCollider>()->setCenter({3, 0, 0}); },
         [](SceneObject& o, SceneObject&) { o.transform().setEulerAngles({0, 90, 0}); },  // local +x now points to -z
         {0, 0, 0}, 6.5f, {3, 0, 0}},
        {"mesh turned about the ray", Kind::Mesh, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().setEulerAngles({0, 0, 45}); },  // a diamond now
         {0.6f, 0, 0}, 9.5f, {0.45f, 0.45f, 0}},
        {"sphere scaled down", Kind::Sphere, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().setLocalScale(Vector3(0.25f)); },
         {0, 0, 0}, 9.875f, {0, 0.3f, 0}},
        {"box scaled unevenly", Kind::Box, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().setLocalScale({0.5f, 1, 4}); },
         {0, 0, 0}, 8.0f, {0.4f, 0, 0}},
        {"mesh scaled unevenly", Kind::Mesh, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().setLocalScale({0.5f, 1, 4}); },
         {0, 0.2f, 0}, 8.0f, {0.4f, 0, 0}},
        {"mesh mirrored", Kind::Mesh, nullptr,
         [](SceneObject& o, SceneObject&) { o.transform().setLocalScale({-0.5f, 1, 1}); },
         {0.2f, 0, 0}, 9.5f, {0.4f, 0, 0}},
        {"parent moved", Kind::Box, nullptr,
         [](SceneObject&, SceneObject& parent) { parent.transform().setPosition({5, 0, 0}); },
         {5, 0, 0}, 9.5f, {0, 0, 0}},
        {"parent turned", Kind::Mesh, nullptr,
         [](SceneObject&, SceneObject& parent) { parent.transform().setEulerAngles({0, 90, 0}); },  // child now at +x
         {10, 0, -10}, 9.5f, {0, 0, 0}},
        {"parent scaled", Kind::Box, [](SceneObject& o) { o.transform().setLocalPosition({2, 0, 10}); },
         [](SceneObject&, SceneObject& parent) { parent.transform().setLocalScale(Vector3(2)); },
         {4, 0, 0}, 19.0f, {2, 0, 0}},
        {"reparented", Kind::Sphere, nullptr,
         [](SceneObject& o, SceneObject&) {
             SceneObject& other = o.engine().createObject("other");
             other.transform().setPosition({0, 5, 0});
             // With false the local position (0, 0, 10) is kept, so the world position becomes (0,
             // 5, 10). Keeping the world position instead would leave the sphere on the old ray.
             o.transform().setParent(&other.transform(), false);
         },
         {0, 5, 0}, 9.5f, {0, 0, 0}},
        {"radius changed", Kind::Sphere, nullptr,
         [](SceneObject& o, SceneObject&) { o.getComponent<SphereCollider>()->setRadius(0.1f); },
         {0, 0, 0}, 9.9f, {0, 0.3f, 0}},
        {"size changed", Kind::Box, nullptr,
         [](SceneObject& o, SceneObject&) { o.getComponent<BoxCollider>()->setSize({0.2f, 1, 3}); },
         {0, 0, 0}, 8.5f, {0.3f, 0, 0}},
        {"mesh swapped", Kind::Mesh, nullptr,
         [](SceneObject& o, SceneObject&) { o.getComponent<MeshCollider>()->setSharedMesh(cubeMesh(0.2f)); },
         {0, 0, 0}, 9.9f, {0.3f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        Physics& p = local.physics();
        SceneObject& parent = local.createObject("parent");
        SceneObject& o = local.createObject("o", &parent.transform());
        o.transform().setLocalPosition({0, 0, 10});
        if (c.kind == Kind::Sphere) o.addComponent<SphereCollider>(0.5f);
        if (c.kind == Kind::Box) o.addComponent<BoxCollider>();
        if (c.kind == Kind::Mesh) o.addComponent<MeshCollider>(cubeMesh());
        if (c.setup) c.setup(o);
        local.step(kFrame);
        // An ASSERT here ends the whole test, so later cases do not run if one starts from a wrong
        // scene.
        ASSERT_TRUE(hitsAt(p, c.missFrom, o)) << "the old place is hit before the change";

        c.change(o, parent);
        // The first pass queries straight after the change; the step at the end of the loop body
        // then lets a frame run before the second pass repeats the same checks.
        for (int frame = 0; frame < 2; ++frame) {  // at once, and after a frame
            SCOPED_TRACE(frame);
            RaycastHit h;
            ASSERT_TRUE(p.raycast(c.hitFrom, kForward, h));
            EXPECT_EQ(h.sceneObject, &o);
            EXPECT_NEAR(h.distance, c.distance, 2e-3f);
            // The normal must point back at the ray. "Mesh mirrored" is the demanding case: a
            // negative scale reverses the winding of the triangles, and meshes are hit only from
            // the front, so the near face must still count as a front face.
            EXPECT_NEAR(glm::distance(h.normal, -kForward), 0.0f, 1e-3f);
            // This overwrites h, so the checks of the ray's hit have to come first. The small
            // radius keeps the sweep close to the ray's path.
            EXPECT_TRUE(p.sphereCast(c.hitFrom, 0.05f, kForward, h));
            EXPECT_FALSE(p.raycast(c.missFrom, kForward, h));
            local.step(kFrame);
        }
    }
}

TEST_F(Colliders, BoundsAreInWorldSpace) {
    SceneObject& s = e.createObject("s");
    s.transform().setPosition({0, 0, 10});
    s.transform().setLocalScale({1, 2, -3});
    // The local centre (0, 1, 0) is scaled by 2 along y and moved to (0, 2, 10). The radius
    // becomes 0.5 * 3 = 1.5, with the sign of the -3 scale dropped.
    s.addComponent<SphereCollider>(0.5f, Vector3(0, 1, 0));
    const Bounds sb = s.getComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(sb.center, Vector3(0, 2, 10)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(sb.extents, Vector3(1.5f)), 0.0f, 1e-4f);  // the largest scale counts

    SceneObject& b = e.createObject("b");
    b.transform().setPosition({1, 0, 0});
    b.transform().setEulerAngles({0, 90, 0});
    b.addComponent<BoxCollider>(Vector3(4, 1, 2));
    const Bounds bb = b.getComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(bb.center, Vector3(1, 0, 0)), 0.0f, 1e-4f);
    // Half sizes are (2, 0.5, 1); the quarter turn about y swaps x and z, giving (1, 0.5, 2).
    EXPECT_NEAR(glm::distance(bb.extents, Vector3(1, 0.5f, 2)), 0.0f, 1e-4f);

    SceneObject& m = e.createObject("m");
    m.transform().setPosition({0, 5, 0});
    m.transform().setLocalScale({2, 1, 1});
    m.addComponent<MeshCollider>(cubeMesh());
    const Bounds mb = m.getComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(mb.center, Vector3(0, 5, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(mb.extents, Vector3(1, 0.5f, 0.5f)), 0.0f, 1e-4f);
    // Moving the object moves its bounds.
    m.transform().translate({0, 1, 0});
    EXPECT_NEAR(m.getComponent<Collider>()->bounds().center.y, 6.0f, 1e-4f);
}

TEST_F(Colliders, DestroyedObjectsAndCollidersLeaveTheWorldAtTheEndOfTheFrame) {
    SceneObject& a = place(Kind::Box, "a", {0, 0, 10});
    SceneObject& b = place(Kind::Mesh, "b", {0, 0, 20});
    SceneObject& parent = e.createObject("parent");
    // Only the parent is destroyed later, so this child shows that destruction reaches the
    // colliders below an object.
    place(Kind::Sphere, "child", {0, 0, 30}, 0, &parent.transform());
    SceneObject& keep = place(Kind::Sphere, "keep", {0, 0, 40});
    EXPECT_EQ(physics.colliderCount(), 4u);

    e.destroy(a);
    e.destroy(*b.getComponent<Collider>());
    e.destroy(parent);
    EXPECT_EQ(names(physics.raycastAll({0, 0, 0}, kForward)), "a,b,child,keep");  // still there this frame
    e.step(kFrame);
    EXPECT_EQ(names(physics.raycastAll({0, 0, 0}, kForward)), "keep");
    EXPECT_EQ(names(physics.sphereCastAll({0, 0, 0}, 0.5f, kForward)), "keep");
    EXPECT_EQ(physics.colliderCount(), 1u);
    EXPECT_FALSE(b.destroyed());  // only its collider went

    // A new collider on the same object takes part again.
    b.addComponent<BoxCollider>();
    // No step comes between adding the box and this query, so a new collider must be found at
    // once.
    EXPECT_EQ(names(physics.raycastAll({0, 0, 0}, kForward)), "b,keep");
    e.destroy(keep);
    e.step(kFrame);
    EXPECT_EQ(names(physics.raycastAll({0, 0, 0}, kForward)), "b");
}

TEST_F(Colliders, AnEditedMeshIsSeenFromTheNextFrame) {
    MeshPtr mesh = cubeMesh();
    SceneObject& a = e.createObject("a");
    a.transform().setPosition({0, 0, 10});
    a.addComponent<MeshCollider>(mesh);
    SceneObject& b = e.createObject("b");
    b.transform().setPosition({5, 0, 10});
    b.addComponent<MeshCollider>(mesh);  // the same mesh, shared
    e.step(kFrame);
    EXPECT_TRUE(hitsAt(physics, {0.4f, 0, 0}, a));

    for (Vector3& p : mesh->positions) p *= 0.5f;
    // Both colliders still hold the same mesh pointer after the edit in place, so the raised
    // version marks that its contents changed.
    ++mesh->version;
    e.step(kFrame);
    EXPECT_FALSE(hitsAt(physics, {0.4f, 0, 0}, a));
    // Halving the positions brings the half width from 0.5 to 0.25, so rays 0.4 off either centre
    // now miss. The near face moves to 10 - 0.25 = 9.75, which the last check measures on the
    // second object.
    EXPECT_FALSE(hitsAt(physics, {5.4f, 0, 0}, b));
    RaycastHit h;
    ASSERT_TRUE(physics.raycast({5, 0, 0}, kForward, h));
    EXPECT_EQ(h.sceneObject, &b);
    EXPECT_NEAR(h.distance, 9.75f, 1e-3f);
}

TEST_F(Colliders, ABrokenMeshIsLoggedAndWhatIsUsableStillCounts) {
    auto sink = std::make_shared<MemoryLogSink>();
    e.log().addSink(sink);
    MeshPtr broken = quadFacingBack(2.0f);
    // Adds one more triangle whose last index points at no vertex; the quad's own triangles stay
    // valid and must still be hit.
    broken->indices.insert(broken->indices.end(), {0, 1, 99});  // out of range
    SceneObject& o = e.createObject("broken");
    o.transform().setPosition({0, 0, 10});
    o.addComponent<MeshCollider>(broken);
    SceneObject& empty = e.createObject("empty");
    empty.transform().setPosition({3, 0, 10});
    empty.addComponent<MeshCollider>(std::make_shared<Mesh>());
    SceneObject& none = e.createObject("none");
    none.transform().setPosition({6, 0, 10});
    none.addComponent<MeshCollider>();

    EXPECT_TRUE(hitsAt(physics, {0.5f, 0.5f, 0}, o));
    EXPECT_TRUE(sink->contains(LogLevel::Warning, "index out of range"));
    EXPECT_EQ(rayHit({3, 0, 0}), "");
    EXPECT_EQ(rayHit({6, 0, 0}), "");
    // Only the broken mesh counts: a collider with an empty mesh or with none adds nothing to the
    // world.
    EXPECT_EQ(physics.colliderCount(), 1u);
    // Given a mesh later, it joins.
    none.getComponent<MeshCollider>()->setSharedMesh(cubeMesh());
    EXPECT_EQ(rayHit({6, 0, 0}), "none");
}

// A scene played through the frame loop: one behaviour walks a box across a
// ray that another behaviour casts every frame.
TEST_F(Colliders, ABehaviourSeesAMovingColliderInTheFramesItIsThere) {
    struct Walker : Behaviour {
        void update() override { transform().translate({1, 0, 0}); }
    };
    struct Watcher : Behaviour {
        std::vector<int> framesHit;
        void update() override {
            RaycastHit h;
            // The && matters: h.sceneObject is read only after a hit, as h is otherwise not filled
            // in.
            if (engine().physics().raycast({3, 0, 0}, kForward, h) && h.sceneObject->name() == "walker")
                framesHit.push_back(engine().time().frameCount());
        }
    };
    // Created before the watcher, so that its update is expected to run first. If the watcher ran
    // first it would see x = frame - 1 and record frame 4 instead.
    SceneObject& walker = place(Kind::Box, "walker", {0, 0, 10});
    walker.addComponent<Walker>();
    auto& watcher = e.createObject("watcher").addComponent<Watcher>();
    // At x = 3 the box spans 2.5 to 3.5 and covers the ray. At 2 and 4 it ends or starts half a
    // unit away, so just one of the eight frames may be recorded.
    for (int i = 0; i < 8; ++i) e.step(kFrame);
    // The walker has moved first in each frame: x = frame number.
    EXPECT_EQ(watcher.framesHit, (std::vector<int>{3}));
}

}  // namespace
