/*
 * Decides from measured frame times when to lower the drawing quality, and applies the level
 * reached to the display options. Frames pass through a settling period into a sliding window,
 * whose median is compared with the budget. A step down clears the window and settles again, so
 * observe() can report a level at most once per settling period plus a full window. limit() is
 * separate because options may be overwritten later and need holding down again.
 */
#include "platform/desktop/AutoQuality.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace desktop {

namespace {
const char* name(AutoQuality::Level level) {
    switch (level) {
        case AutoQuality::Level::High: return "high";
        case AutoQuality::Level::Medium: return "medium";
        case AutoQuality::Level::Low: return "low";
    }
    return "?";
}
}  // namespace

std::optional<AutoQuality::Step> AutoQuality::observe(double seconds, double budgetSeconds,
                                                      const engine::DisplayOptions& current) {
    if (seconds <= 0 || budgetSeconds <= 0) return std::nullopt;
    // A stall also discards the frames gathered before it, so judging starts afresh after the
    // settling time.
    if (seconds >= kStallSeconds) {
        settle();
        return std::nullopt;
    }
    if (settling_ > 0) {
        settling_ -= seconds;
        return std::nullopt;
    }
    frames_.push_back(seconds);
    windowSeconds_ += seconds;
    // Old frames go only while the rest still cover two seconds, which keeps the window just long
    // enough: about 100 frames at 20 ms.
    while (windowSeconds_ - frames_.front() >= kWindowSeconds) {
        windowSeconds_ -= frames_.front();
        frames_.pop_front();
    }
    if (windowSeconds_ < kWindowSeconds) return std::nullopt;
    std::vector<double> sorted(frames_.begin(), frames_.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    // Only the middle element has to be in its sorted place, so a partial ordering is enough. An
    // even count takes the upper of the two middle values.
    std::nth_element(sorted.begin(), middle, sorted.end());
    const double median = *middle;
    // With a budget of 16.7 ms, medians up to about 19.2 ms pass.
    if (median <= budgetSeconds * kTolerance) return std::nullopt;

    // Down from where the game is now, as far as one step goes.
    Level from = level_;
    // At High with shadows already off, the next step goes straight to Low, since Medium would
    // change nothing. A scene at half resolution or less has no step left.
    if (!current.shadows && from == Level::High) from = Level::Medium;
    if (current.sceneResolution <= 0.5f && from != Level::Low) from = Level::Low;
    if (from == Level::Low) return std::nullopt;  // nothing lower to go to
    level_ = from == Level::High ? Level::Medium : Level::Low;
    // The next verdict waits for frames drawn at the new level.
    settle();
    return Step{level_, median * 1000.0, budgetSeconds * 1000.0};
}

// Options are only ever lowered here: a resolution of 0.4 stays 0.4 at Low, and High leaves
// everything as it was.
void AutoQuality::limit(engine::DisplayOptions& options) const {
    if (level_ != Level::High) options.shadows = false;
    if (level_ == Level::Low) options.sceneResolution = std::min(options.sceneResolution, 0.5f);
}

std::string AutoQuality::message(const Step& step) {
    char text[128];
    std::snprintf(text, sizeof text, "Quality lowered to %s: frames took %.1f ms (aim %.1f ms)", name(step.level),
                  step.frameMs, step.budgetMs);
    return text;
}

}  // namespace desktop
