#pragma once
// The sticker book of the front end: a page per area behind its tab, three
// sets of four stickers on each page (the outline of each sticker not yet
// found, the sticker once it is), each set's count, claim button and
// complete badge, the set-reward popup, and the front end's glass-reward
// popup with its button that puts the glass in use. The level select's
// sticker-book button opens it on the area the level select shows.

#include <string>

#include "content/FrontEndConfig.h"
#include "engine/core/Engine.h"

namespace Quillon {
class FrontEndControl;
class StickersControl;
}  // namespace Quillon

namespace Quillon::content {

// Names of the book's pieces, for scripts and tests. A set's pieces carry
// the names StickersControl::setFieldName gives ("collected_claim_Samurai_2").
namespace stickerBookNames {
inline constexpr const char* kStickerBook = "Sticker Book";
inline constexpr const char* kCloseButton = "Sticker Book Close Button";
inline constexpr const char* kSetRewardPopup = "Set Reward Popup";
inline constexpr const char* kSetRewardText = "Set Reward Text";
inline constexpr const char* kGlassRewardPopup = "Glass Reward Popup";
inline constexpr const char* kGlassRewardName = "Glass Reward Name";
inline constexpr const char* kGlassUseButton = "Glass Reward Use Button";
inline constexpr const char* kGlassLaterButton = "Glass Reward Later Button";
// The tab and the page of area `area`: "Sticker Tab Farm", "Sticker Page Farm".
std::string tabName(int area);
std::string pageName(int area);
// Sticker `j` (0 to 3) of a set's array: "stickers_main_City_1 3".
std::string stickerSlotName(const std::string& arrayName, int j);
}  // namespace stickerBookNames

// Builds the book on the front end's canvas, hidden, with its popups, gives
// the front end the reward and glass pictures, and makes the level select's
// sticker-book button open it.
StickersControl& buildStickerBook(engine::Engine& e, engine::SceneObject& canvas, FrontEndControl& fec,
                                  const FrontEndConfig& config);

}  // namespace Quillon::content
