#pragma once
// The design events the game reports, by id, and the ids that carry a level
// ("BuyEnergy:Level 07"). The senders and the report on the analytics file
// use these names; nothing retypes them.

#include <string>

#include "game/Levels.h"

namespace Quillon::analytics {

// The magnifying glass prepared: at a level's start and each time it opens.
inline constexpr const char* kUseMagGlass = "Use Mag Glass";
// The officer's lesson entered a new phase.
inline constexpr const char* kTutorialReached = "Tutorial_Reached";
// The store's purchases for coins; each id goes out with the level part of
// "levelnumber" (levelEventId).
inline constexpr const char* kBuyEnergy = "BuyEnergy";
inline constexpr const char* kBuy3Energy = "Buy3Energy";
inline constexpr const char* kBuyHints = "BuyHints";
inline constexpr const char* kBuyCoins = "BuyCoins";

// `prefix` + ":" + the level's analytics name: levelEventId(kBuyEnergy, 7) is
// "BuyEnergy:Level 07", levelEventId(kBuyHints, 12) "BuyHints:Level 12".
inline std::string levelEventId(const char* prefix, int level) {
    return std::string(prefix) + ":" + levels::analyticsLevelName(level);
}

}  // namespace Quillon::analytics
