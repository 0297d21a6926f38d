/*
 * Turns the store's list of owned products into saved flags: restoreOwned asks, applyOwned takes
 * the answer, and ownedFlags maps each identifier to its flags. Flags are set here and never
 * cleared, so applying the same list twice changes nothing the second time.
 */
#include "economy/PurchaseRestore.h"

#include "economy/Products.h"
#include "engine/core/Log.h"
#include "platform/services/Purchases.h"
#include "state/PlayerPrefs.h"

namespace Quillon::purchaseRestore {

std::vector<const keys::Key<bool>*> ownedFlags(const std::string& productId) {
    const services::Product* p = products::byId(productId);
    if (!p) return {};
    // Comparing addresses works because byId and pack point into the same catalogue.
    if (p == products::pack(products::kNoAds)) return {&keys::noads};
    if (p == products::pack(products::kMightyBundle)) return {&keys::mightyofferbought, &keys::noads};
    if (p == products::pack(products::kStarterOffer)) return {&keys::starterofferbought};
    return {};
}

int applyOwned(const std::vector<std::string>& ownedIds, engine::Log& log) {
    if (ownedIds.empty()) {
        log.log("Purchases: nothing owned to restore");
        return 0;
    }
    int set = 0;
    for (const std::string& id : ownedIds) {
        const auto flags = ownedFlags(id);
        if (flags.empty()) {
            log.warning("Purchases: the store says \"" + id + "\" is owned, which the game does not sell for good; ignored");
            continue;
        }
        std::string restored;
        for (const keys::Key<bool>* flag : flags) {
            // A flag that two products share counts once: the mighty bundle and no adverts, both
            // owned on an empty save, set 2 flags, not 3.
            if (PlayerPrefs::GetBool(*flag)) continue;
            PlayerPrefs::SetBool(*flag, true);
            restored += (restored.empty() ? "" : ", ") + flag->str();
            ++set;
        }
        log.log("Purchases: restored " + products::byId(id)->title + " (" + id + ")" +
                (restored.empty() ? ", already in the saved game" : ": " + restored + " set again"));
    }
    if (set > 0) PlayerPrefs::saveGameOnDevice();
    return set;
}

void restoreOwned(services::Purchases& layer, engine::Log& log) {
    // The answer comes after this call has returned, so the log must live until then.
    engine::Log* to = &log;
    layer.restore([to](const std::vector<std::string>& ownedIds) { applyOwned(ownedIds, *to); });
}

}  // namespace Quillon::purchaseRestore
