// The level names the analytics events carry.
#include <gtest/gtest.h>

#include "game/Levels.h"

TEST(AnalyticsLevelNames, TwoDigitsUpToNineThenTheNumber) {
    const std::pair<int, const char*> cases[] = {
        {0, "Level 00"}, {1, "Level 01"}, {9, "Level 09"}, {10, "Level 10"}, {12, "Level 12"}, {30, "Level 30"}};
    for (const auto& [level, name] : cases) EXPECT_EQ(Quillon::levels::analyticsLevelName(level), name) << level;
}
