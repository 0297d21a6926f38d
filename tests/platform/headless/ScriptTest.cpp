// The headless script format: what each line means, and the clear refusal of
// malformed lines with their line numbers.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/Script.h"

// Declared by hand with C linkage, the form in which libFuzzer looks up its entry point. The last
// test calls it directly, so a plain test run exercises it without a fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

using headless::parseScript;
using headless::ScriptAction;
using engine::KeyCode;

namespace {

// The defaults suit a touch by finger 0 with a place. An event without a place has to spell out
// finger and coordinates to reach the last member, as in {1, A::Pause, 0, 0, 0, false}.
struct Expected {
    int frame;
    ScriptAction action;
    int finger = 0;
    float x = 0, y = 0;
    bool hasPosition = true;
};

// Compares frame, action, finger and place only; key, scroll amount, mouse button and touch source
// are not looked at, so tests that care about them check the parsed events themselves. A failed
// ASSERT leaves just this helper, and the calling test goes on with its next script.
void expectEvents(const std::string& text, const std::vector<Expected>& expected) {
    SCOPED_TRACE(text);
    const auto script = parseScript(text);
    ASSERT_TRUE(script.ok()) << script.errors.front();
    // Guards the loop, which indexes the parsed events by the expected count.
    ASSERT_EQ(script.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = script.events[i];
        const auto& x = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.frame, x.frame);
        EXPECT_EQ(e.action, x.action) << headless::scriptActionName(e.action);
        EXPECT_EQ(e.finger, x.finger);
        EXPECT_EQ(e.hasPosition, x.hasPosition);
        // Without a place the coordinates carry no meaning, so they are left unchecked.
        if (x.hasPosition) {
            EXPECT_FLOAT_EQ(e.position.x, x.x);
            EXPECT_FLOAT_EQ(e.position.y, x.y);
        }
    }
}

}  // namespace

TEST(HeadlessScript, GoodLines) {
    using A = ScriptAction;
    expectEvents("10 down 100 200", {{10, A::TouchDown, 0, 100, 200}});
    // A digit after the action is the finger, and coordinates may be fractional or negative. An
    // "up" without coordinates is marked as having no place, which leaves it to the runner to end
    // the touch where the finger was.
    expectEvents("3 down1 5.5 -2\n4 move1 6 7\n5 up1", {{3, A::TouchDown, 1, 5.5f, -2},
                                                       {4, A::TouchMove, 1, 6, 7},
                                                       {5, A::TouchUp, 1, 0, 0, false}});
    expectEvents("7 up 1 2\n8 cancel2", {{7, A::TouchUp, 0, 1, 2}, {8, A::TouchCancel, 2, 0, 0, false}});
    // A click is a tap: down on its frame, up on the next at the same point.
    expectEvents("5 click 640 360", {{5, A::TouchDown, 0, 640, 360}, {6, A::TouchUp, 0, 640, 360}});
    // The third value of a mouse action is the button, not a finger: "mouseup 3 4 1" still expects
    // finger 0.
    expectEvents("2 mousemove 1 1\n2 mousedown 3 4\n3 mouseup 3 4 1",
                 {{2, A::MouseMove, 0, 1, 1}, {2, A::MouseDown, 0, 3, 4}, {3, A::MouseUp, 0, 3, 4}});
    expectEvents("1 pause\n2 resume\n3 unfocus\n4 focus # comment", {{1, A::Pause, 0, 0, 0, false},
                                                                    {2, A::Resume, 0, 0, 0, false},
                                                                    {3, A::Unfocus, 0, 0, 0, false},
                                                                    {4, A::Focus, 0, 0, 0, false}});
    // Comments, blank lines, tabs, Windows line ends and capitals.
    expectEvents("# a whole comment line\n\n  \t\n9\tCLICK\t1e2 2 \r\n", {{9, A::TouchDown, 0, 100, 2},
                                                                        {10, A::TouchUp, 0, 100, 2}});
    // Lines come in frame order whatever order they were written in; the
    // release of a click comes first in the next frame.
    expectEvents("6 down 1 1\n5 click 2 2\n4 pause", {{4, A::Pause, 0, 0, 0, false},
                                                      {5, A::TouchDown, 0, 2, 2},
                                                      {6, A::TouchUp, 0, 2, 2},
                                                      {6, A::TouchDown, 0, 1, 1}});

    // Five lines give six events, since "key" becomes a press on its frame and a release on the
    // next. The release on frame 4 sorts ahead of that frame's own "keydown Space". Key names
    // ignore case, and "ENTER" is read as Return.
    const auto keys = parseScript("3 key escape\n4 keydown Space\n5 keyup ENTER\n6 scroll -1.5\n7 mousedown 0 0 2");
    ASSERT_TRUE(keys.ok());
    ASSERT_EQ(keys.events.size(), 6u);
    EXPECT_EQ(keys.events[0].key, KeyCode::Escape);
    EXPECT_EQ(keys.events[1].action, ScriptAction::KeyUp);  // the key's release, frame 4
    EXPECT_EQ(keys.events[1].frame, 4);
    EXPECT_EQ(keys.events[2].key, KeyCode::Space);
    EXPECT_EQ(keys.events[3].key, KeyCode::Return);
    EXPECT_FLOAT_EQ(keys.events[4].amount, -1.5f);
    EXPECT_EQ(keys.events[5].button, 2);
    EXPECT_EQ(keys.lastFrame(), 7);

    // The keys that move through the menus.
    const std::pair<const char*, KeyCode> names[] = {
        {"tab", KeyCode::Tab},           {"up", KeyCode::UpArrow},       {"DOWN", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},    {"right", KeyCode::RightArrow}, {"shift", KeyCode::LeftShift},
        {"rightshift", KeyCode::RightShift},
    };
    for (const auto& [name, key] : names) EXPECT_EQ(headless::keyFromName(name), key) << name;
}

TEST(HeadlessScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"down 1 2", "line 1: the frame must be a whole number from 1"},
        {"0 pause", "line 1: the frame must be a whole number from 1"},
        {"-3 pause", "not \"-3\""},
        {"99999999999999 pause", "line 1: the frame must be"},
        {"1.5 pause", "not \"1.5\""},
        {"# fine\n\n12", "line 3: an action must follow the frame number"},
        {"1 jump", "line 1: unknown action \"jump\" (expected one of: down,"},
        {"1 down12 3 4", "finger number in \"down12\" must be 0 to 9"},
        {"1 downx 3 4", "unknown action \"downx\""},
        {"1 down 3", "\"down\" needs X and Y (1 value given)"},
        {"1 down 3 4 paw", "a touch is made by a mouse or a finger, not \"paw\""},
        {"1 move 3 4 5", "\"move\" needs X and Y (3 values given)"},
        {"1 click x 4", "\"click\" needs X and Y as numbers, not \"x\""},
        {"1 down 3 nan", "needs X and Y as numbers, not \"nan\""},
        {"1 down inf 3", "not \"inf\""},
        {"1 up 3", "\"up\" takes X and Y or nothing"},
        {"1 pause now", "\"pause\" takes no values, but has \"now\""},
        {"1 mousedown 1 2 3", "the mouse button must be 0, 1 or 2, not \"3\""},
        {"1 mouseup 1", "\"mouseup\" needs X Y [BUTTON]"},
        {"1 scroll", "\"scroll\" needs one amount"},
        {"1 scroll up", "\"scroll\" needs a number, not \"up\""},
        {"1 key", "\"key\" needs one key name"},
        {"1 key hyper", "unknown key \"hyper\""},
        {"1 pause\n2 click 1 2\n3 jump\x01\x7f", "line 3: unknown action \"jump??\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto script = parseScript(c.text);
        // Also proves that one bad line gives one message, and keeps the index below in range.
        ASSERT_EQ(script.errors.size(), 1u);
        EXPECT_NE(script.errors[0].find(c.error), std::string::npos) << script.errors[0];
    }
    // Every bad line is listed, not only the first.
    const auto several = parseScript("1 pause\nx\n3 click\n4 resume\n5 hop");
    ASSERT_EQ(several.errors.size(), 3u);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with its line number.
    EXPECT_EQ(several.errors[0].rfind("line 2:", 0), 0u);
    EXPECT_EQ(several.errors[1].rfind("line 3:", 0), 0u);
    EXPECT_EQ(several.errors[2].rfind("line 5:", 0), 0u);
}

// A recording writes the events it saw as lines; each reads back as the
// event it was, numbers to the last bit and a mouse's touch as a mouse's.
TEST(HeadlessScript, WrittenEventsReadBackTheSame) {
    // The comparison is by text, so these lines must already be in the form the writer produces:
    // in frame order, numbers in their short form such as 1e-07, the mouse button given even when
    // it is 0, and no "click" or "key", which would come back as two lines.
    const std::string lines =
        "3 down 0.1 719.5 mouse\n3 move4 1e-07 2.5\n4 up 640.5 359.25\n4 up2\n5 cancel9\n6 mousedown 1 2 2\n"
        "6 mouseup 1 2 0\n7 mousemove 3.3333333 4\n8 scroll -0.5\n9 keydown rightshift\n9 keyup escape\n"
        "10 pause\n10 resume\n11 focus\n11 unfocus\n";
    const auto script = parseScript(lines);
    ASSERT_TRUE(script.ok()) << script.errors.front();
    std::string written;
    for (const auto& e : script.events) written += headless::formatScriptEvent(e) + "\n";
    EXPECT_EQ(written, lines);
    // Both lines are touches; only the trailing word "mouse" on the first sets them apart, and a
    // touch without it counts as a finger's.
    EXPECT_EQ(script.events[0].source, engine::TouchSource::Mouse);
    EXPECT_EQ(script.events[1].source, engine::TouchSource::Finger);
}

TEST(HeadlessScript, UnreadableFileIsOneError) {
    const auto script = headless::loadScriptFile("/nonexistent/zarbo/script.txt");
    // A file that cannot be read is reported through the same error list as a bad line, so callers
    // need only one check.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_NE(script.errors[0].find("cannot read the script /nonexistent/zarbo/script.txt"), std::string::npos);
}

// The fuzz entry point builds and holds its checks on a spread of inputs:
// good scripts, bad ones, and random bytes.
TEST(HeadlessScript, FuzzEntryPointTakesAnyInput) {
    // The explicit length of 10 keeps the zero byte and the two characters after it, which a plain
    // literal would cut off. The click on frame 2000000000 puts its release on 2000000001, which
    // still fits a 32-bit int.
    std::vector<std::string> inputs = {"", "\n", "1 click 2 3", "2000000000 click 1 1", "1 down9 1 1\n1 up9",
                                       "#", "1 mousedown 1 1 2\n", std::string("1 pause\0 2", 10)};
    // The fixed seed gives the same inputs on every run, so a failure can be repeated. Taking
    // remainders of the raw output avoids the standard distributions, whose results differ between
    // libraries.
    std::mt19937 gen(7);
    const std::string alphabet = "0123456789 .-e#\n\tdownupclickmousepausekey";
    for (int i = 0; i < 500; ++i) {
        std::string s;
        const int n = static_cast<int>(gen() % 80);
        // Odd rounds use arbitrary bytes, zero included; even rounds draw from letters and signs
        // of the script format, which come closer to real lines. Lengths run from 0 to 79.
        for (int j = 0; j < n; ++j)
            s += i % 2 ? static_cast<char>(gen() % 256) : alphabet[gen() % alphabet.size()];
        inputs.push_back(s);
    }
    // Data and size are passed separately, so zero bytes inside an input do not shorten it.
    for (const auto& in : inputs)
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()), 0);
}
