// Grants to the saved counts never wrap round: a damaged count far below 0
// or near the limit, or a huge grant, is held at the int32 limit and logged.

#include "state/SavedCounts.h"

#include <gtest/gtest.h>

#include <limits>

#include "state/PlayerPrefs.h"
#include "tests/support/StoreFixture.h"

namespace keys = Quillon::keys;
namespace counts = Quillon::counts;
using Quillon::PlayerPrefs;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(SavedCounts, SumsOutsideTheSavedRangeAreHeldAtItsLimits) {
    const struct {
        std::int64_t have, change;
        std::int32_t sum;
        bool held;
    } cases[] = {
        {120, 500, 620, false},
        {-40, 100, 60, false},          // a damaged negative count still adds up
        {kMax - 10, 10, kMax, false},   // reaching the limit exactly is no hold
        {kMax - 10, 11, kMax, true},
        {kMax, 2000000000, kMax, true},
        {kMin + 5, -100, kMin, true},   // a cost on a count far below 0
        {0, std::int64_t{1} << 40, kMax, true},
        {std::int64_t{1} << 40, -1, kMax - 1, true},  // what lies outside int32 is held first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.have) + " + " + std::to_string(c.change));
        bool held = !c.held;
        EXPECT_EQ(counts::saturatingAdd(c.have, c.change, &held), c.sum);
        EXPECT_EQ(held, c.held);
    }
}

class SavedCountsStore : public testing::Test, protected zarbotest::StoreFixture {};

TEST_F(SavedCountsStore, AGrantWritesTheHeldSumAndLogsTheHold) {
    PlayerPrefs::SetInt(keys::coins, kMax - 1);
    EXPECT_EQ(counts::addToCount(keys::coins, 1, log), kMax);
    EXPECT_FALSE(sink->contains("passes the limit"));
    EXPECT_EQ(counts::addToCount(keys::coins, 1500, log), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), kMax);
    EXPECT_TRUE(sink->contains(engine::LogLevel::Warning, "Saved coins 2147483647 + 1500 passes the limit"));
}

}  // namespace
