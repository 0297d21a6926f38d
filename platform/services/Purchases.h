#pragma once
// The platform's store for things sold for money: coin packs and bundles.
// The game never grants what the player pays for on a bare press; it asks
// this layer to buy the product and grants only when the purchase
// completed. Non-consumables (bought once, kept for good) can be restored,
// so a lost or reset saved game gets them back.

#include <functional>
#include <string>
#include <vector>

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
    // Buys `product`; `done` runs once, later, on the main thread.
    virtual void buy(const Product& product, Done done) = 0;
    // The identifiers of the non-consumables the player owns; `done` runs
    // once, later, on the main thread.
    virtual void restore(Restored done) = 0;
};

}  // namespace services
