#pragma once
// The game's level numbering and the rules that follow from it: which area
// and slot a level lies in, the name a level goes by in the analytics
// events, and when the sticker book opens. The front end, the levels and
// the store all count levels the same way, so they ask here.
//
// Level L (0 to 29) lies in area L / 5 at slot L mod 5; the player sees it
// as "Level L+1".

#include <optional>
#include <string>
#include <string_view>

#include "game/SceneNames.h"

namespace Quillon::levels {

// The area level `level` lies in.
constexpr int areaOf(int level) { return level / names::kLevelsPerArea; }
// Its place (0 to 4) among its area's levels.
constexpr int slotOf(int level) { return level % names::kLevelsPerArea; }
// The level at `slot` of `area`.
constexpr int levelAt(int area, int slot) { return area * names::kLevelsPerArea + slot; }

// The level part of an analytics name: "07" for 7, "12" for 12 (a 0 in
// front of every number up to 9). Progression names and the store's event
// ids both carry it, so it is built only here.
inline std::string analyticsLevelPart(int level) { return (level <= 9 ? "0" : "") + std::to_string(level); }

// The analytics name of a level number: "Level 07" for 7, "Level 12" for
// 12 (the events name levels this way whatever the number).
inline std::string analyticsLevelName(int level) { return "Level " + analyticsLevelPart(level); }

// The number in such a name, for readers of the events: 7 for "Level 07",
// 30 for "Level 30" (the completion of the last level names the one after
// it). Nothing for any other text or a number beyond 30.
inline std::optional<int> levelOfAnalyticsName(std::string_view name) {
    constexpr std::string_view prefix = "Level ";
    if (name.size() < prefix.size() + 2 || name.size() > prefix.size() + 3 || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    int level = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        level = level * 10 + (c - '0');
    }
    if (level > names::kLevelCount || analyticsLevelName(level) != name) return std::nullopt;
    return level;
}

// The sticker book opens once this many levels are done ("levelreached");
// before that its button is greyed out.
inline constexpr int kStickerBookOpensAt = 3;
constexpr bool stickerBookOpen(int levelReached) { return levelReached >= kStickerBookOpensAt; }

}  // namespace Quillon::levels
