#pragma once
// A level file: what one level scene holds (its scenery, camera, dogs,
// stickers, walkers and vehicles), read from JSON. The format is written up
// in content/levels/README.md.

#include <string>
#include <string_view>

namespace Quillon::content {

struct LevelFile {
    // Filled in by the level file owner.
};

}  // namespace Quillon::content
