#pragma once
// The platform's store for things sold for money: coin packs and bundles.
// The game never grants what the player pays for on a bare press; it asks
// this layer to buy the product and grants only when the purchase
// completed. Non-consumables (bought once, kept for good) can be restored,
// so a lost or reset saved game gets them back.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace services {

enum class ProductKind {
    Consumable,     // can be bought again and again (coin packs, the great bundle)
    NonConsumable,  // bought once and owned for good (starter offer, mighty bundle, no adverts)
};

struct Product {
    std::string id;            // the store's identifier, such as "coins.pack1"
    std::string title;         // what the confirmation shows, such as "A bag of coins"
    std::string displayPrice;  // the price as the player's store shows it, such as "$1.99"
    ProductKind kind = ProductKind::Consumable;
};

enum class PurchaseResult {
    Completed,  // paid for: the game grants it now
    Cancelled,  // the player said no
    Failed,     // the store could not take the purchase
    Pending,    // waiting for someone (a parent's approval); nothing is granted yet
};

// "completed", "cancelled", "failed", "pending".
const char* purchaseResultName(PurchaseResult result);

class Purchases {
public:
    using Done = std::function<void(PurchaseResult)>;
    using Restored = std::function<void(const std::vector<std::string>& ownedIds)>;

    virtual ~Purchases() = default;
    // Buys `product`; `done` runs later, on the main thread, with the answer.
    // After Pending it runs once more, with the final answer, when the store
    // settles the purchase (it may never do so in this run).
    virtual void buy(const Product& product, Done done) = 0;
    // The identifiers of the non-consumables the player owns; `done` runs
    // once, later, on the main thread.
    virtual void restore(Restored done) = 0;
};

// For tests: each purchase answers as the test scripted it, and every answer
// comes through the engine's main-thread queue, so it arrives at the start of
// a later frame, as a real store's does. A completed non-consumable joins
// the owned list that restore answers with.
class ScriptedPurchases : public Purchases {
public:
    explicit ScriptedPurchases(engine::MainThreadQueue& queue) : queue_(&queue) {}
    // The queue of a new engine (the game started again).
    void attach(engine::MainThreadQueue& queue) { queue_ = &queue; }

    void buy(const Product& product, Done done) override;
    void restore(Restored done) override;

    // Settles the oldest pending purchase with `result` (its answer arrives
    // on the next frame); false when none is pending.
    bool settlePending(PurchaseResult result);
    std::size_t pendingCount() const { return pending_.size(); }

    // The answers of the next purchases, first first; when they run out,
    // every purchase gets `answer`.
    std::deque<PurchaseResult> script;
    PurchaseResult answer = PurchaseResult::Completed;
    // The identifiers of the products asked for, in order.
    std::vector<std::string> asked;
    // What restore answers with.
    std::vector<std::string> owned;
    int restores = 0;

private:
    void settle(const Product& product, const Done& done, PurchaseResult result);

    engine::MainThreadQueue* queue_;
    std::deque<std::pair<Product, Done>> pending_;
};

}  // namespace services
