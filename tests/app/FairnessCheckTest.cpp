// zarbo-sim --fairness, as the test run and a level designer use it: every
// level the game carries passes, and a level with a dog buried inside a
// house fails, naming the dog.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

using zarbotest::shellQuoted;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Run from `folder` when one is given.
zarbotest::CommandResult fairness(const std::string& arguments = "", const std::string& folder = ".") {
    return zarbotest::runCommand("cd " + shellQuoted(folder) + " && " + shellQuoted(ZARBO_SIM_PATH) + " --fairness " +
                                 arguments + " 2>&1");
}

TEST(FairnessCheck, EveryLevelOfTheGameIsFair) {
    const zarbotest::TempFolder here("zarbo-fairness");
    const zarbotest::CommandResult r = fairness("", here.path());
    std::printf("%s", r.output.c_str());
    // It plays nothing, so it leaves nothing behind where it ran.
    EXPECT_TRUE(here.filesStartingWith("").empty()) << "files left in the folder the check ran in";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "level00.json: fair")) << r.output;
    EXPECT_FALSE(has(r.output, "UNFAIR")) << r.output;
    // Dogs and stickers both have their line.
    EXPECT_TRUE(has(r.output, "dog     Dog 1")) << r.output;
    EXPECT_TRUE(has(r.output, "sticker SM_Prop_")) << r.output;
}

TEST(FairnessCheck, ADogBuriedInsideAHouseFailsTheLevel) {
    const std::string file = std::string(ZARBO_TEST_LEVELS) + "/level02-buried-dog.json";
    const zarbotest::CommandResult r = fairness("--level-file " + shellQuoted(file));
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_TRUE(has(r.output, "level02-buried-dog.json: NOT FAIR")) << r.output;
    const std::size_t buried = r.output.find("Dog 1");
    ASSERT_NE(buried, std::string::npos) << r.output;
    EXPECT_TRUE(has(r.output.substr(buried, r.output.find('\n', buried) - buried), "UNFAIR: never seen")) << r.output;
    const std::size_t open = r.output.find("Dog 2");
    ASSERT_NE(open, std::string::npos) << r.output;
    EXPECT_TRUE(has(r.output.substr(open, r.output.find('\n', open) - open), "fair")) << r.output;
    EXPECT_FALSE(has(r.output.substr(open, r.output.find('\n', open) - open), "UNFAIR")) << r.output;
    EXPECT_TRUE(has(r.output, "0 of 1 levels fair")) << r.output;
}

TEST(FairnessCheck, AFileThatIsNoLevelIsRefused) {
    const std::string file = std::string(ZARBO_TEST_LEVELS) + "/missing.json";
    const zarbotest::CommandResult r = fairness("--level-file " + shellQuoted(file));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(has(r.output, "cannot read the level file")) << r.output;
}

}  // namespace
