#pragma once
// The desktop's purchase layer. This copy of the game takes no payment: a
// purchase shows the game's own confirmation panel with the product's title
// and price and a plain sentence that nothing is paid; Buy gives the item,
// Cancel leaves it. The panel sits on a canvas of its own above the store,
// kept across scene loads, since a purchase may be asked for from the front
// end or from a level's shortcuts into the store.
//
// What is bought for good (the starter offer, the mighty bundle, no adverts)
// is kept in its own file of the data folder, apart from the saved game, so
// that restore brings it back after the saved game was lost or reset.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "platform/services/Purchases.h"

namespace Quillon::content {

// The file of owned products, in the data folder: {"owned": ["id", ...]}.
inline constexpr const char* kOwnedPurchasesFileName = "purchases.json";
std::string ownedPurchasesFilePath(const std::string& dataFolder);

// The owned products in `path`. A missing file owns nothing. A file that does
// not read as the format above is damaged: `damaged` is set, a warning is
// logged and nothing counts as owned.
struct OwnedPurchases {
    std::vector<std::string> ids;
    bool damaged = false;
};
OwnedPurchases readOwnedPurchases(const std::string& path, engine::Log& log);
// The same for the text of the file at `path`.
OwnedPurchases parseOwnedPurchases(std::string_view text, const std::string& path, engine::Log& log);
// Replaces `path` with `ids` (crash-safe); false, with a warning, on failure.
bool writeOwnedPurchases(const std::string& path, const std::vector<std::string>& ids, engine::Log& log);

namespace purchasePanelNames {
inline constexpr const char* kCanvas = "Canvas For Purchases";
inline constexpr const char* kPanel = "Purchase Confirmation";
inline constexpr const char* kProduct = "Purchase Confirmation Product";
inline constexpr const char* kPrice = "Purchase Confirmation Price";
inline constexpr const char* kNoPayment = "Purchase Confirmation No Payment";
inline constexpr const char* kBuyButton = "Purchase Confirmation Buy Button";
inline constexpr const char* kCancelButton = "Purchase Confirmation Cancel Button";
}  // namespace purchasePanelNames

inline constexpr const char* kNoPaymentText =
    "This copy of the game takes no payment. Pressing Buy gives you the item for free.";
// Above the store canvas (10), below the black fades between scenes (100).
inline constexpr int kPurchaseCanvasOrder = 50;

class LocalPurchases : public services::Purchases, public std::enable_shared_from_this<LocalPurchases> {
public:
    // Owned products are kept in the engine's data folder.
    explicit LocalPurchases(engine::Engine& e) : e_(e) {}

    // Shows the confirmation panel; the answer comes when the player presses
    // Buy or Cancel. A purchase asked for while the panel waits fails at once
    // (on the next frame): one purchase at a time.
    void buy(const services::Product& product, Done done) override;
    // The owned products of the file, on the next frame.
    void restore(Restored done) override;

    // The panel's buttons: Buy (true) or Cancel (false).
    void answer(bool bought);
    bool asking() const { return done_ != nullptr; }

private:
    void showPanel(const services::Product& product);
    void keepOwned(const services::Product& product);
    void deliver(Done done, services::PurchaseResult result);
    std::string filePath() const;

    engine::Engine& e_;
    engine::Ref<engine::SceneObject> panel_;
    engine::Ref<engine::Text> productText_;
    engine::Ref<engine::Text> priceText_;
    std::optional<services::Product> product_;
    Done done_;
};

// The local layer of `e`, for the executables and the build list.
std::shared_ptr<services::Purchases> makeLocalPurchases(engine::Engine& e);

}  // namespace Quillon::content
