#pragma once
// The analytics service: the game reports the progress of its levels and a
// few design events. The local implementation keeps them on the device, one
// JSON object a line, in a file of the data folder; a recording one keeps
// them in memory for tests.
//
// Reporting follows the player's privacy choice: while it is off, every
// event is dropped before it reaches an implementation. The layer does not
// read the saved game; the scene that loads it sets the switch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace services {

enum class ProgressionStatus { Start, Complete, Fail };

const char* progressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

class Analytics {
public:
    virtual ~Analytics() = default;

    // The player's privacy-reporting choice. Off until a scene that has
    // read it says otherwise: nothing is reported on a guess.
    void setReporting(bool on) { reporting_ = on; }
    bool reporting() const { return reporting_; }

    // Called once at start, before the first event.
    void initialise();
    // A level started, was completed or failed; `level` names it ("Level 05").
    void progressionEvent(ProgressionStatus status, const std::string& level, std::optional<int> score = std::nullopt);
    // Any other event worth counting, by id, with an optional value.
    void designEvent(const std::string& name, std::optional<double> value = std::nullopt);

protected:
    // What an implementation does with an event the player allows.
    virtual void sendInitialise() = 0;
    virtual void sendProgression(ProgressionStatus status, const std::string& level, std::optional<int> score) = 0;
    virtual void sendDesign(const std::string& name, std::optional<double> value) = 0;

private:
    bool reporting_ = false;
};

// Name of the event file inside the data folder, and of its older parts.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

// The fields and kinds of the file's lines (see JsonLinesAnalytics), for its
// readers too.
namespace analyticsfile {
inline constexpr const char* kTime = "time";
inline constexpr const char* kEvent = "event";  // one of the three kinds below
inline constexpr const char* kInitialise = "initialise";
inline constexpr const char* kProgression = "progression";
inline constexpr const char* kDesign = "design";
inline constexpr const char* kStatus = "status";  // of a progression: progressionStatusName
inline constexpr const char* kLevel = "level";    // of a progression: the level's name
inline constexpr const char* kScore = "score";    // of a progression, when it has one
inline constexpr const char* kName = "name";      // of a design event: its id
inline constexpr const char* kValue = "value";    // of a design event, when it has one
}  // namespace analyticsfile

// The file grows to `maxBytes`; the next event first moves it to
// analytics.1.jsonl (the older ones to .2, .3 ...), keeping `keep` old parts.
struct AnalyticsRotation {
    std::uintmax_t maxBytes = 1024 * 1024;
    int keep = 3;
};

// Appends every event to a file as one JSON object a line:
//   {"time":"2024-05-01T09:30:00.250Z","event":"progression","status":"complete","level":"Level 05","score":5}
//   {"time":"...","event":"design","name":"Use Mag Glass","value":4.0}
//   {"time":"...","event":"initialise"}
// "time" is UTC with milliseconds. A failed write gives one log line (and one
// more only after a write has succeeded again); play goes on.
class JsonLinesAnalytics : public Analytics {
public:
    // `path` is the file; see analyticsFilePath for the usual one.
    JsonLinesAnalytics(engine::Log& log, std::string path, AnalyticsRotation rotation = {});

    const std::string& path() const { return path_; }

protected:
    void sendInitialise() override;
    void sendProgression(ProgressionStatus status, const std::string& level, std::optional<int> score) override;
    void sendDesign(const std::string& name, std::optional<double> value) override;

private:
    void append(const std::string& entry);
    void rotateFor(std::size_t bytes);

    engine::Log& log_;
    std::string path_;
    AnalyticsRotation rotation_;
    bool failing_ = false;
    bool rotationFailing_ = false;
};

// dataFolder + "/analytics.jsonl".
std::string analyticsFilePath(const std::string& dataFolder);
// The `n`th older part of the file at `path` (n from 1): analytics.1.jsonl.
std::string rotatedAnalyticsPath(const std::string& path, int n);
// The older parts of the file at `path` that exist and then the file itself
// (when it exists): the events in the order they were sent.
std::vector<std::string> analyticsFileParts(const std::string& path);

// Keeps every event in memory, in order, for tests to read. Hand it to the
// scenes as FrontEndConfig::analytics: like every layer it keeps nothing
// until reporting is on, which the front end and each level set from the
// saved "privacy" flag (a test without scenes calls setReporting(true)).
class RecordingAnalytics : public Analytics {
public:
    struct Event {
        std::string kind;  // analyticsfile::kInitialise, kProgression or kDesign
        std::string name;  // the level name or the design event's id
        std::optional<ProgressionStatus> status;
        std::optional<double> value;  // the score or the value
    };
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // An event as one line of text, for a test to compare: "initialise",
    // "start Level 04 4", "complete Level 10 10", "design Use Mag Glass 4",
    // "design BuyHints:Level 07 3" (the value only when there is one).
    static std::string text(const Event& event);
    // The events so far as such texts, oldest first; they are forgotten, so
    // the next call gives only what came after.
    std::vector<std::string> take();

protected:
    void sendInitialise() override { events_.push_back({analyticsfile::kInitialise, "", std::nullopt, std::nullopt}); }
    void sendProgression(ProgressionStatus status, const std::string& level, std::optional<int> score) override {
        events_.push_back({analyticsfile::kProgression, level, status, score ? std::optional<double>(*score) : std::nullopt});
    }
    void sendDesign(const std::string& name, std::optional<double> value) override {
        events_.push_back({analyticsfile::kDesign, name, std::nullopt, value});
    }

private:
    std::vector<Event> events_;
};

}  // namespace services
