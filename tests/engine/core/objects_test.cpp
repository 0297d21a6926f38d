// Destruction, handles, scene loads, look-ups, prefabs and the transform
// hierarchy.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "engine/math/Mathf.h"

using namespace engine;
using namespace enginetest;

namespace {
// Compares by component, so a failure shows which axis is off.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Destruction, HappensAtTheEndOfTheFrameAndHandlesReadNull) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    SceneObject& parent = e.createObject("parent");
    SceneObject& child = e.createObject("child", &parent.transform());
    auto& rec = child.addComponent<Recorder>(j, "child");
    auto& killer = e.createObject("killer").addComponent<Recorder>(j, "killer");
    // The handles are taken while the targets live. Destroying the parent must clear the child's
    // handle and the handle to the child's component too, though neither is named in the destroy
    // call.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recRef(rec);
    bool stillThereInLateUpdate = false;
    killer.onUpdate = [&] {
        // Frame 1 lets the child start, so its journal for frame 2 holds no start. The guard also
        // matters in the third step: killer updates again then, and the parent reference no longer
        // has an object behind it.
        if (e.time().frameCount() == 2) {
            e.destroy(parent);
            stillThereInLateUpdate = true;
        }
    };
    e.step(kFrame);
    j.clear();
    e.step(kFrame);
    EXPECT_TRUE(stillThereInLateUpdate);
    // The child still had its late update in the frame of the call.
    EXPECT_EQ(only(j, "child"), (Journal{"child.update", "child.lateUpdate", "child.onDisable",
                                         "child.onDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(recRef.get(), nullptr);
    EXPECT_EQ(e.find("child"), nullptr);
    // Three objects were made; parent and child are gone, which leaves killer.
    EXPECT_EQ(e.objectCount(), 1u);
    e.step(kFrame);  // nothing dangles
    // The same four entries as after frame 2, so the extra step added none.
    EXPECT_EQ(only(j, "child").size(), 4u);
}

TEST(Destruction, DelayedDestroyUsesScaledTime) {
    Engine e;
    SceneObject& o = e.createObject("o");
    Ref<SceneObject> ref(o);
    e.destroy(o, 0.5f);
    // 20 frames are a third of a second, short of the 0.5 delay.
    for (int i = 0; i < 20; ++i) e.step(kFrame);
    EXPECT_TRUE(ref);
    e.time().setTimeScale(0);
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_TRUE(ref);  // frozen time holds it
    e.time().setTimeScale(1);
    // With the frozen frames left out, 20 + 11 = 31 frames make about 0.517 seconds of scaled
    // time, just past the delay. Had the 60 frozen frames counted, the object would have gone
    // during the freeze.
    for (int i = 0; i < 11; ++i) e.step(kFrame);
    EXPECT_FALSE(ref);
}

TEST(Destruction, DestroyingAComponentLeavesTheObject) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    SceneObject& o = e.createObject("o");
    auto& rec = o.addComponent<Recorder>(j, "r");
    Ref<Recorder> ref(rec);
    e.step(kFrame);
    // The component leaves look-ups at the call, while its onDestroy and the emptied handle are
    // checked after the next step. The object itself stays, so o remains usable.
    e.destroy(rec);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);  // gone from look-ups at once
    e.step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(only(j, "r.onDestroy").size(), 1u);
    EXPECT_EQ(e.find("o"), &o);
}

TEST(SceneLoad, KeepsDontDestroyOnLoadObjectsAndTheirHandles) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    // Declared outside the builder, which fills them on each build, so the test can follow the
    // objects after the build has returned.
    Ref<SceneObject> keeper, keeperChild, plain;
    int builds = 0;
    e.sceneManager().addScene("front", [&](Engine& en) {
        ++builds;
        SceneObject& k = en.createObject("keeper");
        keeperChild = en.createObject("keeperChild", &k.transform());
        // Called on the parent alone; keeperChild has to survive the load through its place
        // beneath it.
        k.dontDestroyOnLoad();
        keeper = k;
        plain = en.createObject("plain");
        plain->addComponent<Recorder>(j, "plain");
    });
    e.sceneManager().addScene("level", [&](Engine& en) { en.createObject("levelObject"); });
    e.loadSceneNow(0);
    e.step(kFrame);
    // A copy, because the second build of "front" points keeper at a new object. Without it the
    // test would lose sight of the first one.
    Ref<SceneObject> firstKeeper = keeper;

    // This only files a request. The running scene stays whole until the step below ends, where
    // the builder of "level" runs.
    e.sceneManager().loadScene("level");
    EXPECT_TRUE(plain);  // not before the end of the frame
    e.step(kFrame);
    EXPECT_EQ(e.sceneManager().activeSceneName(), "level");
    EXPECT_FALSE(plain);
    EXPECT_TRUE(firstKeeper);
    EXPECT_TRUE(keeperChild);
    EXPECT_NE(e.find("levelObject"), nullptr);
    EXPECT_NE(e.find("keeperChild"), nullptr);
    EXPECT_EQ(only(j, "plain.onDestroy").size(), 1u);

    // Back at the front end, its copy of the keeper arrives beside the first.
    e.sceneManager().loadScene(0);
    // The builder of "front" runs a second time here and makes another keeper. The first one is
    // not replaced, so two distinct keepers are alive afterwards.
    e.step(kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(firstKeeper);
    EXPECT_NE(keeper.get(), firstKeeper.get());
}

TEST(SceneLoad, LastRequestOfAFrameWinsAndUnknownScenesAreLogged) {
    Engine e;
    auto sinkPtr = std::make_shared<MemoryLogSink>();
    // Stays valid because sinkPtr shares ownership of the sink until the test ends.
    MemoryLogSink& sink = *sinkPtr;
    e.log().addSink(sinkPtr);
    std::vector<int> loaded;
    // A scene may have a null builder: it loads empty and still reports its index to the
    // onSceneLoaded callback.
    e.sceneManager().addScene("a", nullptr);
    e.sceneManager().addScene("b", nullptr);
    e.sceneManager().onSceneLoaded([&](int i) { loaded.push_back(i); });
    e.sceneManager().loadScene(0);
    e.sceneManager().loadScene("b");
    e.step(kFrame);
    // Scene 0 was asked for first but never loaded; the single report is index 1, scene "b".
    EXPECT_EQ(loaded, std::vector<int>{1});
    e.sceneManager().loadScene("nowhere");
    // Only indices 0 and 1 exist. Both bad requests leave the loaded list as it was, and each is
    // logged as an error with the name or number asked for.
    e.sceneManager().loadScene(7);
    e.step(kFrame);
    EXPECT_EQ(loaded, std::vector<int>{1});
    EXPECT_TRUE(sink.contains(LogLevel::Error, "nowhere"));
    EXPECT_TRUE(sink.contains(LogLevel::Error, "7"));
}

TEST(Lookup, GlobalLookUpsSeeActiveObjectsOnlyChildPathsSeeAll) {
    Engine e;
    SceneObject& root = e.createObject("Canvas");
    SceneObject& panel = e.createObject("Panel", &root.transform());
    SceneObject& button = e.createObject("Button", &panel.transform());
    button.setTag("store");
    SceneObject& other = e.createObject("Other");
    other.setTag("store");
    // Hiding the panel hides the button beneath it, so of the two objects tagged "store" only
    // Other is left for the tag look-ups.
    panel.setActive(false);

    EXPECT_EQ(e.find("Panel"), nullptr);
    EXPECT_EQ(e.find("Button"), nullptr);  // active itself, but under a hidden parent
    EXPECT_EQ(e.findWithTag("store"), &other);
    EXPECT_EQ(e.findAllWithTag("store").size(), 1u);
    // The path is followed one child at a time from the root, through the hidden panel.
    EXPECT_EQ(root.transform().find("Panel/Button"), &button.transform());
    EXPECT_EQ(root.transform().find("Panel/Missing"), nullptr);
    EXPECT_EQ(root.transform().find("Button"), nullptr);  // direct children only

    panel.setActive(true);
    EXPECT_EQ(e.findAllWithTag("store").size(), 2u);
    EXPECT_EQ(e.find("Button"), &button);
}

TEST(Lookup, ComponentsByTypeOnObjectInChildrenAndInParent) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    struct Marker : Behaviour {};
    SceneObject& root = e.createObject("root");
    SceneObject& a = e.createObject("a", &root.transform());
    SceneObject& b = e.createObject("b", &a.transform());
    auto& m = b.addComponent<Marker>();
    b.addComponent<Recorder>(j, "r");
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &m);
    // The search upwards begins at the object itself: the marker sits on b and not on a parent.
    EXPECT_EQ(b.getComponentInParent<Marker>(), &m);
    // Asking for a base type matches each component derived from it, here the Marker and the
    // Recorder.
    EXPECT_EQ(b.getComponents<Behaviour>().size(), 2u);
    a.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
    // The true argument takes in inactive objects; without it b is skipped, being hidden through
    // a.
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m);
    EXPECT_EQ(e.findObjectOfType<Marker>(), nullptr);
}

TEST(Prefab, InstantiateBuildsAFreshSubtreeEachTime) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    int made = 0;
    Prefab dog("Dog", [&](Engine& en, Transform* parent) -> SceneObject& {
        SceneObject& d = en.createObject("Dog", parent);
        SceneObject& tail = en.createObject("Tail", &d.transform());
        // The counter is captured by reference and numbers the tails, so the journal shows which
        // instantiation a call came from. The second tail is "tail1".
        tail.addComponent<Recorder>(j, "tail" + std::to_string(made++));
        return d;
    });
    SceneObject& holder = e.createObject("holder");
    SceneObject& d1 = e.instantiate(dog, &holder.transform());
    SceneObject& d2 = e.instantiate(dog);
    EXPECT_NE(&d1, &d2);
    EXPECT_EQ(d1.transform().parent(), &holder.transform());
    EXPECT_EQ(d2.transform().parent(), nullptr);
    EXPECT_NE(d1.transform().find("Tail"), d2.transform().find("Tail"));
    // There is no scene build going on, so each tail wakes and is enabled before the next subtree
    // is made.
    EXPECT_EQ(j, (Journal{"tail0.awake", "tail0.onEnable", "tail1.awake", "tail1.onEnable"}));
}

TEST(TransformHierarchy, WorldAndLocalAgreeThroughParents) {
    Engine e;
    SceneObject& parent = e.createObject("parent");
    SceneObject& child = e.createObject("child", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+z) into +x; scale 2 doubles the offset.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    // A world position is turned into a local one: the offset from the parent is (0, 5, 0), yaw
    // leaves y alone, and scale 2 halves it to 2.5.
    child.transform().setPosition({10, 5, 0});
    expectNear(child.transform().localPosition(), {0, 2.5f, 0});

    // Re-parenting keeps the world pose unless asked otherwise.
    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {10, 5, 0});
    // With false the local numbers stay and the world pose changes: local (10, 5, 0) under this
    // parent now lies at world (10, 10, -20).
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), {10, 5, 0});
}

TEST(TransformHierarchy, EulerAnglesApplyZThenXThenY) {
    // Roll 90 about z, then pitch 90 about x, then yaw 90 about y.
    const Quaternion q = rotation::euler({90, 90, 90});
    // In a quaternion product the rightmost factor acts first, so roll stands last and yaw first.
    const Quaternion manual = rotation::angleAxis(90, axes::up) * rotation::angleAxis(90, axes::right) *
                              rotation::angleAxis(90, axes::forward);
    expectNear(q * axes::right, manual * axes::right);
    expectNear(q * axes::up, manual * axes::up);
    struct Case {
        Vector3 euler;
    };
    // Several angle triples can describe one rotation, so the round trip is judged by where it
    // sends two axes, which also fix the third. Pitch 89 lies close to 90, where yaw and roll turn
    // about the same axis and converting back is hardest.
    for (const Case& c : {Case{{30, 40, 50}}, Case{{0, 270, 0}}, Case{{350, 10, 180}}, Case{{89, 0, 0}}}) {
        SCOPED_TRACE(c.euler.x);
        const Quaternion r = rotation::euler(c.euler);
        const Quaternion back = rotation::euler(rotation::toEuler(r));
        expectNear(r * axes::forward, back * axes::forward);
        expectNear(r * axes::up, back * axes::up);
    }
}

TEST(TransformHierarchy, LookAtPointsForwardAtTheTarget) {
    Engine e;
    Transform& t = e.createObject("camera").transform();
    t.setPosition({0, 10, -10});
    t.lookAt({0, 0, 0});
    // Target minus position is (0, -10, 10), which has the direction (0, -1, 1).
    expectNear(t.forward(), glm::normalize(Vector3{0, -1, 1}));
    // Forward alone leaves the roll open; the checks on up and right rule out a tilted or
    // upside-down camera.
    EXPECT_GT(t.up().y, 0.0f);
    expectNear(t.right(), {1, 0, 0});
}

TEST(Destruction, ReadingAHandleWhoseTargetIsGoneThrowsInsteadOfReadingNull) {
    Engine e;
    SceneObject& o = e.createObject("o");
    // The second handle was never given a target, and has to behave like one whose target is gone.
    Ref<SceneObject> ref(o), never;
    EXPECT_EQ(&*ref, &o);
    e.destroy(o);
    e.step(kFrame);
    EXPECT_THROW(*ref, std::logic_error);
    EXPECT_THROW(*never, std::logic_error);
    // Called by name to look at the pointer without following it: the arrow gives null where the
    // star throws.
    EXPECT_EQ(ref.operator->(), nullptr);
}
