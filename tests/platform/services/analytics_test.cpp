// The local analytics service: one JSON object a line, with a UTC time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/services/Analytics.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using services::ProgressionStatus;

namespace {

// Sends events to the analytics service and reads back the file it leaves, parsing every line on
// its own so that a split or damaged event throws and fails the test. Nothing is written until
// setReporting(true) is called, so a test that expects events must switch it on first. Where the
// service's own messages matter, a MemoryLogSink attached to the log collects them, which shows
// that good writes are silent and that a lasting problem is told once. The last tests set small
// size limits to make the file move on to numbered parts.
std::vector<nlohmann::json> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));  // throws when not JSON
    return out;
}

// "2024-05-01T09:30:00.250Z" as seconds since 1970.
std::int64_t parseUtc(const std::string& text) {
    // Zeroed because get_time() fills in only the fields the format names.
    std::tm tm{};
    // The format stops at the seconds, so ".250Z" is left unread and the example gives 09:30:00.
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    // timegm() takes the fields as UTC; mktime() would shift them by the local time zone.
    return static_cast<std::int64_t>(::timegm(&tm));
}

}  // namespace

TEST(Analytics, EveryEventIsOneJsonLineWithItsFields) {
    const zarbotest::TempFolder temp{"zarbo-analytics"};
    const fs::path folder = temp.path();
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    services::JsonLinesAnalytics analytics(log, services::analyticsFilePath(folder.string()));
    EXPECT_EQ(analytics.path(), (folder / "analytics.jsonl").string());
    analytics.setReporting(true);

    analytics.initialise();
    analytics.progressionEvent(ProgressionStatus::Start, "level 5");
    analytics.progressionEvent(ProgressionStatus::Complete, "level 5", 37);
    // The quotes and the line break have to be escaped in the file; a raw line break would split
    // this event over two lines.
    analytics.progressionEvent(ProgressionStatus::Fail, "level \"6\"\n");
    analytics.designEvent("store:opened");
    analytics.designEvent("energy:bought", 2.5);
    analytics.designEvent(std::string("bad \xff text"));  // not UTF-8: written all the same

    const auto events = readLines(folder / "analytics.jsonl");
    // One initialise, three progression and three design events. The test stops here on any other
    // count, as the checks below go by index.
    ASSERT_EQ(events.size(), 7u);
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    for (const auto& e : events) {
        ASSERT_TRUE(e.contains("time") && e["time"].is_string());
        EXPECT_TRUE(std::regex_match(e["time"].get<std::string>(), utc)) << e["time"];
        EXPECT_NEAR(static_cast<double>(parseUtc(e["time"])), static_cast<double>(now), 60.0);
    }
    EXPECT_EQ(events[0]["event"], "initialise");
    EXPECT_EQ(events[1]["event"], "progression");
    EXPECT_EQ(events[1]["status"], "start");
    EXPECT_EQ(events[1]["level"], "level 5");
    // A score that was not given is left out, not written as 0.
    EXPECT_FALSE(events[1].contains("score"));
    EXPECT_EQ(events[2]["status"], "complete");
    EXPECT_EQ(events[2]["score"], 37);
    EXPECT_EQ(events[3]["status"], "fail");
    EXPECT_EQ(events[3]["level"], "level \"6\"\n");
    EXPECT_EQ(events[4]["event"], "design");
    EXPECT_EQ(events[4]["name"], "store:opened");
    EXPECT_FALSE(events[4].contains("value"));
    EXPECT_DOUBLE_EQ(events[5]["value"].get<double>(), 2.5);
    // Only the kind of event is checked, since the text can't come back from JSON with its bad
    // byte unchanged.
    EXPECT_EQ(events[6]["event"], "design");
    EXPECT_TRUE(lines->entries().empty());
}

TEST(Analytics, AFailedWriteIsLoggedOnceAndPlayGoesOn) {
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    // The folder doesn't exist, so none of the three events below can be written, yet one message
    // is expected in all.
    services::JsonLinesAnalytics analytics(log, "/nonexistent-zarbo-folder/analytics.jsonl");
    analytics.setReporting(true);
    analytics.initialise();
    analytics.progressionEvent(ProgressionStatus::Start, "level 1");
    analytics.designEvent("store:opened", 1);
    EXPECT_EQ(lines->count("Analytics: could not write /nonexistent-zarbo-folder/analytics.jsonl"), 1u);
}

// The player's privacy choice: while reporting is off (and before anyone has
// said it is on) nothing is kept; once on, every event is kept again.
TEST(Analytics, NothingIsKeptWhileReportingIsOff) {
    const zarbotest::TempFolder temp{"zarbo-analytics"};
    engine::Log log;
    const fs::path file = fs::path(temp.path()) / services::kAnalyticsFileName;
    services::JsonLinesAnalytics analytics(log, file.string());
    // Sends three events a call, with the score telling the calls apart.
    const auto sendAll = [&](int score) {
        analytics.initialise();
        analytics.progressionEvent(ProgressionStatus::Start, "Level 04", score);
        analytics.designEvent("Use Mag Glass", score);
    };
    EXPECT_FALSE(analytics.reporting());
    sendAll(1);
    // Not even an empty file may appear while reporting is off.
    EXPECT_FALSE(fs::exists(file)) << "nothing reported before the choice is known";
    analytics.setReporting(true);
    sendAll(2);
    analytics.setReporting(false);
    sendAll(3);
    analytics.setReporting(true);
    sendAll(4);
    const auto events = readLines(file);
    // Three events each from sendAll(2) and sendAll(4); those of calls 1 and 3 are dropped and not
    // kept for later.
    ASSERT_EQ(events.size(), 6u);
    // Visits entries 1 and 4, the progression event of each group, which must carry scores 2 and
    // 4.
    for (std::size_t i = 1; i < 6; i += 3) EXPECT_EQ(events[i]["score"], i == 1 ? 2 : 4);

    // The recording layer follows the same switch.
    services::RecordingAnalytics recording;
    recording.designEvent("Use Mag Glass", 1);
    recording.setReporting(true);
    recording.designEvent("Use Mag Glass", 2);
    ASSERT_EQ(recording.events().size(), 1u);
    EXPECT_EQ(recording.events()[0].value, 2.0);
}

// A full file moves to analytics.1.jsonl, the older parts up a number, and
// the oldest beyond the kept ones goes; no event is split or lost from the
// parts kept.
TEST(Analytics, AFullFileMovesToNumberedPartsKeepingAFew) {
    const zarbotest::TempFolder temp{"zarbo-analytics"};
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    const fs::path file = fs::path(temp.path()) / services::kAnalyticsFileName;
    constexpr std::uintmax_t kMax = 400;
    // At most 400 bytes a file, with two numbered parts kept beside the current one.
    services::JsonLinesAnalytics analytics(log, file.string(), {kMax, 2});
    analytics.setReporting(true);
    // Each line takes over 80 bytes with its time, event, name and value, so 40 of them need more
    // than 3200 bytes. Three files hold 1200 at most, so the oldest events must go.
    for (int i = 0; i < 40; ++i) analytics.designEvent("Use Mag Glass", i);

    EXPECT_EQ(services::rotatedAnalyticsPath(file.string(), 1), (fs::path(temp.path()) / "analytics.1.jsonl").string());
    // Listed from the oldest part to the current file, so reading them in turn gives the events in
    // the order they were sent.
    const fs::path parts[] = {fs::path(temp.path()) / "analytics.2.jsonl", fs::path(temp.path()) / "analytics.1.jsonl", file};
    EXPECT_FALSE(fs::exists(fs::path(temp.path()) / "analytics.3.jsonl"));
    std::vector<double> values;
    for (const fs::path& p : parts) {
        // Checked first because file_size() throws when the file is missing.
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_LE(fs::file_size(p), kMax) << p;
        for (const auto& e : readLines(p)) values.push_back(e["value"].get<double>());
    }
    // The parts read oldest first give the newest events in order, ending
    // with the last one.
    ASSERT_GT(values.size(), 10u);
    EXPECT_LT(values.size(), 40u) << "the oldest part was dropped";
    // A step of exactly 1 across all the files shows that no event was lost or written twice where
    // one part ends and the next begins.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], values[i - 1] + 1.0);
    EXPECT_EQ(values.back(), 39.0);
    EXPECT_TRUE(lines->entries().empty());
}

TEST(Analytics, AFileThatCannotMoveIsToldOnceAndStillWritten) {
    const zarbotest::TempFolder temp{"zarbo-analytics"};
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    const fs::path file = fs::path(temp.path()) / services::kAnalyticsFileName;
    // A folder where part 1 should go: the move fails.
    fs::create_directory(fs::path(temp.path()) / "analytics.1.jsonl");
    // With something inside it, the folder can't be cleared away by a plain remove either.
    fs::create_directory(fs::path(temp.path()) / "analytics.1.jsonl" / "in the way");
    // 200 bytes hold no more than two of these lines, so the limit is met early and the move is
    // bound to fail.
    services::JsonLinesAnalytics analytics(log, file.string(), {200, 1});
    analytics.setReporting(true);
    for (int i = 0; i < 20; ++i) analytics.designEvent("Use Mag Glass", i);
    // All 20 events stay in the one file, which is allowed to grow past its limit rather than lose
    // any.
    EXPECT_EQ(readLines(file).size(), 20u);
    std::size_t told = 0;
    // Counts only messages that begin with this text, as rfind() from position 0 can match nowhere
    // else.
    for (const auto& entry : lines->entries())
        if (entry.line.rfind("Analytics: could not ", 0) == 0) ++told;
    EXPECT_EQ(told, 1u);
}
