// Network time in the front end and the store: fetches on a worker thread
// against a time server of the test's own, results taken up on the main
// thread, retries every 5 seconds of frame time, the clock kept running by
// the frames, and the daily renewal of the free gifts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "game/NetworkTime.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/platform/net/FakeTimeServer.h"
#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;
using nettest::FakeTimeServer;
using Quillon::NetworkClock;
using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;

namespace {

constexpr const char* kFailed = "Could not get NTP time";

// Calls `poll` until `done` holds, for at most ten seconds of real time.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& poll = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        poll();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Lets the fetch of `clock` finish and takes up its result, with the frame
// clock standing still at `now`.
bool finishFetch(NetworkClock& clock, float now) {
    return waitFor([&] { return !clock.fetching(); }, [&] { clock.update(0.0f, now); });
}

net::TimeServer loopback(const FakeTimeServer& server) { return {"127.0.0.1", server.port()}; }

// The fake server's time (noon of a day after the build) and its day.
const std::int64_t kTime = nettest::testTime();
const std::int32_t kDay = keys::dayNumber(kTime);

// A controller as the front end and the store hold their clocks: one update
// of the clock a frame, and the time forgotten when focus changes.
struct TimedController : engine::Behaviour {
    TimedController(engine::Log& log, net::TimeServer server, bool forgetsOnFocus,
                    std::chrono::milliseconds timeout = 300ms)
        : clock(log, std::move(server), timeout), forgetsOnFocus_(forgetsOnFocus) {}
    void update() override { clock.update(engine().time().deltaTime(), engine().time().time()); }
    void onApplicationFocus(bool) override {
        if (forgetsOnFocus_) clock.forget();
    }
    NetworkClock clock;

private:
    bool forgetsOnFocus_;
};

}  // namespace

TEST(NetworkTime, FetchedTimeReachesBothClocksOnTheMainThreadAndKeepsRunning) {
    FakeTimeServer server;
    server.setTimestamp(static_cast<std::uint32_t>(kTime), 1u << 31);
    engine::Engine e;
    auto log = std::make_shared<engine::MemoryLogSink>();
    e.log().addSink(log);
    auto& front = e.createObject("frontend").addComponent<TimedController>(e.log(), loopback(server), true);
    auto& store = e.createObject("store").addComponent<TimedController>(e.log(), loopback(server), false);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::int64_t> mirrored;
    front.clock.setOnFetched([&](std::int64_t t, bool) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        mirrored.push_back(t);
        store.clock.setNetworkTime(t);
    });

    // Frames with the frame clock standing still until the reply is in.
    e.step(0.0f);
    EXPECT_TRUE(front.clock.fetching());
    ASSERT_TRUE(waitFor([&] { return front.clock.known() && store.clock.known(); }, [&] { e.step(0.0f); }));
    ASSERT_TRUE(finishFetch(store.clock, 0.0f));
    EXPECT_EQ(front.clock.networkTimeMillis(), kTime);  // the half second is dropped
    EXPECT_EQ(front.clock.day(), kDay);
    EXPECT_EQ(store.clock.networkTimeMillis(), kTime);
    EXPECT_EQ(mirrored, std::vector<std::int64_t>{kTime});
    EXPECT_EQ(log->count("day = " + std::to_string(kDay)), 2u);  // the front end's fetch and the store's own
    EXPECT_FALSE(log->contains(kFailed));

    // The frames keep it running: four quarter seconds make one second.
    for (int i = 0; i < 4; ++i) e.step(0.25f);
    EXPECT_EQ(front.clock.networkTimeMillis(), kTime + 1);
    EXPECT_EQ(store.clock.networkTimeMillis(), kTime + 1);
    EXPECT_FLOAT_EQ(front.clock.eTime(), 0.0f);

    // Leaving the application and coming back: the front end fetches again
    // once its 5 seconds are up; the store's copy keeps running meanwhile.
    e.sendApplicationFocus(false);
    e.sendApplicationFocus(true);
    EXPECT_FALSE(front.clock.known());
    while (e.time().time() < 4.75f) e.step(0.25f);
    EXPECT_FALSE(front.clock.fetching());
    EXPECT_GT(store.clock.networkTimeMillis(), kTime + 1);
    e.step(0.25f);  // frame time reaches 5
    EXPECT_TRUE(front.clock.fetching());
    ASSERT_TRUE(waitFor([&] { return front.clock.known(); }, [&] { e.step(0.0f); }));
    EXPECT_EQ(front.clock.networkTimeMillis(), kTime);
    EXPECT_EQ(mirrored.size(), 2u);
}

TEST(NetworkTime, KeepingTimeAddsAtMostOneSecondAFrame) {
    engine::Log log;
    NetworkClock clock(log, {"127.0.0.1", 9});
    clock.setNetworkTime(1000);
    clock.update(2.5f, 0.0f);  // a long frame
    EXPECT_EQ(clock.networkTimeMillis(), 1001);
    EXPECT_FLOAT_EQ(clock.eTime(), 1.5f);
    clock.update(0.0f, 0.0f);
    EXPECT_EQ(clock.networkTimeMillis(), 1002);
    EXPECT_FLOAT_EQ(clock.eTime(), 0.5f);
    EXPECT_FALSE(clock.fetching());  // a known time starts no fetch
}

TEST(NetworkTime, FailedFetchesAreLoggedAndRetriedFiveSecondsLater) {
    struct Case {
        const char* name;
        FakeTimeServer::Mode mode;
        bool unresolvable;
    };
    const Case cases[] = {
        {"short reply", FakeTimeServer::Mode::Short, false},
        {"silence", FakeTimeServer::Mode::Silent, false},
        {"reply from another port", FakeTimeServer::Mode::FromOtherPort, false},
        {"unresolvable host", FakeTimeServer::Mode::Answer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTimeServer server;
        server.setMode(c.mode);
        engine::Log log;
        auto lines = std::make_shared<engine::MemoryLogSink>();
        log.addSink(lines);
        const net::TimeServer where = c.unresolvable ? net::TimeServer{"nonexistent.invalid", 123} : loopback(server);
        NetworkClock clock(log, where, 200ms);
        int renewals = 0;
        clock.setRenewal([&](std::int32_t) { return ++renewals, true; });

        clock.update(zarbotest::kFrame, 0.0f);
        ASSERT_TRUE(clock.fetching());
        ASSERT_TRUE(finishFetch(clock, 0.0f));
        EXPECT_EQ(lines->count(kFailed), 1u);
        EXPECT_FALSE(clock.known());

        clock.update(zarbotest::kFrame, 4.9f);
        EXPECT_FALSE(clock.fetching());
        clock.update(zarbotest::kFrame, 5.0f);
        EXPECT_TRUE(clock.fetching());
        ASSERT_TRUE(finishFetch(clock, 5.0f));
        EXPECT_EQ(lines->count(kFailed), 2u);
        EXPECT_EQ(clock.networkTimeMillis(), 0);
        EXPECT_EQ(clock.networkTimer(), 10.0f);
        EXPECT_FALSE(lines->contains("day = "));
        EXPECT_EQ(renewals, 0);
        if (!c.unresolvable) {
            EXPECT_EQ(server.requests(), 2);
        }
    }
}

TEST(NetworkTime, AtMostOneFetchRunsPerClock) {
    FakeTimeServer server;
    server.setMode(FakeTimeServer::Mode::Silent);
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    NetworkClock clock(log, loopback(server), 1000ms);
    EXPECT_TRUE(clock.getNetworkTime());
    EXPECT_FALSE(clock.getNetworkTime());
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    // The retry comes due while the first fetch still waits: nothing new starts.
    clock.update(zarbotest::kFrame, 100.0f);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(clock.networkTimer(), 105.0f);
    ASSERT_TRUE(finishFetch(clock, 100.0f));
    EXPECT_EQ(lines->count(kFailed), 1u);
    EXPECT_EQ(server.requests(), 1);
}

TEST(NetworkTime, AControllerDestroyedWhileItsFetchWaitsIsNeverWritten) {
    // The worker outlives the controller, the scene and even the engine; it
    // finishes into its own state. The sanitizer builds catch any write into
    // freed memory.
    FakeTimeServer server;
    server.setMode(FakeTimeServer::Mode::Silent);
    auto e = std::make_unique<engine::Engine>();
    e->sceneManager().addScene("frontend", [&](engine::Engine& en) {
        en.createObject("frontend").addComponent<TimedController>(en.log(), loopback(server), true, 2000ms);
    });
    e->sceneManager().addScene("level", [](engine::Engine& en) { en.createObject("level"); });
    e->loadSceneNow(0);
    e->step(0.0f);
    ASSERT_EQ(NetworkClock::workersRunning(), 1);
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));

    e->sceneManager().loadScene(1);  // the front end's controller goes with its scene
    e->step(0.0f);
    EXPECT_EQ(e->findObjectOfType<TimedController>(), nullptr);
    e.reset();
    EXPECT_EQ(NetworkClock::workersRunning(), 1);
    EXPECT_TRUE(waitFor([] { return NetworkClock::workersRunning() == 0; }));
}

TEST(NetworkTime, DailyGiftsRenewOnTheFirstFetchOfEachDay) {
    const zarbotest::TempFolder folder{"zarbo-renewal"};
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    ASSERT_TRUE(PlayerPrefs::configure(folder.path(), zarbotest::gameKeyText(), &log));
    // Yesterday's gifts are taken.
    PlayerPrefs::SetInt(keys::freehint, kDay - 1);
    PlayerPrefs::SetBool(keys::freehintavailable, false);
    PlayerPrefs::SetInt(keys::ctot, 3);
    PlayerPrefs::saveGameOnDevice();

    FakeTimeServer server;
    NetworkClock front(log, loopback(server), 300ms);
    NetworkClock store(log, loopback(server), 300ms);
    const auto mainThread = std::this_thread::get_id();
    front.setOnFetched([&](std::int64_t t, bool) { store.setNetworkTime(t); });
    front.setRenewal([&](std::int32_t day) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        return Quillon::renewDailyGifts(day);
    });
    auto fetch = [&] {
        front.forget();
        ASSERT_TRUE(front.getNetworkTime());
        ASSERT_TRUE(finishFetch(front, 0.0f));
    };
    auto gifts = [] {
        return std::tuple(PlayerPrefs::GetInt(keys::freehint), PlayerPrefs::GetBool(keys::freehintavailable),
                          PlayerPrefs::GetInt(keys::ctot));
    };

    // A garbage reply carries no day and renews nothing.
    server.setMode(FakeTimeServer::Mode::Short);
    fetch();
    EXPECT_EQ(gifts(), std::tuple(kDay - 1, false, 3));

    // Noon of the next day: renewed.
    server.setMode(FakeTimeServer::Mode::Answer);
    server.setTimestamp(static_cast<std::uint32_t>(kTime), 0);
    fetch();
    EXPECT_EQ(gifts(), std::tuple(kDay, true, 0));
    EXPECT_EQ(store.networkTimeMillis(), kTime);
    EXPECT_TRUE(PlayerPrefs::lastSaveSucceeded());

    // The player takes today's gifts; a later fetch the same day renews nothing.
    PlayerPrefs::SetBool(keys::freehintavailable, false);
    PlayerPrefs::SetInt(keys::ctot, 3);
    PlayerPrefs::saveGameOnDevice();
    const std::int64_t midnight = (std::int64_t{kDay} + 1) * 86400;
    server.setTimestamp(static_cast<std::uint32_t>(midnight - 1), 0);  // the last second of the day
    fetch();
    EXPECT_EQ(gifts(), std::tuple(kDay, false, 3));

    // The first fetch after midnight does.
    server.setTimestamp(static_cast<std::uint32_t>(midnight), 0);
    fetch();
    EXPECT_EQ(front.day(), kDay + 1);
    EXPECT_EQ(gifts(), std::tuple(kDay + 1, true, 0));
    EXPECT_EQ(lines->count(kFailed), 1u);  // the garbage reply only

    // What was renewed is in the saved file.
    ASSERT_TRUE(PlayerPrefs::configure(folder.path(), zarbotest::gameKeyText(), &log));
    EXPECT_TRUE(PlayerPrefs::loadGameFromDevice());
    EXPECT_EQ(gifts(), std::tuple(kDay + 1, true, 0));
}

// A server that is a day behind, or two servers behind one name that
// disagree about the day, renew the gifts only when the day moves forward.
TEST(NetworkTime, DailyGiftsRenewOnlyWhenTheDayMovesForward) {
    const zarbotest::TempFolder folder{"zarbo-days"};
    engine::Log log;
    ASSERT_TRUE(PlayerPrefs::configure(folder.path(), zarbotest::gameKeyText(), &log));
    auto takeTodaysGifts = [] {
        PlayerPrefs::SetBool(keys::freehintavailable, false);
        PlayerPrefs::SetInt(keys::ctot, 3);
    };
    auto gifts = [] {
        return std::tuple(PlayerPrefs::GetInt(keys::freehint), PlayerPrefs::GetBool(keys::freehintavailable),
                          PlayerPrefs::GetInt(keys::ctot));
    };
    PlayerPrefs::SetInt(keys::freehint, kDay);
    takeTodaysGifts();

    struct Step {
        std::int32_t day;
        std::tuple<std::int32_t, bool, std::int32_t> after;
    };
    const Step steps[] = {
        {kDay - 1, {kDay, false, 3}},  // backwards: nothing
        {kDay, {kDay, false, 3}},
        {kDay + 1, {kDay + 1, true, 0}},  // forward: renewed (and taken again below)
        {kDay, {kDay + 1, false, 3}},     // then the two days alternate
        {kDay + 1, {kDay + 1, false, 3}},
        {kDay, {kDay + 1, false, 3}},
        {kDay + 1, {kDay + 1, false, 3}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.day);
        EXPECT_TRUE(Quillon::renewDailyGifts(s.day));
        EXPECT_EQ(gifts(), s.after);
        takeTodaysGifts();
    }
    // A saved day no time the game can hold could reach is damage.
    PlayerPrefs::SetInt(keys::freehint, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(Quillon::renewDailyGifts(kDay));
    EXPECT_EQ(gifts(), std::tuple(kDay, true, 0));
}

// A kiss-of-death asks the client to stop: the next fetch waits a minute,
// then longer with each kiss, and an answer brings the 5 seconds back.
TEST(NetworkTime, AKissOfDeathBacksOff) {
    FakeTimeServer server;
    server.setEdit([](std::vector<std::uint8_t>& r, const std::vector<std::uint8_t>&) {
        r[0] = 0xDC, r[1] = 0;  // not synchronised, stratum 0
        r[12] = 'R', r[13] = 'A', r[14] = 'T', r[15] = 'E';
    });
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    NetworkClock clock(log, loopback(server), 1000ms);

    clock.update(zarbotest::kFrame, 0.0f);
    ASSERT_TRUE(finishFetch(clock, 0.0f));
    EXPECT_TRUE(lines->contains("kiss-of-death (RATE)"));
    EXPECT_EQ(clock.networkTimer(), NetworkClock::kKissBackoffSeconds);
    clock.update(zarbotest::kFrame, 5.0f);
    clock.update(zarbotest::kFrame, 59.0f);
    EXPECT_FALSE(clock.fetching());
    EXPECT_EQ(server.requests(), 1);

    clock.update(zarbotest::kFrame, 60.0f);
    ASSERT_TRUE(finishFetch(clock, 60.0f));
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(clock.networkTimer(), 60.0f + 2 * NetworkClock::kKissBackoffSeconds);
    EXPECT_FALSE(clock.known());

    // The server answers again.
    server.setEdit({});
    clock.update(zarbotest::kFrame, 180.0f);
    ASSERT_TRUE(finishFetch(clock, 180.0f));
    EXPECT_EQ(clock.networkTimeMillis(), kTime);
    clock.forget();
    server.setMode(FakeTimeServer::Mode::Short);
    clock.update(zarbotest::kFrame, 200.0f);
    ASSERT_TRUE(finishFetch(clock, 200.0f));
    EXPECT_EQ(clock.networkTimer(), 205.0f);
}

TEST(NetworkTime, TimeServerComesFromTheSettings) {
    engine::Settings settings;
    settings.define(Quillon::kTimeServerSetting, engine::SettingKind::HostPort, "pool.ntp.org:123", "time server");
    EXPECT_EQ(Quillon::timeServerFromSettings(settings).host, "pool.ntp.org");
    EXPECT_EQ(Quillon::timeServerFromSettings(settings).port, 123);
    ASSERT_FALSE(settings.set(Quillon::kTimeServerSetting, "127.0.0.1:12300", engine::SettingSource::CommandLine));
    EXPECT_EQ(Quillon::timeServerFromSettings(settings).host, "127.0.0.1");
    EXPECT_EQ(Quillon::timeServerFromSettings(settings).port, 12300);
    ASSERT_FALSE(settings.set(Quillon::kTimeServerSetting, "time.example", engine::SettingSource::CommandLine));
    EXPECT_EQ(Quillon::timeServerFromSettings(settings).port, 123);
}
