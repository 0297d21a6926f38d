// The desktop notification layer against a stand-in desktop on a private
// session bus: ctest runs this under dbus-run-session, and each test starts
// the recording notification server (with a stand-in service manager when
// it needs one) and reads back what it was asked.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "platform/services/DesktopNotifications.h"
#include "tests/support/TestSupport.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the server the
// test's environment, including the session bus address, so both sides meet on the same private
// bus.
extern char** environ;

namespace {

using services::DesktopNotifications;
using services::NotificationRequest;

// Whole seconds since 1970, the unit of a request's fire time: unixNow() - 1 is already due,
// unixNow() + 3600 is an hour away.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The recording server, started for one test and stopped with it.
class RecordingDesktop {
public:
    // Starts the server and blocks until it reports or exits. A failure at any step leaves ready_
    // false instead of throwing, so a test has to assert ready() before it relies on the record.
    RecordingDesktop(const std::string& record, bool serviceManager) : record_(record) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's standard output becomes the write end of the pipe, which is how its "ready"
        // line gets back here.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {RECORDING_SERVER, record};
        if (serviceManager) args.push_back("--service-manager");
        std::vector<char*> argv;
        // These pointers lead into the strings held by args, so args must be complete before this
        // loop and stay unchanged until the spawn returns. The list ends with a null pointer, as
        // for exec.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int r = posix_spawn(&pid_, RECORDING_SERVER, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (r != 0) {
            // After a failed spawn the value of pid_ is unspecified; -1 keeps the destructor from
            // signalling some other process.
            pid_ = -1;
            ::close(pipeFds[0]);
            return;
        }
        // "ready" once it owns its names.
        char buffer[16] = {};
        // Blocks until the server writes or its end of the pipe closes. Because the parent has
        // already closed its own copy of the write end, a server that exits early gives a read of
        // 0 instead of a hang.
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
        ::close(pipeFds[0]);
        ready_ = n > 0 && std::string(buffer).rfind("ready", 0) == 0;
    }
    // A pid of zero or below must not reach kill, which would address a whole group of processes.
    // Waiting for the exit also means the bus names are free again before another test starts a
    // server that asks for them.
    ~RecordingDesktop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    bool ready() const { return ready_; }

    // Reads the whole record afresh, in the order the calls arrived; an empty name selects every
    // call. A record that doesn't exist yet counts as no calls. Parsing runs without exceptions,
    // so a line caught half-written is dropped and picked up by a later read.
    std::vector<nlohmann::json> calls(const std::string& name = {}) const {
        std::vector<nlohmann::json> out;
        if (!zarbotest::fileExists(record_)) return out;
        std::istringstream lines(zarbotest::readText(record_));
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && (name.empty() || j["call"] == name)) out.push_back(j);
        }
        return out;
    }

    // Waits (at most five seconds) until `count` calls of `name` are recorded.
    bool waitFor(const std::string& name, std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reaching the count is enough and more calls also satisfy it, so tests that need an exact
        // number check the size themselves.
        while (calls(name).size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    std::string record_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Each test gets its own folder and log. The server's record lives in that same folder, so calls
// recorded for an earlier test can't be counted.
class DesktopNotificationsTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs against a
        // missing bus.
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
        log.addSink(memory);
    }

    NotificationRequest request(const std::string& text, std::int64_t fireTime) {
        return {"channel_idsf101", "WHERE'S ZARBO?", text, fireTime};
    }
    // Reads the file through a new NotificationFile, so the tests see what reached the disk and
    // not what the layer holds in memory.
    services::NotificationBook book() { return services::NotificationFile(log, services::notificationFilePath(temp.path())).read(); }

    zarbotest::TempFolder temp{"zarbo-dbus"};
    engine::Log log;
    std::shared_ptr<engine::MemoryLogSink> memory = std::make_shared<engine::MemoryLogSink>();
};

TEST_F(DesktopNotificationsTest, WithoutAServiceManagerTheGameShowsThemWhenDueAndACancelTakesThemBack) {
    RecordingDesktop desktop(temp.file("calls.jsonl"), false);
    ASSERT_TRUE(desktop.ready());
    // Held by pointer so that the test can destroy the layer midway, standing for the end of the
    // game, and still look at the log and the record.
    auto layer = std::make_unique<DesktopNotifications>(log, temp.path());
    EXPECT_EQ(layer->delivery(), DesktopNotifications::Delivery::InGame);
    EXPECT_TRUE(memory->contains("the game shows them when due while it runs"));

    // One second in the past, so this one is due at once, while the next stays pending for the
    // whole test.
    const std::int32_t due = layer->schedule(request("Good morning! Lost dogs are waiting to be found!", unixNow() - 1));
    const std::int32_t later = layer->schedule(request("You're energy is now full. Go and find some dogs.", unixNow() + 3600));
    EXPECT_NE(due, later);
    ASSERT_TRUE(desktop.waitFor("Notify", 1));
    const nlohmann::json shown = desktop.calls("Notify").at(0);
    EXPECT_EQ(shown["title"], "WHERE'S ZARBO?");
    EXPECT_EQ(shown["text"], "Good morning! Lost dogs are waiting to be found!");
    EXPECT_EQ(shown["app"], "Where's Zarbo");
    // Both stay in the book, the shown one with the desktop's identifier.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The server records a Notify before it replies with the identifier, so the recorded call
    // alone doesn't prove that the book has the identifier yet; hence the short pause before this
    // read.
    services::NotificationBook kept = book();
    ASSERT_EQ(kept.notifications.size(), 2u);
    ASSERT_NE(kept.find(due), nullptr);
    EXPECT_EQ(kept.find(due)->shown, shown["id"].get<std::uint32_t>());

    layer->cancelAll();
    ASSERT_TRUE(desktop.waitFor("CloseNotification", 1));
    // Only the notification that was shown has anything to close, and it's closed by the
    // identifier the desktop gave it.
    EXPECT_EQ(desktop.calls("CloseNotification").at(0)["id"], shown["id"]);
    EXPECT_TRUE(book().notifications.empty());
    // The pending one never shows, and nothing is left for the game's end to report.
    layer.reset();
    EXPECT_EQ(desktop.calls("Notify").size(), 1u);
    EXPECT_FALSE(memory->contains("not shown, the game closed"));
}

TEST_F(DesktopNotificationsTest, WithAServiceManagerEachBecomesATimerThatShowsItWithTheGameClosed) {
    RecordingDesktop desktop(temp.file("calls.jsonl"), true);
    ASSERT_TRUE(desktop.ready());
    services::DesktopNotificationOptions options;
    // The folder name holds spaces, a semicolon and $( ), so the comparison of argv below fails if
    // the command is joined, split or expanded on its way to the service manager.
    options.postCommand = {"/usr/games/zarbo", "--data-dir", temp.path() + "/a folder; with $(odd) words",
                           "--post-notification"};
    auto layer = std::make_unique<DesktopNotifications>(log, temp.path(), options);
    EXPECT_EQ(layer->delivery(), DesktopNotifications::Delivery::Timers);
    EXPECT_TRUE(memory->contains("handed to the user's service manager as timers"));

    // 2027-03-10 09:30:00 UTC.
    const std::int32_t id = layer->schedule(request("Good morning! Lost dogs are waiting to be found!", 1804671000));
    ASSERT_TRUE(desktop.waitFor("StartTransientUnit", 1));
    const nlohmann::json timer = desktop.calls("StartTransientUnit").at(0);
    EXPECT_EQ(timer["unit"], layer->timerUnitName(id));
    // 1804671000 is 20887 days of 86400 seconds plus 34200 seconds, which is 09:30 on that day.
    // The zone is written out, so the timer doesn't depend on the machine's local time.
    EXPECT_EQ(timer["calendar"], nlohmann::json::array({"2027-03-10 09:30:00 UTC"}));
    EXPECT_EQ(timer["path"], "/usr/games/zarbo");
    std::vector<std::string> argv = options.postCommand;
    // The notification's identifier follows "--post-notification" as the last argument; it's what
    // the timer's run uses to find the entry in the book.
    argv.push_back(std::to_string(id));
    EXPECT_EQ(timer["argv"], nlohmann::json(argv));
    // The book keeps the unit name alongside the entry, so the timer can be identified from the
    // file.
    EXPECT_EQ(book().find(id)->timer, layer->timerUnitName(id));
    // The game itself shows nothing.
    EXPECT_TRUE(desktop.calls("Notify").empty());

    // The timer's run, with the game closed.
    EXPECT_TRUE(services::postBookedNotification(log, temp.path(), id));
    ASSERT_EQ(desktop.calls("Notify").size(), 1u);
    EXPECT_EQ(desktop.calls("Notify")[0]["text"], "Good morning! Lost dogs are waiting to be found!");

    // One day after the first, and never posted, so the cancel below meets one shown entry and one
    // still waiting.
    const std::int32_t second = layer->schedule(request("Can you be the ultimate dog whisperer?", 1804671000 + 86400));
    layer->cancelAll();
    std::vector<std::string> stopped;
    for (const nlohmann::json& j : desktop.calls("StopUnit")) stopped.push_back(j["unit"]);
    // Both timers are stopped, in the order they were scheduled, including the one whose
    // notification has already been shown.
    EXPECT_EQ(stopped, (std::vector<std::string>{layer->timerUnitName(id), layer->timerUnitName(second)}));
    // A single close, since the second notification never reached the desktop and has no
    // identifier there.
    ASSERT_EQ(desktop.calls("CloseNotification").size(), 1u);
    EXPECT_EQ(desktop.calls("CloseNotification")[0]["id"], desktop.calls("Notify")[0]["id"]);
    // A timer that fires after the cancel finds nothing to show.
    EXPECT_FALSE(services::postBookedNotification(log, temp.path(), second));
    EXPECT_EQ(desktop.calls("Notify").size(), 1u);
}

TEST_F(DesktopNotificationsTest, WithoutABusOneLogLineAndTheBookIsKept) {
    services::DesktopNotificationOptions options;
    // Nothing listens at this path inside the test's own folder, so connecting fails even though a
    // real session bus is running.
    options.busAddress = "unix:path=" + temp.file("no-bus-here");
    DesktopNotifications layer(log, temp.path(), options);
    EXPECT_EQ(layer.delivery(), DesktopNotifications::Delivery::Nowhere);
    // Already due, but with nowhere to show it the entry just stays in the book; the count of two
    // below includes it.
    layer.schedule(request("Good morning! Lost dogs are waiting to be found!", unixNow() - 1));
    layer.schedule(request("later", unixNow() + 60));
    layer.requestPermission("android.permission.POST_NOTIFICATIONS");
    EXPECT_EQ(book().notifications.size(), 2u);
    layer.cancelAll();
    EXPECT_TRUE(book().notifications.empty());
    // One line says it, and nothing more is said of it.
    EXPECT_EQ(memory->count("no D-Bus session bus"), 1u);
    // Two schedules, a permission request and a cancel have run by now, and the missing bus is
    // still the only warning.
    EXPECT_EQ(memory->lines(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(DesktopNotificationsTest, ADamagedBookReadsAsEmptyWithALogLine) {
    // Cut off before its closing brace, and with text where the next identifier belongs.
    zarbotest::writeText(services::notificationFilePath(temp.path()), "{\"next\": \"many\"");
    services::DesktopNotificationOptions options;
    options.busAddress = "unix:path=" + temp.file("no-bus-here");
    DesktopNotifications layer(log, temp.path(), options);
    // Numbering starts again at 1, and the book read back below holds only this new entry.
    EXPECT_EQ(layer.schedule(request("one", 1)), 1);
    EXPECT_TRUE(memory->contains("is damaged"));
    EXPECT_EQ(book().notifications.size(), 1u);
}

}  // namespace
