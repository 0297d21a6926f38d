/*
 * Turns analytics events into JSON objects, one to a line, and appends them to a file that is
 * rotated when the next line would take it past its limit. The public calls pass a reporting
 * switch before they reach the send methods, which build the object with its UTC time and hand the
 * text to append. That rotates first if need be, then opens, writes and closes the file. Failed
 * writes and failed rotations have a flag each, so a lasting fault is logged once and not for each
 * event. A recording variant gives its events back as short texts instead.
 */
#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace services {

namespace {

// UTC, ISO 8601, with milliseconds: 2024-05-01T09:30:00.250Z.
std::string utcTimestamp() {
    using namespace std::chrono;
    // Seconds and milliseconds come from this one reading; with two, a second could tick over in
    // between and the stamp would be wrong by almost a second.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[48];
    // The zero padding matters: 50 milliseconds must come out as .050, since .50 would read as
    // half a second.
    std::snprintf(withMillis, sizeof withMillis, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
    return withMillis;
}

// The common start of an entry, to which the senders add their own fields. The JSON object sorts
// its keys, so their order in the file is not the order they are set in.
nlohmann::json event(const char* kind) {
    nlohmann::json j;
    j[analyticsfile::kTime] = utcTimestamp();
    j[analyticsfile::kEvent] = kind;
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

// Puts the number before the extension: "a.jsonl" with 2 gives "a.2.jsonl", while "a.log" gives
// "a.log.2". The length test comes first, as the subtraction after it would wrap round for a
// shorter path.
std::string rotatedAnalyticsPath(const std::string& path, int n) {
    static const std::string extension = ".jsonl";
    const std::string number = "." + std::to_string(n);
    if (path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path.substr(0, path.size() - extension.size()) + number + extension;
    return path + number;
}

std::vector<std::string> analyticsFileParts(const std::string& path) {
    // The parts are numbered without gaps from 1; the highest is the oldest.
    const auto exists = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    int oldest = 0;
    while (exists(rotatedAnalyticsPath(path, oldest + 1))) ++oldest;
    std::vector<std::string> parts;
    // Oldest first: with parts 1 and 2 present the list is part 2, part 1, the file itself, so
    // reading it in order gives the events in the order they were written.
    for (int n = oldest; n >= 1; --n) parts.push_back(rotatedAnalyticsPath(path, n));
    if (exists(path)) parts.push_back(path);
    return parts;
}

// With reporting off the event is dropped, not kept for later; the two calls below do the same.
void Analytics::initialise() {
    if (reporting_) sendInitialise();
}

void Analytics::progressionEvent(ProgressionStatus status, const std::string& level, std::optional<int> score) {
    if (reporting_) sendProgression(status, level, score);
}

void Analytics::designEvent(const std::string& name, std::optional<double> value) {
    if (reporting_) sendDesign(name, value);
}

JsonLinesAnalytics::JsonLinesAnalytics(engine::Log& log, std::string path, AnalyticsRotation rotation)
    : log_(log), path_(std::move(path)), rotation_(rotation) {}

void JsonLinesAnalytics::sendInitialise() { append(line(event(analyticsfile::kInitialise))); }

void JsonLinesAnalytics::sendProgression(ProgressionStatus status, const std::string& level,
                                         std::optional<int> score) {
    nlohmann::json j = event(analyticsfile::kProgression);
    j[analyticsfile::kStatus] = progressionStatusName(status);
    j[analyticsfile::kLevel] = level;
    // Without a score the key is left out, so a reader can tell no score from a score of 0.
    if (score) j[analyticsfile::kScore] = *score;
    append(line(j));
}

void JsonLinesAnalytics::sendDesign(const std::string& name, std::optional<double> value) {
    nlohmann::json j = event(analyticsfile::kDesign);
    j[analyticsfile::kName] = name;
    // Left out when absent, like the score. A value that is not finite is written as null, as JSON
    // has no number for it.
    if (value) j[analyticsfile::kValue] = *value;
    append(line(j));
}

void JsonLinesAnalytics::rotateFor(std::size_t bytes) {
    struct stat st {};
    // A missing or empty file is never rotated, so an entry larger than the limit goes whole into
    // a fresh file instead of pushing empty parts along.
    if (::stat(path_.c_str(), &st) != 0 || st.st_size <= 0) return;
    // The limit itself still fits: with 1000 bytes allowed and 900 in the file, an entry of 100 is
    // appended and one of 101 rotates first.
    if (static_cast<std::uintmax_t>(st.st_size) + bytes <= rotation_.maxBytes) return;
    // The oldest part goes, each other one moves up a number, and the file
    // itself becomes part 1; a part that is missing is no fault. A rotation
    // that fails is told once until one succeeds: the events still go on
    // into the file as it is.
    std::string fault;
    int error = 0;
    // Keeps the first fault with its errno, which later calls may overwrite. ENOENT passes because
    // part numbers not used yet have no file.
    const auto check = [&](int result, const std::string& what) {
        if (result == 0 || errno == ENOENT || !fault.empty()) return;
        error = errno;
        fault = what;
    };
    // With no parts to keep the file is simply removed, and the open in append creates it anew.
    if (rotation_.keep <= 0) {
        check(::unlink(path_.c_str()), "could not start " + path_ + " afresh");
    } else {
        const std::string oldest = rotatedAnalyticsPath(path_, rotation_.keep);
        check(::unlink(oldest.c_str()), "could not remove " + oldest);
        // From the highest number down, because a rename replaces its target: going up would
        // overwrite part 1 before it had moved. With 3 kept, part 3 is removed, 2 becomes 3, 1
        // becomes 2 and the file becomes 1.
        for (int n = rotation_.keep - 1; n >= 0; --n) {
            const std::string from = n == 0 ? path_ : rotatedAnalyticsPath(path_, n);
            const std::string to = rotatedAnalyticsPath(path_, n + 1);
            check(::rename(from.c_str(), to.c_str()), "could not move " + from + " to " + to);
        }
    }
    if (!fault.empty() && !rotationFailing_) log_.warning("Analytics: " + fault + ": " + reasonOf(error));
    // The early returns above leave this flag alone, so it changes only when a rotation was tried.
    rotationFailing_ = !fault.empty();
}

void JsonLinesAnalytics::append(const std::string& entry) {
    // One write of the whole line to a file opened for appending, so that
    // lines never interleave or tear.
    const std::string text = entry + "\n";
    // Must come before the open: a descriptor opened earlier would follow the renamed file, and
    // the line would land in part 1. The size includes the line break.
    rotateFor(text.size());
    int error = 0;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        ssize_t written;
        do {
            // EINTR means that no byte was written, so trying again cannot double the line.
            written = ::write(fd, text.data(), text.size());
        } while (written < 0 && errno == EINTR);
        // A short write sets no errno, so it is reported as a full disk.
        if (written < 0)
            error = errno;
        else if (static_cast<std::size_t>(written) != text.size())
            error = ENOSPC;
        // Close can report a write error that came late; an earlier error is kept, being nearer
        // the cause.
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    if (error == 0) {
        // The next failure after a success is logged again.
        failing_ = false;
        return;
    }
    if (!failing_) log_.warning("Analytics: could not write " + path_ + ": " + reasonOf(error));
    failing_ = true;
}

// A start of "L1" with the value 50 gives "start L1 50". A progression event without a status
// falls through to its bare kind.
std::string RecordingAnalytics::text(const Event& event) {
    std::ostringstream out;
    if (event.kind == analyticsfile::kProgression && event.status)
        out << progressionStatusName(*event.status) << " " << event.name;
    else if (event.kind == analyticsfile::kDesign)
        out << analyticsfile::kDesign << " " << event.name;
    else
        out << event.kind;
    if (event.value) out << " " << *event.value;
    return out.str();
}

std::vector<std::string> RecordingAnalytics::take() {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const Event& e : events_) out.push_back(text(e));
    // Each event is handed out once: a second call with nothing recorded in between returns an
    // empty list.
    events_.clear();
    return out;
}

}  // namespace services
