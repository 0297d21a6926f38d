#pragma once
// The magnifying glasses by number: glass 0 is everyone's from the start;
// glasses 1 to 6 are the areas' glasses (City to Town), each awarded by its
// area's sticker sets, and glasses 1 to 5 can also be bought in the store.
// "magglass" holds the number of the glass in use.
//
// Header only, constants only.

namespace Quillon::glasses {

// Every glass number the game knows: 0 to 6.
inline constexpr int kGlassCount = 7;
// The store handles glasses 0 to 5; the Town glass is the sticker book's only.
inline constexpr int kStoreGlassCount = 6;
// The glass that area `area` (0 to 5) awards.
constexpr int areaGlass(int area) { return area + 1; }
constexpr bool isGlass(int n) { return n >= 0 && n < kGlassCount; }

}  // namespace Quillon::glasses
