#pragma once
// The front-end scene (build index 0): the main menu with its play panel,
// level picture and currency bar, the level select screen, the settings,
// help, privacy and welcome panels, the fade, the area cameras, and the three
// objects that live for the whole run (the store canvas, the advert and the
// notification holders).

#include <string>

#include "content/FrontEndConfig.h"
#include "content/LevelData.h"
#include "engine/core/Engine.h"

namespace Quillon::content {

// Names of the objects the player presses, for scripts and tests.
namespace frontEndNames {
inline constexpr const char* kCanvas = "Front End Canvas";
inline constexpr const char* kPlayButton = "Play Button";
inline constexpr const char* kSettingsButton = "Settings Button";
inline constexpr const char* kHelpButton = "Help Button";
inline constexpr const char* kFreeStuffButton = "Free Stuff Button";
inline constexpr const char* kEnergyStoreButton = "Energy Store Button";
inline constexpr const char* kHintsStoreButton = "Hints Store Button";
inline constexpr const char* kCoinsStoreButton = "Coins Store Button";
inline constexpr const char* kPlayLevelButton = "Play Level Button";
inline constexpr const char* kHomeButton = "Home Button";
inline constexpr const char* kSettingsPanel = "Settings Panel";
inline constexpr const char* kSettingsCloseButton = "Settings Close Button";
inline constexpr const char* kSoundToggle = "Sound Toggle";
inline constexpr const char* kVibrationToggle = "Vibration Toggle";
inline constexpr const char* kNotificationsToggle = "Notifications Toggle";
inline constexpr const char* kPrivacyToggle = "Privacy Reporting Toggle";
inline constexpr const char* kSettingsPrivacyButton = "Settings Privacy Button";
inline constexpr const char* kHelpPanel = "Help Panel";
inline constexpr const char* kHelpDismissButton = "Help Dismiss Button";
inline constexpr const char* kPrivacyPolicy = "Privacy Policy";
inline constexpr const char* kAcceptPrivacyButton = "Accept Privacy Button";
inline constexpr const char* kReadPrivacyButton = "Read Privacy Button";
inline constexpr const char* kPrivacyInfo = "Privacy Info";
inline constexpr const char* kMakerPrivacyButton = "Maker Privacy Button";
inline constexpr const char* kAttributionPrivacyButton = "Attribution Privacy Button";
inline constexpr const char* kAnalyticsPrivacyButton = "Analytics Privacy Button";
inline constexpr const char* kSocialPrivacyButton = "Social Privacy Button";
inline constexpr const char* kPrivacyInfoBackButton = "Privacy Info Back Button";
inline constexpr const char* kPrivacyServicesNote = "Privacy Services Note";
// The game's own privacy policy in full.
inline constexpr const char* kPrivacyPolicyInFull = "Privacy Policy In Full";
inline constexpr const char* kPrivacyPolicyInFullText = "Privacy Policy In Full Text";
inline constexpr const char* kPrivacyPolicyInFullBackButton = "Privacy Policy In Full Back Button";
// The back key's question on the menu.
inline constexpr const char* kQuitQuestion = "Quit Question";
inline constexpr const char* kQuitYesButton = "Quit Question Yes Button";
inline constexpr const char* kQuitNoButton = "Quit Question No Button";
inline constexpr const char* kOutOfEnergyPopup = "Out Of Energy";
inline constexpr const char* kOutOfEnergyFirstTimePopup = "Out Of Energy First Time";
inline constexpr const char* kStarterOfferPopup = "Starter Offer";
inline constexpr const char* kStarterOfferBuyButton = "Starter Offer Buy Button";
inline constexpr const char* kBuyThreeEnergyButton = "Buy Three Energy Button";
inline constexpr const char* kOutOfEnergyStoreButton = "Out Of Energy Store Button";
inline constexpr const char* kOutOfCoinsGenericPopup = "Out Of Coins Three Energy";
// A purchase for money that did not complete says so here.
inline constexpr const char* kPurchaseMessage = "Purchase Message";
inline constexpr const char* kNoAdvertPopup = "No Advert";
inline constexpr const char* kStoreWide = "Store Wide";
inline constexpr const char* kStoreSquare = "Store Square";
inline constexpr const char* kStoreCloseButton = "Store Close Button";
inline constexpr const char* kFade = "Fade";
// The level select.
inline constexpr const char* kLevelSelectScreen = "Level Select Screen";
inline constexpr const char* kLevelSelectTitle = "Level Select Title";
inline constexpr const char* kNoReplayTutorialMessage = "No Replay First Levels";
inline constexpr const char* kNoReplayAllFoundMessage = "No Replay All Found";
inline constexpr const char* kLevelSelectStickerBook = "Level Select Sticker Book";
inline constexpr const char* kResultsPanel = "Results Panel";
inline constexpr const char* kAreaLockedMessage = "Area Locked";
inline constexpr const char* kComingSoonMessage = "Coming Soon";
// The toggle of area `area` (0 to 5): "Area Toggle Pirates".
inline std::string areaToggleName(int area) { return std::string("Area Toggle ") + areaName(area); }
// The lock over a closed area's toggle: "Area Toggle Pirates Lock".
inline std::string areaLockName(int area) { return areaToggleName(area) + " Lock"; }
// Slot `slot` (0 to 4) of the level select and its parts: "Level Slot 3",
// "Level Slot 3 Play Button", "Level Slot 3 Lock" ...
inline std::string slotName(int slot) { return "Level Slot " + std::to_string(slot + 1); }
inline std::string slotPart(int slot, const char* part) { return slotName(slot) + " " + part; }
// The welcome screen of area `area`.
inline std::string welcomeName(int area) { return std::string("Welcome ") + areaName(area); }
}  // namespace frontEndNames

void buildFrontEndScene(engine::Engine& e, const FrontEndConfig& config);

}  // namespace Quillon::content
