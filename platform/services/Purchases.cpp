/*
 * Plays the store for tests: buy picks an answer, settle records ownership and posts the answer to
 * the main-thread queue, and settlePending later sends a waiting purchase through settle again.
 */
#include "platform/services/Purchases.h"

#include <algorithm>

#include "engine/core/MainThreadQueue.h"

namespace services {

const char* purchaseResultName(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Completed: return "completed";
        case PurchaseResult::Cancelled: return "cancelled";
        case PurchaseResult::Failed: return "failed";
        case PurchaseResult::Pending: return "pending";
    }
    return "unknown";
}

void ScriptedPurchases::buy(const Product& product, Done done) {
    asked.push_back(product.id);
    PurchaseResult result = answer;
    if (!script.empty()) {
        result = script.front();
        script.pop_front();
    }
    // Kept before the Pending answer is posted, so the same callback can be called a second time
    // with the final one.
    if (result == PurchaseResult::Pending) pending_.emplace_back(product, done);
    settle(product, done, result);
}

void ScriptedPurchases::restore(Restored done) {
    ++restores;
    // `owned` is copied now, so purchases completed before the callback runs do not change its
    // answer.
    queue_->post([done = std::move(done), ids = owned] { done(ids); });
}

bool ScriptedPurchases::settlePending(PurchaseResult result) {
    if (pending_.empty()) return false;
    auto [product, done] = std::move(pending_.front());
    pending_.pop_front();
    settle(product, done, result);
    return true;
}

void ScriptedPurchases::settle(const Product& product, const Done& done, PurchaseResult result) {
    // Buying an owned product again adds no second entry.
    if (result == PurchaseResult::Completed && product.kind == ProductKind::NonConsumable &&
        std::find(owned.begin(), owned.end(), product.id) == owned.end())
        owned.push_back(product.id);
    queue_->post([done, result] { done(result); });
}

}  // namespace services
