#pragma once
// Pictures of the levels and areas for the front end: made from the place
// itself by the pictures layer when there is one (a view of its scene drawn
// by the game's renderer), otherwise drawn here: one small picture per level,
// in its area's colours, with the level's number as the player counts it,
// and a wide one per area of its sky and ground.

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"

namespace services {
class PlacePictures;
}

namespace Quillon::content {

// The colour of each area (City, Samurai, Pirates, Western, Farm, Town).
engine::Color areaColour(int area);

// The picture of level `level` (0 to 29): 96 by 64 pixels, the sky and the
// ground of its area and the number level + 1 in large block digits.
engine::SpritePtr levelPicture(int level);
// The wide picture of area `area` (0 to 5): its sky, its ground and a sun.
engine::SpritePtr areaPicture(int area);

// The sizes the front end shows them at, in its reference pixels: the
// pictures of places are made at these sizes.
inline constexpr int kLevelPictureWidth = 300, kLevelPictureHeight = 190;
inline constexpr int kAreaPictureWidth = 960, kAreaPictureHeight = 300;

// The picture of the level or area made from the place by `pictures`, or
// the drawn one above when there is no such layer (null) or it makes none.
engine::SpritePtr levelPicture(int level, services::PlacePictures* pictures);
engine::SpritePtr areaPicture(int area, services::PlacePictures* pictures);

}  // namespace Quillon::content
