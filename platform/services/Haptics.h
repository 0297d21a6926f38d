#pragma once
// Vibrations: a short success buzz, a failure buzz and a heavy impact. A
// desktop has no motor, so the local implementation writes a log line for
// each; tests record them.

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace services {

enum class HapticPattern { Success, Failure, HeavyImpact };
const char* hapticPatternName(HapticPattern pattern);  // "success", "failure", "heavy impact"

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void play(HapticPattern pattern) = 0;
};

// Logs "vibrate: " + the pattern's name.
class LoggedHaptics : public Haptics {
public:
    explicit LoggedHaptics(engine::Log& log) : log_(log) {}
    void play(HapticPattern pattern) override;

private:
    engine::Log& log_;
};

class RecordingHaptics : public Haptics {
public:
    void play(HapticPattern pattern) override { played.push_back(pattern); }
    std::vector<HapticPattern> played;
};

}  // namespace services
