#pragma once
// What the store sells for money, as the platform's store knows it: the four
// coin packs and the four packs. The store grants a coin pack or a pack only
// when its purchase completed; everything else in the store is bought with
// coins and needs no purchase.

#include <string>
#include <vector>

#include "platform/services/Purchases.h"

namespace Quillon::products {

// The four coin packs (the store's coin-pack index 0 to 3), consumable.
inline constexpr int kCoinPackCount = 4;
// The four packs by the store's pack index: 0 the starter offer, 1 the great
// bundle, 2 the mighty bundle, 3 no adverts.
inline constexpr int kPackCount = 4;
inline constexpr int kStarterOffer = 0;
inline constexpr int kGreatBundle = 1;
inline constexpr int kMightyBundle = 2;
inline constexpr int kNoAds = 3;

// The product of coin pack `t` or pack `t`; null for an index out of range.
const services::Product* coinPack(int t);
const services::Product* pack(int t);
// A product by its identifier; null when the game sells no such thing.
const services::Product* byId(const std::string& id);
// Every product, coin packs first.
const std::vector<services::Product>& all();

}  // namespace Quillon::products
