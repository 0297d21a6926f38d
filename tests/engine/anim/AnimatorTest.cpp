// Animators: typed parameters by name, states, speed on scaled time,
// controller swaps, and the animation set that poses the rig each frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Remembers what it was shown each frame.
class RecordingSet : public AnimationSet {
public:
    // Reads the parameters while the frame runs, so the fields hold what the animator exposed at
    // that moment. consumeTrigger clears the trigger as it reports it, so one setTrigger counts as
    // one jump however many frames follow.
    void apply(Animator& a, float seconds) override {
        ++calls;
        lastSeconds = seconds;
        lastMovement = a.getFloat("Movement_f");
        if (a.consumeTrigger("Jump")) ++jumps;
    }
    int calls = 0;
    float lastSeconds = 0;
    float lastMovement = 0;
    int jumps = 0;
};

// Idle is added first and no default state is named, so the animator starts there. The non-zero
// defaults, 1 and 0.5, let a test tell a parameter's declared default from the plain zero of its
// type. Without a set the controller still runs its states.
std::shared_ptr<AnimatorController> dogController(std::shared_ptr<AnimationSet> set = nullptr) {
    auto c = std::make_shared<AnimatorController>("Dog");
    c->addState("Idle").addState("Walk").addState("Sit");
    c->addInteger("ActionType_int", 1).addBool("AttackReady_b").addInteger("AttackType_int").addFloat("Movement_f", 0.5f);
    c->addTrigger("Jump");
    c->setAnimationSet(std::move(set));
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() { e.log().addSink(log); }
    // Each call makes a new object, so one test can hold several animators in the same engine. A
    // null controller is allowed here.
    Animator& animator(AnimatorControllerPtr c) { return e.createObject("Dog").addComponent<Animator>(std::move(c)); }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) e.step(dt);
    }
    Engine e;
    // The member initialiser runs before the constructor's body, so the sink exists by the time it
    // is registered.
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

}  // namespace

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepTheirValues) {
    Animator& a = animator(dogController());
    EXPECT_EQ(a.getInteger("ActionType_int"), 1);
    EXPECT_FALSE(a.getBool("AttackReady_b"));
    EXPECT_FLOAT_EQ(a.getFloat("Movement_f"), 0.5f);
    EXPECT_FALSE(a.getTrigger("Jump"));

    a.setInteger("ActionType_int", 12);
    a.setBool("AttackReady_b", true);
    a.setFloat("Movement_f", 2.0f);
    a.setTrigger("Jump");
    EXPECT_EQ(a.getInteger("ActionType_int"), 12);
    EXPECT_TRUE(a.getBool("AttackReady_b"));
    EXPECT_FLOAT_EQ(a.getFloat("Movement_f"), 2.0f);
    EXPECT_TRUE(a.getTrigger("Jump"));
    a.resetTrigger("Jump");
    // A reset trigger has nothing left to consume. After the next set, consuming succeeds once and
    // leaves the trigger unset.
    EXPECT_FALSE(a.consumeTrigger("Jump"));
    a.setTrigger("Jump");
    EXPECT_TRUE(a.consumeTrigger("Jump"));
    EXPECT_FALSE(a.getTrigger("Jump"));
    // Correct names and types must leave no trace in the log, since the next test relies on
    // warnings meaning misuse.
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    Animator& a = animator(dogController());
    struct Case {
        std::function<void()> call;
        const char* warning;
    };
    // The rows cover unknown names, wrong types on both reading and writing, and an unknown state.
    // A failed read gives the type's zero value, as with 0.0 for Speed_f.
    const Case cases[] = {
        {[&] { a.setInteger("ActionType", 3); }, "controller \"Dog\" has no parameter \"ActionType\""},
        {[&] { EXPECT_FLOAT_EQ(a.getFloat("Speed_f"), 0.0f); }, "no parameter \"Speed_f\""},
        {[&] { a.setFloat("ActionType_int", 3.5f); }, "parameter \"ActionType_int\" is of type int, not float"},
        {[&] { EXPECT_FALSE(a.getBool("Jump")); }, "parameter \"Jump\" is of type trigger, not bool"},
        {[&] { a.setTrigger("AttackReady_b"); }, "parameter \"AttackReady_b\" is of type bool, not trigger"},
        {[&] { a.play("Fly"); }, "controller \"Dog\" has no state \"Fly\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        c.call();
        // The second, identical call must not log again, otherwise a mistake made in an update
        // would fill the log every frame.
        c.call();
        EXPECT_EQ(log->count(c.warning), 1u);
    }
    // One warning per row in total, so no call adds a second one under another wording.
    EXPECT_EQ(log->lines(LogLevel::Warning).size(), std::size(cases));
    // Still the default 1: the mistyped setFloat of 3.5 was neither converted nor stored.
    EXPECT_EQ(a.getInteger("ActionType_int"), 1);
    EXPECT_FALSE(a.getBool("AttackReady_b"));
    EXPECT_EQ(a.currentState(), "Idle");

    Animator& bare = animator(nullptr);
    bare.setInteger("ActionType_int", 2);
    // With no controller there is no parameter to hold the 2, so the read falls back to 0.
    EXPECT_EQ(bare.getInteger("ActionType_int"), 0);
    bare.play("Walk");
    EXPECT_EQ(bare.currentState(), "");
    EXPECT_TRUE(log->contains(LogLevel::Warning, "no controller"));
    frames(2);  // and it runs without one
}

TEST_F(AnimatorTest, PlayEntersAStateWhoseTimeRunsOnScaledTimeTimesSpeed) {
    Animator& a = animator(dogController());
    EXPECT_EQ(a.currentState(), "Idle");
    a.play("Walk");
    EXPECT_TRUE(a.isInState("Walk"));
    frames(5);
    // Five frames of 0.1 s at speed 1 and time scale 1 give 0.5 s.
    EXPECT_NEAR(a.stateTime(), 0.5f, 1e-5f);
    a.play("Walk");  // already there: the walk goes on
    EXPECT_NEAR(a.stateTime(), 0.5f, 1e-5f);
    a.play("Walk", 0.0f);  // asked to start over
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);

    a.setSpeed(2.0f);
    frames(5);
    // Counted from the restart at 0: 5 frames x 0.1 s x speed 2 = 1.0 s.
    EXPECT_NEAR(a.stateTime(), 1.0f, 1e-5f);
    e.time().setTimeScale(0.0f);
    frames(5);
    EXPECT_NEAR(a.stateTime(), 1.0f, 1e-5f);
    e.time().setTimeScale(1.0f);
    // Disabling freezes the state's time at 1.0 but does not clear it.
    a.setEnabled(false);
    frames(5);
    EXPECT_NEAR(a.stateTime(), 1.0f, 1e-5f);
    a.setEnabled(true);
    a.play("Sit");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
}

TEST_F(AnimatorTest, SwappingTheControllerStartsOverWithItsDefaults) {
    auto dog = dogController();
    auto door = std::make_shared<AnimatorController>("Door");
    // Open is added first, yet setDefaultState decides where the animator starts. Closed is named
    // only there and is still entered without a warning.
    door->addState("Open").setDefaultState("Closed").addBool("Locked", true);

    Animator& a = animator(dog);
    a.setInteger("ActionType_int", 10);
    a.play("Sit");
    frames(3);

    a.setController(door);
    EXPECT_EQ(a.controller(), door);
    EXPECT_EQ(a.currentState(), "Closed");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
    EXPECT_TRUE(a.getBool("Locked"));
    EXPECT_FALSE(a.hasParameter("ActionType_int"));
    a.play("Open");
    EXPECT_EQ(a.currentState(), "Open");

    a.setController(dog);
    // Back to the default 1, not the 10 set before the swap: values belong to the animator's
    // current run of a controller and are not kept for its return.
    EXPECT_EQ(a.getInteger("ActionType_int"), 1);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(AnimatorTest, TheAnimationSetPosesEveryFrameWithThatFramesParameters) {
    // A behaviour made before the animator sets the parameters in its update;
    // the set sees them in the same frame.
    struct Walker : Behaviour {
        Ref<Animator> animator;
        void update() override {
            // The reference is filled in after both components exist, because the walker has to be
            // added before the animator.
            if (Animator* a = animator.get()) {
                a->setFloat("Movement_f", static_cast<float>(engine().time().frameCount()));
                if (engine().time().frameCount() == 3) a->setTrigger("Jump");
            }
        }
    };
    // The test keeps its own pointer to the set it gives the controller, so it can read the
    // counters afterwards.
    auto set = std::make_shared<RecordingSet>();
    auto& dog = e.createObject("Dog");
    auto& walker = dog.addComponent<Walker>();
    Animator& a = dog.addComponent<Animator>(dogController(set));
    walker.animator = a;
    a.setSpeed(0.5f);

    frames(4, 0.2f);
    EXPECT_EQ(set->calls, 4);
    EXPECT_FLOAT_EQ(set->lastMovement, 4.0f);
    // The set receives time already multiplied by the animator's speed: 0.2 s x 0.5 = 0.1 s.
    EXPECT_NEAR(set->lastSeconds, 0.1f, 1e-6f);
    // The trigger set in frame 3 is consumed in that same frame, so frame 4 finds it unset and the
    // count stays at 1.
    EXPECT_EQ(set->jumps, 1);
    EXPECT_FALSE(a.getTrigger("Jump"));

    a.setEnabled(false);
    frames(2);
    // A disabled animator does not call its set, so the count stays at 4.
    EXPECT_EQ(set->calls, 4);
}
