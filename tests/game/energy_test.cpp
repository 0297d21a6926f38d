// The energy rules that the front end, the store and the level share:
// regeneration against network time, regeneration on play time, and the
// counter and countdown texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/Energy.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/support/TestSupport.h"

using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;
namespace energy = Quillon::energy;

namespace {

constexpr std::int64_t kNow = 3900000000;

// A saved game of its own in a fresh folder, removed afterwards.
class EnergyTest : public testing::Test {
protected:
    void SetUp() override {
        log_.addSink(lines_);
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &log_));
    }

    // The saved file as the next scene would read it.
    void reload() {
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &log_));
        ASSERT_TRUE(PlayerPrefs::loadGameFromDevice());
    }

    zarbotest::TempFolder temp_{"zarbo-energy"};
    const std::string folder_ = temp_.path();
    engine::Log log_;
    std::shared_ptr<engine::MemoryLogSink> lines_ = std::make_shared<engine::MemoryLogSink>();
};

}  // namespace

TEST_F(EnergyTest, NetworkTimeRegenerationTable) {
    struct Case {
        const char* name;
        std::int32_t energy;
        std::int64_t gametime;  // 0: never started
        std::int32_t energyAfter;
        std::int64_t gametimeAfter;
        std::int64_t remaining;
        const char* countdown;
        std::size_t logged;
    };
    const Case cases[] = {
        {"three points due", 7, kNow - 3700, 10, kNow - 3700 + 3600, 1100, "", 3},
        {"spent after two full hours", 7, kNow - 7200, 10, kNow - 1200, 0, "", 3},
        {"above the top stays", 12, kNow - 5000, 12, kNow - 5000, 1000, "", 0},
        {"counting starts now", 5, 0, 5, kNow, 1200, "20:00", 0},
        {"one second in", 9, kNow - 1, 9, kNow - 1, 1199, "19:59", 0},
        {"due to the second", 4, kNow - 1200, 4, kNow - 1200, 0, "00:00", 0},
        {"one point and a bit", 4, kNow - 1300, 5, kNow - 100, 1100, "18:20", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::energy, c.energy);
        if (c.gametime != 0) PlayerPrefs::SetLong(keys::gametime, c.gametime);
        PlayerPrefs::saveGameOnDevice();
        lines_->clear();

        const energy::Regeneration r = energy::regenerateEnergy(kNow, {true, &log_});
        EXPECT_EQ(r.energy, c.energyAfter);
        EXPECT_EQ(r.remaining, c.remaining);
        EXPECT_EQ(energy::energyCountdownText(kNow, r.energy, r.remaining), c.countdown);
        EXPECT_EQ(lines_->count("energy added"), c.logged);
        reload();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.energyAfter);
        EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), c.gametimeAfter);
    }
}

TEST_F(EnergyTest, TheFirstKnownTimeStartsTheStarterOfferOnlyInTheFrontEnd) {
    energy::regenerateEnergy(kNow, {true, &log_});
    EXPECT_EQ(PlayerPrefs::GetLong(keys::starter), kNow + 86400);
    // Later frames never move the deadline.
    energy::regenerateEnergy(kNow + 5000, {true, &log_});
    EXPECT_EQ(PlayerPrefs::GetLong(keys::starter), kNow + 86400);

    PlayerPrefs::DeleteAll();
    energy::regenerateEnergy(kNow, {false, nullptr});  // the store
    EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kNow);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::starter));
}

TEST_F(EnergyTest, PlayTimeRegenerationTopsUpToTenAtMost) {
    struct Case {
        std::int32_t energy;
        std::int32_t after;
    };
    for (const Case c : {Case{5, 6}, Case{9, 10}, Case{10, 10}, Case{12, 10}}) {
        SCOPED_TRACE(c.energy);
        PlayerPrefs::SetInt(keys::energy, c.energy);
        float eTime = 1199.5f;
        EXPECT_FALSE(energy::regenerateOnPlayTime(eTime, 0.25f));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.energy);
        EXPECT_TRUE(energy::regenerateOnPlayTime(eTime, 0.25f));
        EXPECT_EQ(eTime, 0.0f);
        reload();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.after);
        EXPECT_FALSE(PlayerPrefs::HasKey(keys::gametime));
    }
}

TEST_F(EnergyTest, CounterAndCountdownTexts) {
    PlayerPrefs::SetInt(keys::energy, 4);
    EXPECT_EQ(energy::energyCounterText(kNow), "4");
    EXPECT_FALSE(energy::energyIsFree(0));
    // Free energy shows "FREE" and the free time left, minutes unbounded.
    PlayerPrefs::SetLong(keys::infiniteenergy, kNow + 7505);
    EXPECT_EQ(energy::energyCounterText(kNow), "FREE");
    EXPECT_TRUE(energy::energyIsFree(kNow));
    EXPECT_EQ(energy::energyCountdownText(kNow, 4, 500), "125:05");
    EXPECT_EQ(energy::energyCountdownText(kNow, 12, 500), "125:05");
    EXPECT_EQ(energy::energyCounterText(kNow + 7505), "4");

    struct Case {
        std::int64_t remaining;
        const char* text;
    };
    for (const Case c : {Case{90061, "25:01:01"}, Case{86400, "24:00:00"}, Case{59, "00:00:59"},
                         Case{360000, "100:00:00"}, Case{-61, "00:-01:-01"}, Case{-3661, "-01:-01:-01"}}) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(energy::starterCountdownText(c.remaining), c.text);
    }
}

// A saved "gametime" that lies after now (damaged, at the 64-bit limits, or
// written from a clock that was ahead) would freeze regeneration until that
// time came round, or overflow the arithmetic. Counting starts again from
// now instead, and the next point comes 1200 s later as usual.
TEST_F(EnergyTest, SavedTimesAreRangeCheckedWhereTheyMeetTheClock) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t gametime : {kMax, kMin, std::int64_t{-1}, std::int64_t{4294967295}, kNow + 1}) {
        SCOPED_TRACE(gametime);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::energy, 4);
        PlayerPrefs::SetLong(keys::gametime, gametime);
        PlayerPrefs::SetLong(keys::starter, 1234);
        lines_->clear();
        const energy::Regeneration r = energy::regenerateEnergy(kNow, {true, &log_});
        EXPECT_EQ(r.energy, 4);
        EXPECT_EQ(r.remaining, 1200);
        EXPECT_TRUE(lines_->contains("counting from now"));
        EXPECT_EQ(energy::regenerateEnergy(kNow + 1201, {true, &log_}).energy, 5);
        reload();
        EXPECT_EQ(PlayerPrefs::GetLong(keys::gametime), kNow + 1200);
        EXPECT_EQ(PlayerPrefs::GetLong(keys::starter), 1234);  // the offer's deadline never moves
    }

    // Deadlines at the limits give the longest countdown, not a wrapped one.
    EXPECT_EQ(energy::secondsUntil(kMin, kNow), kMin);
    EXPECT_EQ(energy::secondsUntil(kMax, -kNow), kMax);
    EXPECT_EQ(energy::secondsUntil(kNow + 5, kNow), 5);
    PlayerPrefs::SetLong(keys::infiniteenergy, kMax);
    EXPECT_EQ(energy::energyCounterText(kNow), "FREE");

    // Play time saved as no number of seconds counts from 0 again.
    for (const float saved : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f}) {
        SCOPED_TRACE(saved);
        PlayerPrefs::SetInt(keys::energy, 4);
        float eTime = saved;
        EXPECT_FALSE(energy::regenerateOnPlayTime(eTime, 0.25f));
        EXPECT_EQ(eTime, 0.25f);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 4);
    }
}
