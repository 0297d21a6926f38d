// The quality the game picks by itself, fed frame times (no clock).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/desktop/AutoQuality.h"

namespace {

using desktop::AutoQuality;
using Level = AutoQuality::Level;

constexpr double kBudget = 1.0 / 60.0;

// Feeds `seconds` of frames of `each` seconds; every step taken, in order.
std::vector<AutoQuality::Step> feed(AutoQuality& q, engine::DisplayOptions& d, double seconds, double each) {
    std::vector<AutoQuality::Step> steps;
    for (double t = 0; t < seconds; t += each)
        if (const auto s = q.observe(each, kBudget, d)) {
            steps.push_back(*s);
            q.limit(d);
        }
    return steps;
}

TEST(AutoQuality, StepsDownOneLevelAtATimeAndNeverBackUp) {
    AutoQuality q;
    engine::DisplayOptions d;
    // Slow from the start: nothing in the first seconds, then medium.
    std::vector<AutoQuality::Step> steps = feed(q, d, AutoQuality::kSettleSeconds + 1.9, 0.0224);
    EXPECT_TRUE(steps.empty());
    steps = feed(q, d, 0.5, 0.0224);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].level, Level::Medium);
    EXPECT_EQ(AutoQuality::message(steps[0]), "Quality lowered to medium: frames took 22.4 ms (aim 16.7 ms)");
    EXPECT_FALSE(d.shadows);
    EXPECT_EQ(d.sceneResolution, 1.0f);
    // Still slow at medium: low after the new level has been judged.
    steps = feed(q, d, AutoQuality::kSettleSeconds + AutoQuality::kWindowSeconds + 0.5, 0.030);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].level, Level::Low);
    EXPECT_EQ(d.sceneResolution, 0.5f);
    // Nothing below low, and fast frames do not raise it again.
    EXPECT_TRUE(feed(q, d, 20, 0.040).empty());
    EXPECT_TRUE(feed(q, d, 20, 0.005).empty());
    EXPECT_EQ(q.level(), Level::Low);
    // A scene that starts applies the saved options again; the level holds.
    engine::DisplayOptions fresh;
    q.limit(fresh);
    EXPECT_FALSE(fresh.shadows);
    EXPECT_EQ(fresh.sceneResolution, 0.5f);
}

TEST(AutoQuality, FramesWithinTheBudgetOrSingleStallsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<double> pattern;  // repeated frame times
    };
    const Case cases[] = {
        {"at the budget", {kBudget}},
        {"just over it, within the tolerance", {kBudget * 1.1}},
        {"mostly fast, one slow frame in four", {0.016, 0.016, 0.016, 0.040}},
        {"loads now and then between fast frames", {0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoQuality q;
        engine::DisplayOptions d;
        for (int i = 0; i < 3000; ++i)
            EXPECT_FALSE(q.observe(c.pattern[static_cast<std::size_t>(i) % c.pattern.size()], kBudget, d).has_value());
        EXPECT_EQ(q.level(), Level::High);
        EXPECT_TRUE(d.shadows);
    }
}

TEST(AutoQuality, StartsFromWhatThePlayerChose) {
    // Shadows off already: the first step goes to low.
    AutoQuality q;
    engine::DisplayOptions d;
    d.shadows = false;
    const auto steps = feed(q, d, AutoQuality::kSettleSeconds + AutoQuality::kWindowSeconds + 0.5, 0.025);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].level, Level::Low);
    // A long stall (a scene loading) starts the waiting again.
    AutoQuality r;
    engine::DisplayOptions e;
    EXPECT_TRUE(feed(r, e, AutoQuality::kSettleSeconds + 1.0, 0.025).empty());
    EXPECT_FALSE(r.observe(2.0, kBudget, e).has_value());
    EXPECT_TRUE(feed(r, e, AutoQuality::kSettleSeconds, 0.025).empty());
    // So does a scene that loads quickly.
    AutoQuality s;
    engine::DisplayOptions f;
    EXPECT_TRUE(feed(s, f, AutoQuality::kSettleSeconds + 1.0, 0.025).empty());
    s.sceneLoaded();
    EXPECT_TRUE(feed(s, f, AutoQuality::kSettleSeconds, 0.025).empty());
    EXPECT_EQ(s.level(), Level::High);
}

}  // namespace
