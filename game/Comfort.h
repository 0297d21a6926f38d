#pragma once
// The player's comfort and quality options, the same from every panel that
// offers them: text size, reduced motion, the high-contrast interface and the
// 3D view's quality. They are kept with the game's settings in the save, and
// handed to the back end through the engine's display options.

#include <cstdint>

#include "engine/core/Engine.h"

namespace Quillon::comfort {

// The text sizes the settings offer, in percent, smallest first.
inline constexpr std::int32_t kTextSizes[] = {100, 125, 150};

enum class Quality : std::int32_t { Automatic = 0, High = 1, Medium = 2, Low = 3 };

struct Options {
    std::int32_t textSize = 100;
    bool reducedMotion = false;
    bool highContrast = false;
    Quality quality = Quality::Automatic;
};

// What the save holds; unknown values read as the defaults.
Options saved();
// Pushes `options` into the engine's display options.
void apply(engine::Engine& e, const Options& options);
// Writes `options` into the save, applies them and saves the game, so that
// a choice is kept even when the player quits before anything else is saved.
void choose(engine::Engine& e, const Options& options);

// The next text size after `percent`, back to the smallest after the largest.
std::int32_t nextTextSize(std::int32_t percent);

// Reduced motion: a flight or a tween of `seconds` takes this long instead,
// and nothing shakes or bounces.
bool reducedMotion();
float motionSeconds(float seconds);

}  // namespace Quillon::comfort
