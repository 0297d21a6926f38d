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

}  // namespace Quillon::content
