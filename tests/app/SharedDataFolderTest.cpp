// Several programs on one data folder, as players and support start them: the
// game running headless while zarbo-save or a second run tries to change the
// save, and changes started all at once. A program that may not write is
// refused plainly; no change that was reported done is ever lost.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/DataFolderLock.h"
#include "state/SavedKeys.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

using zarbotest::shellQuoted;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// No network in tests: the time fetch goes to a port where nothing answers.
const std::string kOffline = " --set time.server=127.0.0.1:9";

class SharedDataFolder : public ::testing::Test {
protected:
    ~SharedDataFolder() override { stopGame(SIGKILL); }

    zarbotest::CommandResult program(const char* path, const std::string& arguments) {
        return zarbotest::runCommand(shellQuoted(path) + " --data-dir " + shellQuoted(folder.path()) + " " + arguments +
                                     " 2>" + shellQuoted(folder.file("stderr.txt")));
    }
    zarbotest::CommandResult save(const std::string& arguments) { return program(ZARBO_SAVE_TOOL, arguments); }
    zarbotest::CommandResult sim(const std::string& arguments) { return program(ZARBO_SIM_PATH, arguments); }
    std::string errors() const { return zarbotest::readText(folder.file("stderr.txt")); }
    std::string lockFile() const { return zarbotest::readText(folder.file(storage::kDataFolderLockName)); }

    // The game on the front end, headless and for as long as the test needs
    // it, once it holds the folder and has written its first save.
    void startGame() {
        const std::string command = "exec " + shellQuoted(ZARBO_SIM_PATH) + " --data-dir " + shellQuoted(folder.path()) +
                                    kOffline + " --frames 1000000000 >" + shellQuoted(folder.file("game.out")) + " 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(::posix_spawn(&game, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        const std::string holding = std::to_string(game) + " zarbo-sim\n";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (lockFile() != holding || !zarbotest::fileExists(folder.file("hr2x.txt"))) {
            int status = 0;
            ASSERT_EQ(::waitpid(game, &status, WNOHANG), 0) << "the game ended early:\n"
                                                             << zarbotest::readText(folder.file("game.out"));
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the game never took the folder";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void stopGame(int signal) {
        if (game <= 0) return;
        ::kill(game, signal);
        int status = 0;
        ::waitpid(game, &status, 0);
        game = 0;
    }

    zarbotest::TempFolder folder;
    pid_t game = 0;
};

TEST_F(SharedDataFolder, WhileTheGameRunsNoOtherProgramChangesTheSaveButDumpReadsIt) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    const std::string coins = Quillon::keys::coins.str(), hints = Quillon::keys::hints.str();
    const std::string leftover = ".hr2x.txt.tmp-Zq81xK";  // as a crash inside a save leaves it
    zarbotest::writeText(folder.file(leftover), "");
    const std::string refusal = "the saved game in " + folder.path() + " is in use by zarbo-sim (process " +
                                std::to_string(game) + "); nothing was changed";

    struct Refused {
        const char* tool;
        std::string arguments;
    };
    std::vector<Refused> refused = {
        {ZARBO_SAVE_TOOL, "set " + coins + " int 999"},
        {ZARBO_SAVE_TOOL, "delete " + hints},
        {ZARBO_SIM_PATH, kOffline + " --frames 30"},  // a second game on the same save
    };
#ifdef ZARBO_GAME_PATH
    refused.push_back({ZARBO_GAME_PATH, kOffline + " --frames 30"});  // and a second window
#endif
    for (const auto& r : refused) {
        SCOPED_TRACE(r.arguments);
        const auto result = program(r.tool, r.arguments);
        EXPECT_EQ(result.status, 4);
        EXPECT_TRUE(has(errors(), refusal)) << errors();
        EXPECT_FALSE(has(result.output, "ran ")) << result.output;
    }
    // The refused ones neither took the folder nor tidied it under the game.
    EXPECT_EQ(lockFile(), std::to_string(game) + " zarbo-sim\n");
    EXPECT_TRUE(zarbotest::fileExists(folder.file(leftover)));

    const auto dump = save("dump");
    EXPECT_EQ(dump.status, 0) << errors();
    // The game's own first save, as it wrote it.
    EXPECT_TRUE(has(dump.output, hints + "\tint\t")) << dump.output;
    EXPECT_TRUE(has(dump.output, coins + "\tint\t0\n")) << dump.output;

    // Killed, the game lets go of the folder; the next writer removes what a
    // cut-short save left.
    stopGame(SIGKILL);
    EXPECT_EQ(save("set " + coins + " int 999").status, 0) << errors();
    EXPECT_FALSE(zarbotest::fileExists(folder.file(leftover)));
    EXPECT_TRUE(has(save("dump").output, coins + "\tint\t999"));
}

TEST_F(SharedDataFolder, ChangesStartedTogetherAreEachKeptOrRefusedNeverLost) {
    constexpr int kWriters = 16;
    std::string script;
    for (int i = 0; i < kWriters; ++i)
        script += "( " + shellQuoted(ZARBO_SAVE_TOOL) + " --data-dir " + shellQuoted(folder.path()) + " set k" +
                  std::to_string(i) + " int " + std::to_string(i) + " 2>>" + shellQuoted(folder.file("stderr.txt")) +
                  "; echo " + std::to_string(i) + " $? ) &\n";
    script += "wait\n";
    const auto ran = zarbotest::runCommand("sh -c " + shellQuoted(script));
    ASSERT_EQ(ran.status, 0);

    std::map<int, int> exitOf;
    std::istringstream lines(ran.output);
    for (int writer, code; lines >> writer >> code;) exitOf[writer] = code;
    ASSERT_EQ(exitOf.size(), static_cast<std::size_t>(kWriters)) << ran.output;

    const std::string dump = save("dump").output;
    int kept = 0;
    for (const auto& [writer, code] : exitOf) {
        SCOPED_TRACE("writer " + std::to_string(writer));
        const bool inSave = has(dump, "k" + std::to_string(writer) + "\tint\t" + std::to_string(writer) + "\n");
        EXPECT_TRUE(code == 0 || code == 4) << code;
        EXPECT_EQ(inSave, code == 0) << dump;  // done means saved, refused means untouched
        kept += code == 0 ? 1 : 0;
    }
    EXPECT_GE(kept, 1);
    // Every writer has ended, and each released the folder as it did.
    EXPECT_EQ(save("set after int 1").status, 0) << errors();
}

TEST_F(SharedDataFolder, AFolderThatCannotBeLockedIsSaidSoAndTheChangeGoesAhead) {
    // Something in the way of the lock file: a player's folder of that name.
    std::filesystem::create_directory(folder.file(storage::kDataFolderLockName));
    EXPECT_EQ(save("set " + Quillon::keys::coins.str() + " int 7").status, 0) << errors();
    EXPECT_TRUE(has(errors(), "warning: zarbo-save: the data folder is not locked against other programs")) << errors();
    EXPECT_TRUE(has(save("dump").output, Quillon::keys::coins.str() + "\tint\t7\n"));
}

}  // namespace
