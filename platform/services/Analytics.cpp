#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace services {

namespace {

// UTC, ISO 8601, with milliseconds: 2024-05-01T09:30:00.250Z.
std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[48];
    std::snprintf(withMillis, sizeof withMillis, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
    return withMillis;
}

nlohmann::json event(const char* kind) {
    nlohmann::json j;
    j["time"] = utcTimestamp();
    j["event"] = kind;
    return j;
}

// Text that is not valid UTF-8 is written with replacement characters
// rather than dropping the event.
std::string line(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

std::string analyticsFilePath(const std::string& dataFolder) { return dataFolder + "/" + kAnalyticsFileName; }

JsonLinesAnalytics::JsonLinesAnalytics(engine::Log& log, std::string path) : log_(log), path_(std::move(path)) {}

void JsonLinesAnalytics::initialise() { append(line(event("initialise"))); }

void JsonLinesAnalytics::progressionEvent(ProgressionStatus status, const std::string& level,
                                          std::optional<int> score) {
    nlohmann::json j = event("progression");
    j["status"] = progressionStatusName(status);
    j["level"] = level;
    if (score) j["score"] = *score;
    append(line(j));
}

void JsonLinesAnalytics::designEvent(const std::string& name, std::optional<double> value) {
    nlohmann::json j = event("design");
    j["name"] = name;
    if (value) j["value"] = *value;
    append(line(j));
}

void JsonLinesAnalytics::append(const std::string& entry) {
    // One write of the whole line to a file opened for appending, so that
    // lines never interleave or tear.
    const std::string text = entry + "\n";
    int error = 0;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        ssize_t written;
        do {
            written = ::write(fd, text.data(), text.size());
        } while (written < 0 && errno == EINTR);
        if (written < 0)
            error = errno;
        else if (static_cast<std::size_t>(written) != text.size())
            error = ENOSPC;
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    if (error == 0) {
        failing_ = false;
        return;
    }
    if (!failing_) log_.warning("Analytics: could not write " + path_ + ": " + reasonOf(error));
    failing_ = true;
}

}  // namespace services
