#pragma once
// What the pictures of places show: each built level seen from its opening
// view, and each area seen from the opening view of its first built level,
// wider. The level table says which levels exist, so a level gets its
// picture the day its file is added; the others keep the drawn pictures
// (content/Pictures.h).

#include <string>
#include <string_view>

#include "platform/services/PlacePictures.h"

namespace Quillon::content {

// Bumped when the way the pictures are drawn changes, so that every kept
// picture is made again.
inline constexpr int kPlacePictureStyle = 2;

// The key of a picture of the level file `text`: it changes with the file,
// the game's version and the picture style.
std::string placeSceneKey(std::string_view text, std::string_view gameVersion);

// By level (0 to 29) and by area (0 to 5).
services::PlaceSceneSource levelPictureScenes(std::string gameVersion);
services::PlaceSceneSource areaPictureScenes(std::string gameVersion);

}  // namespace Quillon::content
