// The headless runner plays a scene through the engine's frame loop with
// scripted input: what a behaviour sees, frame by frame.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "platform/headless/HeadlessRunner.h"

using namespace engine;
using headless::HeadlessRunner;
using headless::parseScript;

namespace {

// Logs the input and application events it sees, with the frame number.
class Recorder : public Behaviour {
public:
    void update() override {
        // The frame count read here is the number the script uses, so a line written for frame 3
        // is logged as "frame 3".
        Input& in = engine().input();
        const int f = engine().time().frameCount();
        // A finger that is merely held adds no line. Finger 0 is down from frame 5 to 8, yet frame
        // 7 logs nothing, which keeps the expected list down to real changes.
        for (const Touch& t : in.touches())
            if (t.phase != TouchPhase::Stationary)
                engine().log().log(fmt::format("frame {}: finger {} {} at {} {}", f, t.fingerId,
                                               touchPhaseName(t.phase), t.position.x, t.position.y));
        if (in.getMouseButtonDown(1)) engine().log().log(fmt::format("frame {}: right button down", f));
        if (in.getKeyDown(KeyCode::Escape)) engine().log().log(fmt::format("frame {}: escape down", f));
        if (in.getKeyUp(KeyCode::Escape)) engine().log().log(fmt::format("frame {}: escape up", f));
    }
    void onApplicationPause(bool paused) override {
        // The callback runs before the frame count moves on, so one is added to name the frame the
        // event was scripted for: "10 pause" arrives while the count is still 9 and logs "before
        // frame 10".
        engine().log().log(fmt::format("before frame {}: {}", engine().time().frameCount() + 1,
                                       paused ? "paused" : "resumed"));
    }
    void onApplicationFocus(bool focused) override {
        engine().log().log(fmt::format("before frame {}: {}", engine().time().frameCount() + 1,
                                       focused ? "focused" : "unfocused"));
    }
};

// A press and release inside (100..200, 100..200) is a click.
class Button : public Behaviour {
public:
    // A click takes two updates: the press stores whether it began inside the area, and the
    // release counts only if that was so and it also ends inside. Scripted touches reach this
    // through mouse button 0, so "3 click 150 150" sets the flag on frame 3 and logs on frame 4.
    void update() override {
        Input& in = engine().input();
        const Rect area{100, 100, 100, 100};
        if (in.getMouseButtonDown(0)) pressed_ = area.contains(in.mousePosition());
        if (in.getMouseButtonUp(0) && pressed_ && area.contains(in.mousePosition())) engine().log().log("clicked");
        // Cleared after the check above, which still needs the value; any release ends the press,
        // inside or not.
        if (in.getMouseButtonUp(0)) pressed_ = false;
    }

private:
    bool pressed_ = false;
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    HeadlessRunnerTest() {
        runner.engine().log().addSink(log);
        // The order of adding gives the build indexes the tests rely on: "Menu" is 0 and "Play" is
        // 1.
        runner.addScene("Menu", [](Engine& e) { e.createObject("Menu"); });
        runner.addScene("Play", [](Engine& e) {
            // The expected log has the recorder's line for a release before "clicked", so the
            // recorder has to update ahead of the button.
            e.createObject("Recorder").addComponent<Recorder>();
            e.createObject("Button").addComponent<Button>();
        });
    }
    HeadlessRunner runner;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

}  // namespace

TEST_F(HeadlessRunnerTest, ScriptedEventsReachTheSceneOnTheirFrames) {
    ASSERT_TRUE(runner.loadScene("Play"));
    const auto script = parseScript(
        "3 click 150 150      # on the button\n"
        "5 down 10 10\n"
        "6 move 20 10\n"
        "8 up\n"
        "8 down1 300 300\n"
        "9 cancel1\n"
        "10 mousedown 5 5 1\n"
        "10 pause\n"
        "12 resume\n"
        "12 unfocus\n"
        "13 key escape\n"
        "15 click 500 500     # not on the button\n");
    ASSERT_TRUE(script.ok());
    runner.setScript(script);
    // The result is the number of frames really played, which is less than asked for when the game
    // quits.
    EXPECT_EQ(runner.run(20), 20);
    EXPECT_EQ(runner.frame(), 20);
    EXPECT_EQ(runner.eventsLeft(), 0u);

    // The script lists frame 10's mouse press before its pause, but the pause is told before the
    // frame and the press is seen in its update. That update also shows that frames go on while
    // paused.
    const char* expected[] = {
        "frame 3: finger 0 began at 150 150",
        "frame 4: finger 0 ended at 150 150",
        "clicked",
        "frame 5: finger 0 began at 10 10",
        "frame 6: finger 0 moved at 20 10",
        "frame 8: finger 0 ended at 20 10",  // an up without a place ends where the finger was
        "frame 8: finger 1 began at 300 300",
        "frame 9: finger 1 canceled at 300 300",
        "before frame 10: paused",
        "frame 10: right button down",
        "before frame 12: resumed",
        "before frame 12: unfocused",
        "frame 13: escape down",
        "frame 14: escape up",
        "frame 15: finger 0 began at 500 500",
        "frame 16: finger 0 ended at 500 500",
    };
    std::vector<std::string> lines;
    for (const auto& e : log->entries()) lines.push_back(e.line);
    // Must stop the test on a mismatch, because the loop below indexes the expected array by the
    // number of logged lines.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    EXPECT_FALSE(runner.engine().application().isPaused());
    // Still unfocused, as the script has an "unfocus" and no "focus" after it.
    EXPECT_FALSE(runner.engine().application().isFocused());
}

TEST_F(HeadlessRunnerTest, ScenesLoadByIndexOrNameAndUnknownOnesAreRefused) {
    // A string of digits is taken as a build index, not a name; that is why "2" below is refused
    // with the index message and "Credits" with the name message.
    EXPECT_TRUE(runner.loadScene("1"));
    EXPECT_EQ(runner.engine().sceneManager().activeSceneName(), "Play");
    EXPECT_TRUE(runner.loadScene(0));
    EXPECT_NE(runner.engine().find("Menu"), nullptr);
    EXPECT_FALSE(runner.loadScene("2"));
    EXPECT_FALSE(runner.loadScene("Credits"));
    EXPECT_FALSE(runner.loadScene(-1));
    EXPECT_TRUE(log->contains(LogLevel::Error, "no scene with build index 2 (2 in the build list)"));
    EXPECT_TRUE(log->contains(LogLevel::Error, "no scene named \"Credits\""));
    // The refused loads leave the scene loaded last, index 0, in place.
    EXPECT_EQ(runner.engine().sceneManager().activeSceneIndex(), 0);
}

TEST_F(HeadlessRunnerTest, FrameTimeIsExactAndTheRunStopsWhenTheGameQuits) {
    EXPECT_FALSE(runner.setFrameTime(0.0f));
    EXPECT_TRUE(log->contains(LogLevel::Error, "frame time must be"));
    ASSERT_TRUE(runner.setFrameTime(0.5f));  // longer than the engine's usual cap
    runner.setScreenSize(800, 600);
    runner.setDataPath("/tmp/zarbo-test-data");
    runner.loadScene(0);
    runner.run(4);
    Engine& e = runner.engine();
    // Four frames of 0.5 seconds make exactly 2; a capped frame time would give less.
    EXPECT_FLOAT_EQ(e.time().time(), 2.0f);
    EXPECT_EQ(e.screen().width(), 800);
    EXPECT_EQ(e.application().persistentDataPath(), "/tmp/zarbo-test-data");

    // Four frames have been played, so the next is 5 and the pause on frame 2 is dropped. The
    // click remains as two events, down on frame 6 and up on frame 7.
    runner.setScript(parseScript("2 pause\n6 click 1 1"));  // frame 2 is gone already
    EXPECT_TRUE(log->contains(LogLevel::Warning, "1 script events before frame 5 were dropped"));
    EXPECT_EQ(runner.eventsLeft(), 2u);
    e.application().quit();
    // After a quit no further frame is played, even though two events are still waiting.
    EXPECT_EQ(runner.run(10), 0);
}

TEST_F(HeadlessRunnerTest, SeedMakesRunsRepeatable) {
    auto draw = [](std::uint64_t seed) {
        // Each draw gets a runner of its own, seeded before the first number is taken, so nothing
        // carries over from one draw to the next.
        HeadlessRunner r;
        r.setSeed(seed);
        return std::vector<int>{r.engine().random().range(0, 1000), r.engine().random().range(0, 1000)};
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}
