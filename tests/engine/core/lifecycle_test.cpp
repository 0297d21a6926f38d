// The lifecycle contract the game's behaviours rely on: which calls come,
// in which order, in which frame.
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using namespace enginetest;

TEST(Lifecycle, OneFrameRunsAwakeEnableStartUpdateLateUpdateInOrder) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.createObject("a").addComponent<Recorder>(j, "a");
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable"}));  // at once, outside a scene build
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate", "a.update",
                          "a.lateUpdate"}));
}

TEST(Lifecycle, UpdatesFollowCreationOrderAndAllStartsComeFirst) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.createObject("a").addComponent<Recorder>(j, "a");
    e.createObject("b").addComponent<Recorder>(j, "b");
    j.clear();
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
}

TEST(Lifecycle, SceneBuildWakesEveryObjectAfterAllExist) {
    // A behaviour's awake may look up an object built after it in the same scene.
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    struct Seeker : Behaviour {
        Journal* j;
        void awake() override { j->push_back(engine().find("later") ? "found" : "missing"); }
    };
    e.sceneManager().addScene("scene", [&](Engine& en) {
        en.createObject("first").addComponent<Seeker>().j = &j;
        en.createObject("later").addComponent<Recorder>(j, "later");
        j.push_back("built");
    });
    e.loadSceneNow(0);
    EXPECT_EQ(j, (Journal{"built", "found", "later.awake", "later.onEnable"}));
}

TEST(Lifecycle, InactiveObjectDefersAwakeAndStartUntilFirstShown) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    SceneObject& o = e.createObject("o");
    o.setActive(false);
    o.addComponent<Recorder>(j, "o");
    for (int i = 0; i < 3; ++i) e.step(kFrame);
    EXPECT_TRUE(j.empty());

    o.setActive(true);
    EXPECT_EQ(j, (Journal{"o.awake", "o.onEnable"}));
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"o.awake", "o.onEnable", "o.start", "o.update", "o.lateUpdate"}));

    // Hide and show again: onDisable/onEnable each time, awake and start never again.
    j.clear();
    o.setActive(false);
    e.step(kFrame);
    o.setActive(true);
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"o.onDisable", "o.onEnable", "o.update", "o.lateUpdate"}));
}

TEST(Lifecycle, ParentActivityGovernsChildren) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    SceneObject& parent = e.createObject("parent");
    SceneObject& child = e.createObject("child", &parent.transform());
    child.addComponent<Recorder>(j, "child");
    e.step(kFrame);
    j.clear();

    parent.setActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    e.step(kFrame);
    // A child hidden on its own stays hidden when the parent comes back.
    child.setActive(false);
    parent.setActive(true);
    e.step(kFrame);
    child.setActive(true);
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"child.onDisable", "child.onEnable", "child.update", "child.lateUpdate"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesButKeepsItsObjectsOthers) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    SceneObject& o = e.createObject("o");
    auto& a = o.addComponent<Recorder>(j, "a");
    o.addComponent<Recorder>(j, "b");
    e.step(kFrame);
    j.clear();
    a.setEnabled(false);
    e.step(kFrame);
    a.setEnabled(true);
    a.setEnabled(true);  // no second onEnable
    e.step(kFrame);
    EXPECT_EQ(j, (Journal{"a.onDisable", "b.update", "b.lateUpdate", "a.onEnable", "a.update", "b.update",
                          "a.lateUpdate", "b.lateUpdate"}));
}

TEST(Lifecycle, ComponentDisabledBeforeFirstFrameStartsWhenEnabled) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& a = e.createObject("o").addComponent<Recorder>(j, "a");
    a.setEnabled(false);
    e.step(kFrame);
    EXPECT_EQ(only(j, "a.start"), Journal{});
    a.setEnabled(true);
    e.step(kFrame);
    EXPECT_EQ(only(j, "a.start"), Journal{"a.start"});
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& maker = e.createObject("maker").addComponent<Recorder>(j, "maker");
    maker.onUpdate = [&] {
        if (e.time().frameCount() == 1) e.createObject("made").addComponent<Recorder>(j, "made");
    };
    e.step(kFrame);
    EXPECT_EQ(only(j, "made"), (Journal{"made.awake", "made.onEnable"}));
    e.step(kFrame);
    EXPECT_EQ(only(j, "made"), (Journal{"made.awake", "made.onEnable", "made.start", "made.update",
                                        "made.lateUpdate"}));
}

TEST(Lifecycle, ApplicationPauseAndFocusReachOnlyRunningComponents) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.createObject("shown").addComponent<Recorder>(j, "shown");
    SceneObject& hidden = e.createObject("hidden");
    hidden.addComponent<Recorder>(j, "hidden");
    hidden.setActive(false);
    e.step(kFrame);
    j.clear();
    e.sendApplicationPause(true);
    e.sendApplicationFocus(false);
    e.sendApplicationPause(false);
    EXPECT_EQ(j, (Journal{"shown.pause", "shown.unfocus", "shown.resume"}));
    EXPECT_FALSE(e.application().isPaused());
    EXPECT_FALSE(e.application().isFocused());
}
