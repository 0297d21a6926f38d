#pragma once
// The level files (content/levels/*.json), carried inside the executable:
// the build turns them into a table of names and texts.

#include <string_view>
#include <vector>

namespace Quillon::content {

struct EmbeddedFile {
    std::string_view name;  // "level00.json"
    std::string_view text;
};

// Every level file, sorted by name.
const std::vector<EmbeddedFile>& embeddedLevelFiles();

// The file of level `level` (0 to 29); null while that level is not built
// (its scene is a stand-in) and for numbers beyond the levels.
const EmbeddedFile* levelFileOf(int level);

// One entry per level: true where the level has its file, so that its scene
// is the real level and not a stand-in.
std::vector<bool> builtLevels();

}  // namespace Quillon::content
