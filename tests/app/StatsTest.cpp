// zarbo-stats as a designer runs it: two players' files (one rotated into
// two parts, one with damaged lines) give the funnel and the design events
// as a table and as a chart; the data folder's file, written by the game's
// own analytics layer, reads the same way.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/AnalyticsEvents.h"
#include "platform/desktop/Png.h"
#include "platform/services/Analytics.h"
#include "tests/platform/desktop/ReferenceImage.h"
#include "tests/support/TestSupport.h"

namespace {

using zarbotest::shellQuoted;

const std::string kFixtures = ZARBO_TEST_ANALYTICS;

zarbotest::CommandResult stats(const std::string& arguments, const std::string& errors = "/dev/null") {
    return zarbotest::runCommand(shellQuoted(ZARBO_STATS_PATH) + " " + arguments + " 2>" + shellQuoted(errors));
}

TEST(ZarboStats, TwoPlayersFilesGiveTheFunnelTheDesignEventsAndTheChart) {
    const zarbotest::TempFolder out{"zarbo-stats"};
    const std::string chart = out.file("funnel.png");
    const std::string errors = out.file("errors.txt");
    const zarbotest::CommandResult r = stats("--file " + shellQuoted(kFixtures + "/a/analytics.jsonl") + " --file " +
                                                 shellQuoted(kFixtures + "/b.jsonl") + " --png " + shellQuoted(chart),
                                             errors);
    ASSERT_EQ(r.status, 0) << r.output;
    // Level 0 done by both, level 1 by one of two (player b stopped in it),
    // level 2 started twice by player a and completed; a's older part read
    // first.
    EXPECT_EQ(r.output,
              "Progression funnel of 2 players (18 events)\n"
              "level       starts   started  completed  completing\n"
              "Level 00         2         2          2        100%\n"
              "Level 01         2         2          1         50%\n"
              "Level 02         2         1          1        100%\n"
              "total            6         5          4         80%\n"
              "(starts: every start sent, picks on the level map included; started, completed: players)\n"
              "\n"
              "Design events\n"
              "id                    events  players  total value\n"
              "BuyEnergy:Level 02         1        1            1\n"
              "Tutorial_Reached           3        2            4\n"
              "Use Mag Glass              1        1            2\n"
              "\n"
              "Chart written to " + chart + "\n");
    // The damaged lines of b are named and skipped; the rest is read.
    const std::string told = zarbotest::readText(errors);
    EXPECT_NE(told.find("b.jsonl:5: not a JSON object"), std::string::npos) << told;
    EXPECT_NE(told.find("b.jsonl:6: a progression of no level of the game (\"Level 7\")"), std::string::npos) << told;

    const auto image = desktop::readPng(chart);
    ASSERT_TRUE(image.has_value());
    desktoptest::expectReference(*image, "stats-funnel.png", ZARBO_TEST_REFERENCES, out.path() + "/look");
}

// What the game writes is what the tool reads: events sent through the
// analytics layer into a data folder, read back with --data-dir; a folder
// without a file is refused.
TEST(ZarboStats, TheDataFoldersFileAsTheGameWritesIt) {
    const zarbotest::TempFolder data{"zarbo-stats-data"};
    {
        engine::Log log;
        services::JsonLinesAnalytics analytics(log, services::analyticsFilePath(data.path()), {300, 2});
        analytics.setReporting(true);
        analytics.initialise();
        // Enough events for the file to be rotated into parts.
        for (int level = 0; level < 6; ++level) {
            analytics.progressionEvent(services::ProgressionStatus::Start, Quillon::levels::analyticsLevelName(level), level);
            analytics.designEvent(Quillon::analytics::kUseMagGlass, level);
            analytics.progressionEvent(services::ProgressionStatus::Complete,
                                       Quillon::levels::analyticsLevelName(level + 1), level + 1);
        }
    }
    ASSERT_TRUE(zarbotest::fileExists(data.file("analytics.1.jsonl")));
    const zarbotest::CommandResult r = stats("--data-dir " + shellQuoted(data.path()));
    ASSERT_EQ(r.status, 0) << r.output;
    // The oldest part beyond the kept two has gone, so the first levels may
    // be missing; the last ones are all there.
    EXPECT_NE(r.output.find("Level 05         1         1          1        100%\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Use Mag Glass"), std::string::npos) << r.output;

    const zarbotest::TempFolder empty{"zarbo-stats-empty"};
    const std::string errors = empty.file("errors.txt");
    const zarbotest::CommandResult none = stats("--data-dir " + shellQuoted(empty.path()), errors);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(zarbotest::readText(errors).find("no analytics file at " + empty.path() + "/analytics.jsonl"),
              std::string::npos);
}

}  // namespace
