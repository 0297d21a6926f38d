#pragma once
// The quality the game picks by itself when frames drop: it watches how long
// the frames of the real, paced window take and, when the median of the last
// two seconds stays above the frame budget, lowers the 3D view one step:
// high → medium (no shadows) → low (the 3D view at half resolution as well).
// It never raises it again on its own within a run. The first seconds after
// the window opens or a scene loads are not judged (uploads and first frames
// take long on every machine), nor are single long frames (a load).

#include <deque>
#include <optional>
#include <string>

#include "engine/core/DisplayOptions.h"

namespace desktop {

class AutoQuality {
public:
    enum class Level { High, Medium, Low };
    struct Step {
        Level level;        // the level now
        double frameMs;     // the median that was too slow
        double budgetMs;
    };

    static constexpr double kSettleSeconds = 3.0;
    static constexpr double kWindowSeconds = 2.0;
    // A frame this long is a load or a stall, not the game's pace.
    static constexpr double kStallSeconds = 0.5;
    // How far above the budget the median may lie (timer and scheduler noise
    // around a frame that just makes it).
    static constexpr double kTolerance = 1.15;

    // One frame of `seconds` against the budget of one frame; the step taken,
    // if this frame decided one. `current` is what the game asks for now: a
    // step goes down from there (a player who turned the shadows off is at
    // medium already).
    std::optional<Step> observe(double seconds, double budgetSeconds, const engine::DisplayOptions& current);
    // Holds the options to the level reached (scenes apply the saved options
    // again when they start).
    void limit(engine::DisplayOptions& options) const;
    Level level() const { return level_; }

    // A scene has just loaded: its first seconds are not judged.
    void sceneLoaded() { settle(); }

    // The log line of a step: "Quality lowered to medium: frames took 22.4 ms (aim 16.7 ms)".
    static std::string message(const Step& step);

private:
    void settle() {
        frames_.clear();
        windowSeconds_ = 0;
        settling_ = kSettleSeconds;
    }

    Level level_ = Level::High;
    std::deque<double> frames_;
    double windowSeconds_ = 0;
    double settling_ = kSettleSeconds;
};

}  // namespace desktop
