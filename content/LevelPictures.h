#pragma once
// Pictures of the level interface, drawn by the game itself (the HUD's paws
// and buttons use the icons of content/Icons.h; the glasses' rims are
// content/GlassDesigns.h): the 72 stickers (12 per area), the wrong-tap
// cross, the "+5" penalty label and the dog markers of the find-these-dogs
// and intro panels. Every picture has a transparent background.

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"

namespace Quillon::content {

inline constexpr int kStickerPictures = 72;

// Sticker `n` (0 to 11) of area `area` (0 to 5); entry area × 12 + n of the
// HUD's sticker list.
engine::SpritePtr stickerPicture(int area, int n);
// The red cross of a wrong tap.
engine::SpritePtr crossPicture();
// The "+5" of the time penalty, in block digits.
engine::SpritePtr plusFivePicture();
// A dog's head in a coat colour, as a marker of a dog to find.
engine::SpritePtr dogMarkerPicture(engine::Color coat, engine::Color patch);
// A white tick on a green disc: "found", laid over a dog's picture.
engine::SpritePtr tickPicture();
// The officer's pointing finger (a white glove, tip at the top middle) and
// the ring that spreads under it when it taps.
engine::SpritePtr fingerPicture();
engine::SpritePtr tapRingPicture();

}  // namespace Quillon::content
