#pragma once
// The pictures of the sticker book: every sticker is a picture of the object
// it is in its level, cut out with a white paper edge, and the outline the
// book shows in its place until it is found (a silhouette of the same shape).
//
// A sticker's picture is made from its entry in a level file, by one rule for
// every sticker: the level files of its area name it (`stickerNamesToFind`)
// and place it (a prop named after it); that prop is built alone, seen from
// the front, drawn by the game's renderer against a key colour and cut out
// along it. A later area's stickers get their pictures the day its level
// files are added. Without a renderer (headless runs, tests) a built sticker
// is a drawn disc in its area's colour with its number; a sticker whose area
// is not built yet is a grey, striped "not built yet" disc of the same shape.

#include <optional>
#include <string>

#include "content/LevelFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "platform/services/PlacePictures.h"

namespace Quillon::content {

// The pictures are drawn this many pixels square, and cut to stickers of
// kStickerPictureSize.
inline constexpr int kStickerDrawSize = 256;
inline constexpr int kStickerPictureSize = 160;
// The background the renderer draws a sticker's prop against, cut away after.
inline constexpr engine::Color kStickerKeyColour = engine::Color::rgb8(255, 0, 255);
// Bumped when the way the sticker scenes are drawn changes.
inline constexpr int kStickerPictureStyle = 1;

// A sticker as its level file has it: the level whose file places it and
// that prop. `sign`: the sticker is the prop's sign (the pizzeria's).
struct StickerEntry {
    int level = 0;
    LevelProp prop;
};
// Sticker `n` (0 to 11) of area `area` (0 to 5), from the first of the area's
// level files that places it; nothing when none does (the area is not built).
std::optional<StickerEntry> stickerEntry(int area, int n);

// The index the pictures layer knows a sticker by: area × 12 + n.
constexpr int stickerPictureIndex(int area, int n) { return area * 12 + n; }

// The scenes sticker pictures are drawn from, by stickerPictureIndex: the
// prop alone (a sign sticker only its sign), under its area's sun, seen from
// the front and a little above, filling the picture, against the key colour.
services::PlaceSceneSource stickerPictureScenes(std::string gameVersion);

struct StickerPictures {
    engine::SpritePtr sticker;
    engine::SpritePtr silhouette;
};

// A picture drawn against the key colour cut out: the prop fitted into a
// square of kStickerPictureSize with a white paper edge around its shape, and
// its silhouette (the same shape, in a quiet shade, see-through around it).
// Nothing when the picture shows only the key colour.
std::optional<StickerPictures> cutSticker(const engine::Texture& drawn, const std::string& name);

// Sticker `n` of area `area`: made from its prop by `pictures` when there is
// such a layer and it draws one, else drawn here (a built sticker's disc, or
// the "not built yet" disc). The same sticker asked again is the same
// pictures.
StickerPictures stickerPictures(int area, int n, services::PlacePictures* pictures);

// Whether sticker `n` of area `area` is placed by a level file.
inline bool stickerBuilt(int area, int n) { return stickerEntry(area, n).has_value(); }

}  // namespace Quillon::content
