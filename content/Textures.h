#pragma once
// The surfaces of the scenery: brick, wood, tile, grass, asphalt and fabric,
// each a small repeating picture drawn by the game itself the first time it
// is needed and shared from then on. They are light and low in contrast, so
// that a prop's own colour tints them and the detail never competes with
// the dogs. A surface's picture covers `surfaceRepeat` metres; the props'
// meshes carry texture coordinates in metres, and the material's texture
// scale turns those into repeats.

#include "engine/math/Types.h"
#include "engine/render/Texture.h"

namespace Quillon::content {

enum class Surface { Plain, Brick, Wood, Tile, Grass, Asphalt, Fabric };

inline constexpr Surface kTexturedSurfaces[] = {Surface::Brick, Surface::Wood,    Surface::Tile,
                                                Surface::Grass, Surface::Asphalt, Surface::Fabric};

// Pixels along each side of a surface's picture.
inline constexpr int kSurfacePixels = 256;

const char* surfaceName(Surface s);
// Metres of the world one repeat of the picture covers (0 for Plain).
float surfaceRepeat(Surface s);
// The material's texture scale for texture coordinates in metres.
engine::Vector2 surfaceTextureScale(Surface s);

// The shared picture of a surface, made on the first call (null for Plain).
const engine::TexturePtr& surfaceTexture(Surface s);
// A new picture of a surface, made now: the same pixels on every call.
engine::TexturePtr makeSurfaceTexture(Surface s);

}  // namespace Quillon::content
