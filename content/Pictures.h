#pragma once
// Pictures drawn by the game itself: one small picture per level, in its
// area's colours, with the level's number as the player counts it.

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"

namespace Quillon::content {

// The colour of each area (City, Samurai, Pirates, Western, Farm, Town).
engine::Color areaColour(int area);

// The picture of level `level` (0 to 29): 96 by 64 pixels, the sky and the
// ground of its area and the number level + 1 in large block digits.
engine::SpritePtr levelPicture(int level);

}  // namespace Quillon::content
