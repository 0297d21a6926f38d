/*
 * Adds to a saved 32-bit count without wrapping: addToCount reads the count, lets saturatingAdd
 * work out the new one in 64 bits, logs when a limit was applied, and writes the result to the
 * store.
 */
#include "state/SavedCounts.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "state/PlayerPrefs.h"

namespace Quillon::counts {

// For example, 2147483640 + 100 gives 2147483647 with `held` true.
std::int32_t saturatingAdd(std::int64_t have, std::int64_t change, bool* held) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Both sides are int32 values in practice; held before adding as well,
    // so that no int64 sum can overflow either.
    const std::int64_t a = have < lo ? lo : have > hi ? hi : have;
    const std::int64_t b = change < lo ? lo : change > hi ? hi : change;
    const std::int64_t sum = a + b;
    // Also true when an input itself was cut to the range, even if the sum then fits.
    const bool outside = sum < lo || sum > hi || a != have || b != change;
    if (held) *held = outside;
    return static_cast<std::int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

std::int32_t addToCount(const keys::Key<std::int32_t>& key, std::int64_t change, engine::Log& log) {
    // An absent count reads as 0, so the first grant creates the entry.
    const std::int32_t have = PlayerPrefs::GetInt(key);
    bool held = false;
    const std::int32_t now = saturatingAdd(have, change, &held);
    if (held)
        log.warning("Saved " + std::string(key.text()) + " " + std::to_string(have) + " + " + std::to_string(change) +
                    " passes the limit of a saved count; held at " + std::to_string(now));
    PlayerPrefs::SetInt(key, now);
    return now;
}

}  // namespace Quillon::counts
