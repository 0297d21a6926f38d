// The level names the analytics events carry.
#include <gtest/gtest.h>

#include "game/AnalyticsEvents.h"
#include "game/Levels.h"

TEST(AnalyticsLevelNames, TwoDigitsUpToNineThenTheNumber) {
    // The cases straddle the change of width: 9 still gets a leading zero as "Level 09", while 10
    // is written as it stands. 30 is the highest level accepted here, and "Level 31" below has to
    // be refused.
    const std::pair<int, const char*> cases[] = {
        {0, "Level 00"}, {1, "Level 01"}, {9, "Level 09"}, {10, "Level 10"}, {12, "Level 12"}, {30, "Level 30"}};
    for (const auto& [level, name] : cases) {
        EXPECT_EQ(Quillon::levels::analyticsLevelName(level), name) << level;
        // Each name is read back as well, so the writer and the reader have to change together.
        EXPECT_EQ(Quillon::levels::levelOfAnalyticsName(name), level) << name;
    }
    // A reader of the file takes no other spelling.
    for (const char* other : {"Level 7", "Level 007", "Level 31", "level 07", "Level 0x", "Level ", "Level -1", ""})
        EXPECT_EQ(Quillon::levels::levelOfAnalyticsName(other), std::nullopt) << other;
}

TEST(AnalyticsLevelNames, TheStoresIdsCarryTheSameLevelPart) {
    namespace a = Quillon::analytics;
    // An id is the prefix, a colon and the padded level name, so kBuyEnergy with 7 gives
    // "BuyEnergy:Level 07".
    const std::tuple<const char*, int, const char*> cases[] = {{a::kBuyEnergy, 7, "BuyEnergy:Level 07"},
                                                               {a::kBuy3Energy, 0, "Buy3Energy:Level 00"},
                                                               {a::kBuyHints, 12, "BuyHints:Level 12"},
                                                               {a::kBuyCoins, 29, "BuyCoins:Level 29"}};
    for (const auto& [prefix, level, id] : cases) EXPECT_EQ(a::levelEventId(prefix, level), id) << prefix << level;
}
