/*
 * Stands in for a shop: asks the player in a panel, takes no payment and keeps lasting purchases
 * in a JSON file. buy() records the product and its callback and shows the panel; the buttons lead
 * to answer(), which clears that state, writes the file if needed and passes the result on. One
 * purchase can wait at a time. Callbacks are posted to the main thread queue rather than called
 * directly. The file is read afresh whenever it is needed, with no copy in memory.
 */
#include "content/PurchasePanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "content/UiBuild.h"
#include "engine/core/Log.h"
#include "platform/storage/Files.h"

namespace Quillon::content {

using namespace engine;
using services::Product;
using services::PurchaseResult;
namespace n = purchasePanelNames;

namespace {

// Far more than the few products the game sells for good.
constexpr std::size_t kOwnedFileLimit = 64 * 1024;

// Damage is all or nothing: the list comes back empty with the flag set, which tells keepOwned to
// put the old file aside.
OwnedPurchases damaged(const std::string& path, const std::string& why, Log& log) {
    log.warning("Purchases: " + path + " is damaged (" + why + "); nothing counts as owned");
    return {{}, true};
}

}  // namespace

std::string ownedPurchasesFilePath(const std::string& dataFolder) {
    return dataFolder + "/" + kOwnedPurchasesFileName;
}

OwnedPurchases readOwnedPurchases(const std::string& path, Log& log) {
    // No file is the normal state before a first purchase, so it gives an empty list without the
    // damaged flag.
    if (!storage::exists(path)) return {};
    std::string text;
    if (const storage::Result r = storage::readFile(path, text, kOwnedFileLimit); !r) return damaged(path, r.message, log);
    return parseOwnedPurchases(text, path, log);
}

OwnedPurchases parseOwnedPurchases(std::string_view text, const std::string& path, Log& log) {
    // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return damaged(path, "not JSON", log);
    if (!j.is_object() || !j.contains("owned") || !j.at("owned").is_array())
        return damaged(path, "no \"owned\" list", log);
    OwnedPurchases owned;
    for (const nlohmann::json& id : j.at("owned")) {
        // One bad entry rejects the whole list, even the products already read. Repeats are merely
        // dropped, so "a", "a", "b" gives a and b.
        if (!id.is_string() || id.get<std::string>().empty()) return damaged(path, "an entry is not a product", log);
        const std::string s = id.get<std::string>();
        if (std::find(owned.ids.begin(), owned.ids.end(), s) == owned.ids.end()) owned.ids.push_back(s);
    }
    return owned;
}

bool writeOwnedPurchases(const std::string& path, const std::vector<std::string>& ids, Log& log) {
    // The nested braces make an object with the one key "owned", the shape parseOwnedPurchases
    // asks for.
    const nlohmann::json j = {{"owned", ids}};
    if (const storage::Result r = storage::writeFileAtomic(path, j.dump(2) + "\n"); !r) {
        log.warning("Purchases: could not keep what is owned in " + path + ": " + r.message);
        return false;
    }
    return true;
}

// ---- The local layer -----------------------------------------------------------

std::string LocalPurchases::filePath() const {
    return ownedPurchasesFilePath(e_.application().persistentDataPath());
}

void LocalPurchases::deliver(Done done, PurchaseResult result) {
    if (!done) return;
    e_.mainThreadQueue().post([done = std::move(done), result] { done(result); });
}

void LocalPurchases::buy(const Product& product, Done done) {
    // The second request fails; the first keeps its panel and its callback.
    if (asking()) {
        e_.log().warning("Purchases: " + product.id + " asked for while " + product_->id +
                         " waits for an answer; it fails");
        deliver(std::move(done), PurchaseResult::Failed);
        return;
    }
    e_.log().log("Purchases: asking to buy " + product.id + " (" + product.displayPrice + "), no payment taken");
    product_ = product;
    done_ = std::move(done);
    showPanel(product);
}

void LocalPurchases::restore(Restored done) {
    std::vector<std::string> ids = readOwnedPurchases(filePath(), e_.log()).ids;
    e_.mainThreadQueue().post([done = std::move(done), ids = std::move(ids)] { done(ids); });
}

void LocalPurchases::answer(bool bought) {
    if (!asking()) {
        e_.log().warning("Purchases: an answer came with no purchase waiting; ignored");
        return;
    }
    if (SceneObject* p = panel_.get()) p->setActive(false);
    // Product and callback are taken out of the members before the result goes out, so the next
    // buy() finds no purchase waiting. The product is copied because reset() destroys it, and
    // done_ is set to null because a moved-from function may still hold something.
    const Product product = *product_;
    Done done = std::move(done_);
    done_ = nullptr;
    product_.reset();
    if (bought) {
        // Other kinds are not written to the file, so restore() does not bring them back.
        if (product.kind == services::ProductKind::NonConsumable) keepOwned(product);
        e_.log().log("Purchases: " + product.id + " bought");
    } else {
        e_.log().log("Purchases: " + product.id + " cancelled by the player");
    }
    deliver(std::move(done), bought ? PurchaseResult::Completed : PurchaseResult::Cancelled);
}

void LocalPurchases::keepOwned(const Product& product) {
    const std::string path = filePath();
    OwnedPurchases owned = readOwnedPurchases(path, e_.log());
    // The damaged file stays beside the new one for whoever looks into it.
    if (owned.damaged) {
        // Has to come before the write below, which would take the old file's place. The new file
        // then starts with this product alone, as the damaged one gave no ids.
        if (const storage::Result r = storage::renameFile(path, path + ".damaged"); r)
            e_.log().warning("Purchases: the damaged " + path + " is kept as " + path + ".damaged");
    }
    if (std::find(owned.ids.begin(), owned.ids.end(), product.id) == owned.ids.end()) owned.ids.push_back(product.id);
    writeOwnedPurchases(path, owned.ids, e_.log());
}

void LocalPurchases::showPanel(const Product& product) {
    // Built on the first purchase and reused after that; the canvas outlives scene loads, so only
    // the two texts change.
    if (!panel_) {
        SceneObject& canvas = makeCanvas(e_, n::kCanvas, kPurchaseCanvasOrder);
        canvas.dontDestroyOnLoad();
        // Narrow enough for a window shaped like a phone held upright.
        SceneObject& card = popup(e_, n::kPanel, canvas, {1000.0f, 760.0f});
        heading(e_, std::string(n::kPanel) + " Title", card, "Confirm your purchase", {0.5f, 1.0f}, {0.0f, -80.0f},
                {900.0f, 90.0f});
        productText_ = heading(e_, n::kProduct, card, "", {0.5f, 1.0f}, {0.0f, -190.0f}, {900.0f, 80.0f}, kHeadingSize);
        Text& price = label(e_, n::kPrice, card, "", kHeadingSize, {0.5f, 1.0f}, {0.0f, -280.0f}, {900.0f, 80.0f});
        price.setBold(true);
        priceText_ = price;
        body(e_, n::kNoPayment, card, kNoPaymentText, {0.5f, 0.5f}, {0.0f, -70.0f}, {900.0f, 160.0f});
        // The buttons sit on a canvas that may outlive this object, so they hold it weakly. That
        // needs a shared_ptr as owner, which makeLocalPurchases provides.
        std::weak_ptr<LocalPurchases> self = weak_from_this();
        auto answerWith = [self](bool bought) {
            return [self, bought] {
                if (auto p = self.lock()) p->answer(bought);
            };
        };
        secondaryButton(e_, n::kCancelButton, card, "Cancel", {0.5f, 0.0f}, {-210.0f, 100.0f}, {340.0f, 130.0f},
                        answerWith(false));
        button(e_, n::kBuyButton, card, "Buy", {0.5f, 0.0f}, {210.0f, 100.0f}, {340.0f, 130.0f}, palette::accept,
               answerWith(true));
        // The card's parent is what gets shown and hidden, taking the card along with it.
        panel_ = card.transform().parent()->sceneObject();
    }
    if (Text* t = productText_.get()) t->setText(product.title);
    if (Text* t = priceText_.get()) t->setText(product.displayPrice);
    panel_->setActive(true);
}

std::shared_ptr<services::Purchases> makeLocalPurchases(Engine& e) { return std::make_shared<LocalPurchases>(e); }

}  // namespace Quillon::content
