/*
 * Turns a vibration pattern into a fixed English name and writes it to the log.
 */
#include "platform/services/Haptics.h"

#include "engine/core/Log.h"

namespace services {

const char* hapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success: return "success";
        case HapticPattern::Failure: return "failure";
        case HapticPattern::HeavyImpact: return "heavy impact";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

void LoggedHaptics::play(HapticPattern pattern) { log_.log(std::string("vibrate: ") + hapticPatternName(pattern)); }

}  // namespace services
