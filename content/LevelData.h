#pragma once
// The game's level table: for each of the thirty levels the number of dogs
// hidden in it, and the areas' names (those live with the names the code
// shares, game/SceneNames.h, since the saved "levelname" is one of them).
// The scene builders read it (the level select's slots, the area toggles,
// the welcome screens, the area cameras); a level's scene reads its own dog
// count from here too.

#include <array>

#include "game/SceneNames.h"

namespace Quillon::content {

// Dogs hidden in each level, at most six; the officer's first lessons hide
// fewer.
inline constexpr std::array<int, names::kLevelCount> kDogsPerLevel = {
    3, 4, 4, 5, 5,  // City
    4, 5, 5, 6, 6,  // Samurai
    5, 5, 6, 6, 6,  // Pirates
    5, 6, 6, 6, 6,  // Western
    5, 6, 6, 6, 6,  // Farm
    6, 6, 6, 6, 6,  // Town
};

inline constexpr int kMaxDogsPerLevel = 6;

// The name of area `area` (0 to 5); "?" outside.
using names::areaName;

// The dogs of level `level` (0 to 29); 0 outside.
constexpr int dogsInLevel(int level) {
    return level >= 0 && level < names::kLevelCount ? kDogsPerLevel[static_cast<std::size_t>(level)] : 0;
}

}  // namespace Quillon::content
