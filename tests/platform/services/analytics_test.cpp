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

std::vector<nlohmann::json> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));  // throws when not JSON
    return out;
}

// "2024-05-01T09:30:00.250Z" as seconds since 1970.
std::int64_t parseUtc(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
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

    analytics.initialise();
    analytics.progressionEvent(ProgressionStatus::Start, "level 5");
    analytics.progressionEvent(ProgressionStatus::Complete, "level 5", 37);
    analytics.progressionEvent(ProgressionStatus::Fail, "level \"6\"\n");
    analytics.designEvent("store:opened");
    analytics.designEvent("energy:bought", 2.5);
    analytics.designEvent(std::string("bad \xff text"));  // not UTF-8: written all the same

    const auto events = readLines(folder / "analytics.jsonl");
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
    EXPECT_FALSE(events[1].contains("score"));
    EXPECT_EQ(events[2]["status"], "complete");
    EXPECT_EQ(events[2]["score"], 37);
    EXPECT_EQ(events[3]["status"], "fail");
    EXPECT_EQ(events[3]["level"], "level \"6\"\n");
    EXPECT_EQ(events[4]["event"], "design");
    EXPECT_EQ(events[4]["name"], "store:opened");
    EXPECT_FALSE(events[4].contains("value"));
    EXPECT_DOUBLE_EQ(events[5]["value"].get<double>(), 2.5);
    EXPECT_EQ(events[6]["event"], "design");
    EXPECT_TRUE(lines->entries().empty());
}

TEST(Analytics, AFailedWriteIsLoggedOnceAndPlayGoesOn) {
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    services::JsonLinesAnalytics analytics(log, "/nonexistent-zarbo-folder/analytics.jsonl");
    analytics.initialise();
    analytics.progressionEvent(ProgressionStatus::Start, "level 1");
    analytics.designEvent("store:opened", 1);
    EXPECT_EQ(lines->count("Analytics: could not write /nonexistent-zarbo-folder/analytics.jsonl"), 1u);
}
