#pragma once
// The look of each magnifying glass (0 to 6): a rim colour and a pattern on
// the rim. The same design is the glass's picture in the store and in the
// sticker book's glass-reward popup, and the rim of the glass in a level.

#include <string>

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"
#include "game/Glasses.h"

namespace Quillon::content {

// Glass designs the saved "magglass" can name (0 to 6).
inline constexpr int kGlassDesigns = glasses::kGlassCount;

enum class RimPattern {
    Plain,    // the everyday black glass
    Studs,    // gold studs around the rim
    Lacquer,  // bands of dark and bright lacquer
    Rope,     // a twisted rope
    Rivets,   // a leather band with silver rivets
    Gingham,  // a checked cloth
    Gems,     // a band set with white gems
};

struct GlassDesign {
    const char* name;  // what the store calls it: "City glass"
    engine::Color rim;
    RimPattern pattern;
};

// Design `n`; a number that names no glass gets the everyday glass (0).
const GlassDesign& glassDesign(int n);

// The whole glass, for the store and the reward popup: the lens, the rim in
// its design and the handle, on a clear background, 192 pixels square.
engine::SpritePtr glassSprite(int n);
// The rim alone, a ring with a clear middle, for the surround of the glass
// in a level (128 pixels square).
engine::SpritePtr glassRimSprite(int n);

}  // namespace Quillon::content
