#pragma once
// The scene layers the game gives fixed numbers to. Scene builders put
// objects on them and the level's rays and cameras mask by them, so both
// sides take the numbers from here. (Layer 5, "UI", is the engine's.)

namespace Quillon::layers {

// The invisible walls at the two ends of a level's pan range.
inline constexpr int kLeftWall = 6;
inline constexpr int kRightWall = 7;
// Scenery that turns see-through while it stands between the camera and a dog.
inline constexpr int kSeeThrough = 9;
// A level's stickers and its dogs to find.
inline constexpr int kSticker = 10;
inline constexpr int kDog = 11;

}  // namespace Quillon::layers
