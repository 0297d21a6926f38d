/*
 * Keeps the products sold for money in one table whose row order gives each index its meaning, and
 * hands out pointers into it, so that equal pointers mean the same product.
 */
#include "economy/Products.h"

namespace Quillon::products {

using services::Product;
using services::ProductKind;

const std::vector<Product>& all() {
    // Built on the first call and never changed after, so pointers to its rows stay good while the
    // game runs. Rows must stay in index order, coin packs first.
    static const std::vector<Product> catalogue = {
        {"zarbo.coins.handful", "A handful of coins", "$0.99", ProductKind::Consumable},
        {"zarbo.coins.bag", "A bag of coins", "$2.99", ProductKind::Consumable},
        {"zarbo.coins.chest", "A chest of coins", "$4.99", ProductKind::Consumable},
        {"zarbo.coins.vault", "A vault of coins", "$9.99", ProductKind::Consumable},
        {"zarbo.pack.starter", "Starter offer", "$1.99", ProductKind::NonConsumable},
        {"zarbo.pack.great", "Great bundle", "$4.99", ProductKind::Consumable},
        {"zarbo.pack.mighty", "Mighty bundle", "$9.99", ProductKind::NonConsumable},
        {"zarbo.pack.noads", "No adverts", "$2.99", ProductKind::NonConsumable},
    };
    return catalogue;
}

const Product* coinPack(int t) {
    if (t < 0 || t >= kCoinPackCount) return nullptr;
    return &all()[static_cast<std::size_t>(t)];
}

const Product* pack(int t) {
    if (t < 0 || t >= kPackCount) return nullptr;
    // The packs follow the coin packs: pack 2 is row 4 + 2 = 6, the mighty bundle.
    return &all()[static_cast<std::size_t>(kCoinPackCount + t)];
}

const Product* byId(const std::string& id) {
    for (const Product& p : all())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace Quillon::products
