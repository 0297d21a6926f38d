// The front end without a time server: the machine's clock keeps the energy
// coming, "offline" shows beside the energy countdown, the clock never goes
// back across runs, and the time server's time wins again once it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "economy/StoreControl.h"
#include "engine/core/SystemClock.h"
#include "game/NetworkTime.h"
#include "tests/scenario/FrontEndScenario.h"

namespace scenario {
namespace {

std::string textOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<no text>"); }

// Seconds since 1970 of a time in seconds since 1900.
std::int64_t unixOf(std::int64_t networkTime) { return networkTime - net::kNtpToUnixSeconds; }

class OfflineScenario : public FrontEndScenario {
protected:
    void SetUp() override {
        FrontEndScenario::SetUp();
        server.setMode(nettest::FakeTimeServer::Mode::Silent);  // nothing answers
        installMachineClock();
    }
    // The machine's clock of this run (a restart makes a new engine).
    void installMachineClock() { runner.engine().application().setSystemClock(machine); }

    // Steps frames, a little real time apart, until `done` holds (at most ten
    // seconds of real time): fetches come back on their own threads.
    bool playUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runner.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool offline() { return fec().networkClock().offline(); }

    // The machine's clock starts an hour after the time server's.
    const std::int64_t start = kServerTime + 3600;
    std::shared_ptr<engine::ManualClock> machine = std::make_shared<engine::ManualClock>(unixOf(start));
};

TEST_F(OfflineScenario, TwentyMinutesOnTheMachinesClockGiveOneEnergyPointAndSayOffline) {
    savedGame([&] {
        PlayerPrefs::SetInt(keys::energy, 1);
        PlayerPrefs::SetLong(keys::gametime, start - 30);
    });
    startFrontEnd();
    ASSERT_TRUE(playUntil([&] { return offline(); }));
    EXPECT_TRUE(log->contains("Could not get NTP time"));
    EXPECT_EQ(fec().networkTimeMillis(), start);
    EXPECT_EQ(textOf(fec().energyTimerUI), "19:30");
    EXPECT_EQ(textOf(fec().energyOfflineUI), "offline");
    // The store's panel runs on the same time.
    ASSERT_TRUE(fec().storeControl);
    EXPECT_EQ(fec().storeControl->networkTimeMillis(), start);

    // Twenty minutes go by on the machine's clock: one point, not two.
    machine->advance(1200);
    frames(3);
    EXPECT_EQ(textOf(fec().energyUI), "2");
    EXPECT_EQ(log->count("energy added"), 1u);
    EXPECT_EQ(textOf(fec().energyTimerUI), "19:30");
    EXPECT_EQ(textOf(fec().energyOfflineUI), "offline");
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 2);
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), start - 30 + 1200);
    // The daily gifts wait for a time server: the machine's clock renews nothing.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::freehint), 0);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::freehintavailable));
}

TEST_F(OfflineScenario, TheMachinesClockNeverGoesBackAcrossRuns) {
    savedGame([&] {
        PlayerPrefs::SetInt(keys::energy, 3);
        PlayerPrefs::SetLong(keys::gametime, start - 30);
    });
    startFrontEnd();
    ASSERT_TRUE(playUntil([&] { return offline(); }));
    machine->advance(1200);
    frames(3);
    EXPECT_EQ(textOf(fec().energyUI), "4");

    // The player turns the machine's clock back a day and starts again: the
    // time goes on from the last time seen, so the point earned stays and
    // counting goes on where it was.
    killAndRestart();
    machine->set(unixOf(start - 86400));
    installMachineClock();
    startFrontEnd();
    ASSERT_TRUE(playUntil([&] { return offline(); }));
    frames(3);
    EXPECT_EQ(fec().networkTimeMillis(), start + 1200);
    EXPECT_EQ(textOf(fec().energyUI), "4");
    EXPECT_EQ(textOf(fec().energyTimerUI), "19:30");
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), start - 30 + 1200);
    EXPECT_GE(PlayerPrefs::GetLong(keys::lasttime), start + 1200);

    // Turned forward again, the clock goes on from there.
    machine->set(unixOf(start + 1200 + 600));
    frames(3);
    EXPECT_EQ(fec().networkTimeMillis(), start + 1800);
}

TEST_F(OfflineScenario, TheTimeServersTimeWinsOnceItAnswers) {
    savedGame([&] {
        PlayerPrefs::SetInt(keys::energy, 5);
        PlayerPrefs::SetLong(keys::gametime, start - 30);
    });
    startFrontEnd();
    ASSERT_TRUE(playUntil([&] { return offline(); }));
    EXPECT_EQ(textOf(fec().energyOfflineUI), "offline");

    // The server comes back; the retries go on while offline, and the first
    // answer takes over from the machine's clock, which was an hour ahead.
    server.setMode(nettest::FakeTimeServer::Mode::Answer);
    ASSERT_TRUE(waitForNetworkTime());
    frames(1);
    EXPECT_FALSE(offline());
    EXPECT_EQ(fec().networkTimeMillis(), kServerTime);
    EXPECT_EQ(fec().storeControl->networkTimeMillis(), kServerTime);
    EXPECT_EQ(textOf(fec().energyOfflineUI), "");
    EXPECT_TRUE(log->contains("day = " + std::to_string(kServerDay)));
    // Counting, which the clock ahead had put in the future, starts from now
    // instead of waiting an hour; the gifts renew on the server's day.
    EXPECT_EQ(textOf(fec().energyTimerUI), "20:00");
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kServerTime);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::freehint), kServerDay);

    // The machine's clock moving on changes nothing now.
    machine->advance(7200);
    frames(3);
    EXPECT_EQ(textOf(fec().energyUI), "5");
}

}  // namespace
}  // namespace scenario
