#pragma once
// The analytics service: the game reports the progress of its levels and a
// few design events. The local implementation keeps them on the device, one
// JSON object a line, in a file of the data folder.

#include <optional>
#include <string>

namespace engine {
class Log;
}

namespace services {

enum class ProgressionStatus { Start, Complete, Fail };

const char* progressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

class Analytics {
public:
    virtual ~Analytics() = default;
    // Called once at start, before the first event.
    virtual void initialise() = 0;
    // A level started, was completed or failed; `level` names it ("level 5").
    virtual void progressionEvent(ProgressionStatus status, const std::string& level,
                                  std::optional<int> score = std::nullopt) = 0;
    // Any other event worth counting, by name, with an optional value.
    virtual void designEvent(const std::string& name, std::optional<double> value = std::nullopt) = 0;
};

// Name of the event file inside the data folder.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

// Appends every event to a file as one JSON object a line:
//   {"time":"2024-05-01T09:30:00.250Z","event":"progression","status":"complete","level":"level 5","score":37}
//   {"time":"...","event":"design","name":"store:opened","value":1.0}
//   {"time":"...","event":"initialise"}
// "time" is UTC with milliseconds. A failed write gives one log line (and one
// more only after a write has succeeded again); play goes on.
class JsonLinesAnalytics : public Analytics {
public:
    // `path` is the file; see analyticsFilePath for the usual one.
    JsonLinesAnalytics(engine::Log& log, std::string path);

    void initialise() override;
    void progressionEvent(ProgressionStatus status, const std::string& level,
                          std::optional<int> score = std::nullopt) override;
    void designEvent(const std::string& name, std::optional<double> value = std::nullopt) override;

    const std::string& path() const { return path_; }

private:
    void append(const std::string& entry);

    engine::Log& log_;
    std::string path_;
    bool failing_ = false;
};

// dataFolder + "/analytics.jsonl".
std::string analyticsFilePath(const std::string& dataFolder);

}  // namespace services
