#pragma once
// Names that the scenes and the code must agree on: tags, fixed object names,
// scene names and build indices. Scene builders and behaviours use these
// constants; nothing retypes them as literals.
//
// Header only, constants only: every game folder and the scene builders may
// include it without linking the front end.

#include <array>
#include <string>

namespace Quillon::names {

// ---- Tags ----
// The store canvas, which lives for the whole run.
inline constexpr const char* kStoreTag = "store";
// The advert controller's holder, which lives for the whole run.
inline constexpr const char* kAdsTag = "ads";
// The notification scheduler's holder, which lives for the whole run.
inline constexpr const char* kNotificationsTag = "notifications";
// The front-end controller's object.
inline constexpr const char* kFrontEndControlTag = "frontendcontrol";
// The level controller's object in a level scene.
inline constexpr const char* kLevelControlTag = "control";
// The dog on the level-complete popup (its collider catches the pointer).
inline constexpr const char* kPopupDogTag = "dog";
// A level's sticker objects, tagged when the level starts.
inline constexpr const char* kStickerTag = "sticker";
// The level's people and vehicles, who cheer when the level is cleared.
inline constexpr const char* kCharactersTag = "characters";

// ---- Fixed object names ----
inline constexpr const char* kFrontEndControlName = "Front End Control";
inline constexpr const char* kStoreCanvasName = "Canvas For Store";
inline constexpr const char* kLevelControlName = "Control";
inline constexpr const char* kHudName = "HUD";
inline constexpr const char* kTutorialControlName = "Tutorial Control";
// Child of the front end's canvas that the store looks up.
inline constexpr const char* kPurchaseSuccessfulName = "PurchaseSuccessful";
// Child of the store canvas: the popup the advert controller shows when no
// rewarded advert is ready.
inline constexpr const char* kNoAdsAvailableName = "No Ads Available";

// ---- Scenes ----
inline constexpr int kLevelCount = 30;
inline constexpr int kAreaCount = 6;
inline constexpr int kLevelsPerArea = 5;
inline constexpr const char* kFrontEndSceneName = "FrontEnd";
inline constexpr int kFrontEndBuildIndex = 0;
// The end scene is loaded by its name.
inline constexpr const char* kEndSceneName = "AllDogsFound";
// Level `level` (0 to 29) has build index level + 1.
constexpr int levelBuildIndex(int level) { return level + 1; }
// Name of level `level`'s scene in the build list ("Level 1" for level 0, as
// the player counts).
inline std::string levelSceneName(int level) { return "Level " + std::to_string(level + 1); }
// The end scene's place in the build list, after the last level.
inline constexpr int kEndSceneBuildIndex = levelBuildIndex(kLevelCount);

// ---- Areas ----
// The six areas of five levels each, by the names the level select, the
// level intro and the pause panel show. A level's area name is what
// "levelname" saves: one word, as saved texts end at their first blank.
inline constexpr std::array<const char*, kAreaCount> kAreaNames = {"City", "Samurai", "Pirates",
                                                                   "Western", "Farm", "Town"};
// The name of area `area` (0 to 5); "?" outside.
constexpr const char* areaName(int area) {
    return area >= 0 && area < kAreaCount ? kAreaNames[static_cast<std::size_t>(area)] : "?";
}

}  // namespace Quillon::names
