// zarbo-save, run as players and support run it, on a fresh data folder.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "state/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

using Quillon::PlayerPrefs;

namespace {

// Runs the command line tool as a separate process on a temporary data folder and checks its exit
// status, its output and the file it leaves. Two tests then open the same folder through
// PlayerPrefs, in this process, to show that the game reads what the tool wrote. PlayerPrefs is
// shared by the whole process, so those tests configure it away from their folder at the end.
class SaveTool : public ::testing::Test {
protected:
    // Standard error is appended to a file, so errors() returns the messages of all calls so far
    // in the test, and output holds standard output alone.
    zarbotest::CommandResult tool(const std::string& arguments) {
        return zarbotest::runCommand(std::string(ZARBO_SAVE_TOOL) + " --data-dir '" + folder.path() + "' " + arguments +
                                     " 2>>'" + folder.file("stderr.txt") + "'");
    }
    std::string errors() const { return zarbotest::readText(folder.file("stderr.txt")); }

    zarbotest::TempFolder folder;
};

TEST_F(SaveTool, SetDumpAndDeleteWorkOnTheGamesFile) {
    for (const char* set : {"set coins int 120", "set gametime long -3900000123", "set etime float 0,5",
                            "set soundon bool true", "set levelname string 'Old Harbour'"})
        EXPECT_EQ(tool(set).status, 0) << set << ": " << errors();
    // The value 'Old Harbour' is cut to "Old" with a message, yet the command still exits with 0.
    EXPECT_NE(errors().find("end at the first blank"), std::string::npos);
    ASSERT_TRUE(zarbotest::fileExists(folder.file("hr2x.txt")));

    // The dump is ordered by key, not by the order of the set commands. The decimal comma of 0,5
    // comes out as a point.
    EXPECT_EQ(tool("dump").output,
              "coins\tint\t120\n"
              "etime\tfloat\t0.5\n"
              "gametime\tlong\t-3900000123\n"
              "levelname\tstring\tOld\n"
              "soundon\tbool\tTrue\n");

    const auto json = nlohmann::json::parse(tool("dump --json").output);
    EXPECT_EQ(json["encrypted"], true);
    EXPECT_EQ(json["file"], folder.file("hr2x.txt"));
    ASSERT_EQ(json["entries"].size(), 5u);
    EXPECT_EQ(json["entries"][0]["key"], "coins");
    EXPECT_EQ(json["entries"][0]["type"], "int");
    EXPECT_EQ(json["entries"][0]["value"], 120);
    // Index 4 is soundon, the last key in that order.
    EXPECT_EQ(json["entries"][4]["value"], true);

    EXPECT_EQ(tool("delete coins").status, 0);
    EXPECT_EQ(tool("delete coins").status, 1);  // no such entry any more
    EXPECT_EQ(tool("dump").output.find("coins"), std::string::npos);

    // The game reads the same file.
    engine::Log log;
    PlayerPrefs::configure(folder.path(), zarbotest::gameKeyText(), &log);
    EXPECT_TRUE(PlayerPrefs::loadGameFromDevice());
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetLong("gametime"), -3900000123LL);
    EXPECT_EQ(PlayerPrefs::GetString("levelname"), "Old");
    // The folder and the log both end with this test, so the store is pointed elsewhere first.
    PlayerPrefs::configure(".", zarbotest::gameKeyText(), nullptr);
}

TEST_F(SaveTool, RefusesBadInputWithoutTouchingTheFile) {
    ASSERT_EQ(tool("set coins int 5").status, 0);
    const std::string before = zarbotest::readText(folder.file("hr2x.txt"));
    // 2147483648 is one above the int32 maximum. "set coins long 5" has a valid value but the
    // wrong type for coins, which is why --force lets it through below.
    for (const char* bad : {"set coins int five", "set coins int 2147483648", "set coins number 5",
                            "set soundon bool maybe", "set coins long 5", "frobnicate"})
        EXPECT_NE(tool(bad).status, 0) << bad;
    EXPECT_EQ(zarbotest::readText(folder.file("hr2x.txt")), before);
    EXPECT_EQ(tool("set coins long 5 --force").status, 0);  // on purpose, it may
}

TEST_F(SaveTool, ReadsTheGamesSettingsAndNeverShowsTheKey) {
    const auto settings = tool("--settings");
    EXPECT_EQ(settings.status, 0);
    EXPECT_NE(settings.output.find("save.key = ********"), std::string::npos) << settings.output;
    EXPECT_EQ(settings.output.find(zarbotest::gameKeyText()), std::string::npos);

    // The file key of the settings file in the data folder is the one used.
    zarbotest::writeText(folder.file("settings.conf"), "save.key = Other123\n");
    ASSERT_EQ(tool("set hints int 4").status, 0);
    EXPECT_EQ(tool("dump").output, "hints\tint\t4\n");
    engine::Log log;
    // The dump alone would also pass if the tool used some other key for both writing and reading.
    // Loading with "Other123" here shows which key it took.
    PlayerPrefs::configure(folder.path(), "Other123", &log);
    PlayerPrefs::loadGameFromDevice();
    EXPECT_EQ(PlayerPrefs::GetInt("hints"), 4);
    PlayerPrefs::configure(".", zarbotest::gameKeyText(), nullptr);
}

}  // namespace
