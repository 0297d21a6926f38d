#include "game/Energy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::energy {

namespace {

// A part of a countdown with at least `digits` digits after its sign.
std::string part(std::int64_t value, int digits) {
    const std::int64_t magnitude = value < 0 ? -value : value;
    return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
}

std::string minutesAndSeconds(std::int64_t seconds) { return part(seconds / 60, 2) + ":" + part(seconds % 60, 2); }

}  // namespace

Regeneration regenerateEnergy(std::int64_t now, const RegenerationRules& rules) {
    std::int64_t gametime = PlayerPrefs::GetLong(keys::gametime);
    Regeneration out;
    out.energy = PlayerPrefs::GetInt(keys::energy);
    if (gametime == 0) {
        // The first known time ever: counting starts now.
        PlayerPrefs::SetLong(keys::gametime, now);
        if (rules.startsStarterOffer) PlayerPrefs::SetLong(keys::starter, now + kStarterOfferSeconds);
        PlayerPrefs::saveGameOnDevice();
        gametime = PlayerPrefs::GetLong(keys::gametime);
    } else if (gametime < 0 || gametime > now) {
        // No point can have fallen due after now: the saved time is damaged,
        // or came from a clock that was ahead (a wrong time server, the
        // machine's clock while offline). Counting starts again from now
        // rather than waiting for that time to come round; the starter
        // offer's deadline stays as it is.
        const std::string line = "Energy: saved \"gametime\" " + std::to_string(gametime) + " is after now (" +
                                 std::to_string(now) + "); counting from now";
        if (rules.log) rules.log->warning(line);
        PlayerPrefs::SetLong(keys::gametime, now);
        PlayerPrefs::saveGameOnDevice();
        gametime = now;
    }

    std::int64_t t = gametime;
    std::int64_t r = t + kSecondsPerPoint - now;
    if (r < 0) {
        // Every 1200 seconds past the due point is one more point due; each
        // is granted while the energy is 9 or less.
        const std::int64_t due = (-r + kSecondsPerPoint - 1) / kSecondsPerPoint;
        t += due * kSecondsPerPoint;
        r += due * kSecondsPerPoint;
        const std::int64_t room = out.energy < kFull ? kFull - out.energy : 0;
        out.added = static_cast<std::int32_t>(std::min(due, room));
        for (std::int32_t i = 0; i < out.added; ++i) {
            ++out.energy;
            PlayerPrefs::SetInt(keys::energy, out.energy);
            if (rules.log) rules.log->log("energy added");
        }
        if (out.added > 0) {
            PlayerPrefs::SetLong(keys::gametime, t);
            PlayerPrefs::saveGameOnDevice();
        }
    }
    out.remaining = r;
    return out;
}

bool regenerateOnPlayTime(float& eTime, float frameTime) {
    // A saved count that is no number of seconds (damaged, or not a number
    // at all, which no comparison would stop) starts again from 0.
    if (!std::isfinite(eTime) || eTime < 0.0f) eTime = 0.0f;
    eTime += frameTime;
    if (eTime < static_cast<float>(kSecondsPerPoint)) return false;
    PlayerPrefs::SetInt(keys::energy, std::min(PlayerPrefs::GetInt(keys::energy) + 1, kFull));
    PlayerPrefs::saveGameOnDevice();
    eTime = 0.0f;
    return true;
}

std::int64_t secondsUntil(std::int64_t deadline, std::int64_t now) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(deadline, now, &out))
        return deadline < now ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return out;
}

bool energyIsFree(std::int64_t now) { return now < PlayerPrefs::GetLong(keys::infiniteenergy); }

std::string energyCounterText(std::int64_t now) {
    return energyIsFree(now) ? std::string("FREE") : std::to_string(PlayerPrefs::GetInt(keys::energy));
}

std::string energyCountdownText(std::int64_t now, std::int32_t energy, std::int64_t remaining) {
    const std::int64_t infinite = PlayerPrefs::GetLong(keys::infiniteenergy);
    if (now < infinite) return minutesAndSeconds(secondsUntil(infinite, now));
    if (energy >= kFull) return {};
    return minutesAndSeconds(remaining);
}

std::string starterCountdownText(std::int64_t remaining) {
    return part(remaining / 3600, 2) + ":" + part(remaining % 3600 / 60, 2) + ":" + part(remaining % 60, 2);
}

}  // namespace Quillon::energy
