#pragma once
// Energy: starting a level costs 1 or 3 points, and energy comes back by
// itself. Three controllers regenerate it, and each calls the rules here:
//
// - the front end and the store, against network time: one point falls due
//   every 1200 seconds after "gametime", granted while the energy is 9 or
//   less; "gametime" moves on only when a point is granted, so points that
//   fell due while the energy was full are granted as soon as energy is spent,
//   up to 10;
// - the level, against play time: every 1200 seconds of play the energy goes
//   up by one, but to at most 10.
//
// Also here: the counter and countdown texts that the front end, the store,
// the level select and the currency bar show.

#include <cstdint>
#include <string>

namespace engine {
class Log;
}

namespace Quillon::energy {

// Seconds of network time (or of play, in a level) per energy point.
inline constexpr std::int64_t kSecondsPerPoint = 1200;
// Regeneration fills the energy up to this; rewards may go above it.
inline constexpr std::int32_t kFull = 10;
// How long the starter offer runs after the first energy update ever.
inline constexpr std::int64_t kStarterOfferSeconds = 86400;

// What the network-time regeneration of one frame left.
struct Regeneration {
    std::int32_t energy = 0;
    // Seconds until the next point falls due (0 to 1200 in steady play).
    std::int64_t remaining = 0;
    // Points granted in this frame.
    std::int32_t added = 0;
};

struct RegenerationRules {
    // The front end starts the starter offer's clock ("starter" = now +
    // 86400) when it first knows network time; the store does not.
    bool startsStarterOffer = false;
    // The front end logs "energy added" for each point; the store logs nothing.
    engine::Log* log = nullptr;
};

// One frame of network-time regeneration against the saved state, with `now`
// a known network time (seconds since 1900). When "gametime" is 0 counting
// starts from now, without granting anything; so it does, with a warning,
// when "gametime" is negative or later than now. Saves when it changed a key.
Regeneration regenerateEnergy(std::int64_t now, const RegenerationRules& rules);

// In-level regeneration (the level controller calls it each frame of play):
// adds the frame time to `eTime`; once it reaches 1200 seconds, "energy"
// becomes energy + 1 but at most 10, the store is saved and `eTime` starts
// again at 0. True when that happened.
bool regenerateOnPlayTime(float& eTime, float frameTime);

// `deadline` − `now`, held at the int64 limits instead of overflowing (saved
// deadlines are range-checked where they meet the clock).
std::int64_t secondsUntil(std::int64_t deadline, std::int64_t now);

// Energy is free while network time is below "infiniteenergy".
bool energyIsFree(std::int64_t now);

// The energy counter: "FREE" while energy is free, else the energy.
std::string energyCounterText(std::int64_t now);

// The energy countdown: while energy is free, the free time left as minutes
// (at least two digits) and seconds; otherwise empty at 10 or more energy,
// else `remaining` as minutes and seconds ("19:59").
std::string energyCountdownText(std::int64_t now, std::int32_t energy, std::int64_t remaining);

// The starter offer's countdown, hours (at least two digits), minutes and
// seconds, each taken from the signed remaining time ("25:01:01"; a time that
// has run out shows its parts with a minus sign).
std::string starterCountdownText(std::int64_t remaining);

}  // namespace Quillon::energy
