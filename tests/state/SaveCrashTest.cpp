// A process that saves in a loop is killed with SIGKILL at random moments,
// many times. After every kill the file loads whole and holds either the
// last state whose save had finished or the one being saved, never less.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "state/PlayerPrefs.h"
#include "tests/support/StoreFixture.h"

extern char** environ;

using Quillon::PlayerPrefs;

namespace {

struct LooperRun {
    int acknowledged = -1;  // last counter the child reported saved, -1 for none
    int rounds = 0;
};

// Starts the looper on `folder`, kills it after `delay`, and returns what it reported.
LooperRun runAndKill(const std::string& folder, std::chrono::microseconds delay) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = ZARBO_SAVE_LOOPER;
    std::string dir = folder;
    char* argv[] = {program.data(), dir.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return {};
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    LooperRun run;
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        run.acknowledged = std::stoi(output.substr(start, end - start));
        ++run.rounds;
    }
    return run;
}

TEST(SaveCrash, EveryKillLeavesTheLastOrTheNextStateOnDisk) {
    zarbotest::StoreFixture store;
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    int previous = 0;
    int totalRounds = 0;
    int killedMidway = 0;
    constexpr int kKills = 60;
    for (int kill = 0; kill < kKills; ++kill) {
        const LooperRun run = runAndKill(store.folder.path(), std::chrono::microseconds(delayMicros(random)));
        totalRounds += run.rounds;

        PlayerPrefs::DeleteAll();
        store.sink->clear();
        const bool found = PlayerPrefs::loadGameFromDevice();
        ASSERT_TRUE(store.sink->lines(engine::LogLevel::Error).empty()) << "kill " << kill;
        const int counter = PlayerPrefs::GetInt("counter");
        if (previous > 0) {
            ASSERT_TRUE(found);
        }
        // Whole: every entry carries the counter of the same save.
        if (counter > 0) {
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(PlayerPrefs::GetInt("entry" + std::to_string(i)), counter) << "kill " << kill;
        }
        // Never less than what had been saved, at most the save in progress.
        const int floor = std::max(previous, run.acknowledged);
        ASSERT_GE(counter, floor) << "kill " << kill;
        ASSERT_LE(counter, floor + 1) << "kill " << kill;
        if (counter == floor + 1) ++killedMidway;
        previous = counter;
    }
    EXPECT_GT(totalRounds, 0) << "the child never got to save; the kills came too early";
    EXPECT_TRUE(store.folder.filesStartingWith("hr2x.txt.damaged-").empty());
    // Kills inside a write leave their temporary file behind; it is never read.
    const std::size_t insideWrite = store.folder.filesStartingWith(".hr2x.txt.tmp-").size();
    std::printf("%d kills, %d completed saves; %zu kills inside a write, %d after a rename and before its report\n",
                kKills, totalRounds, insideWrite, killedMidway);
}

}  // namespace
