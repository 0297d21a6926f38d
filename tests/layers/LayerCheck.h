#pragma once
// Checks the source tree's include arrows against the layers of the game:
// every `#include "folder/..."` of a source folder must name a folder that
// the layer table lets it use, and the game folders must not include each
// other in a circle. The build's include paths make most wrong-way includes
// fail to compile already; this check names them plainly, and also covers
// headers that no target compiles.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers {

struct Include {
    std::string file;    // relative to the tree's root
    int line = 0;
    std::string folder;  // the folder it names
};

struct Report {
    std::vector<std::string> wrongWay;  // "file:line: folder may not include other"
    std::vector<std::string> cycles;    // "a -> b -> a"
};

// The folder a path inside the tree belongs to ("platform/desktop",
// "frontend"), or empty for files outside the layered folders.
std::string folderOf(const std::string& relativePath);

// What each layered folder may include besides itself.
const std::map<std::string, std::set<std::string>>& allowed();

// The folders whose includes are checked for circles among each other.
const std::set<std::string>& gameFolders();

std::vector<Include> includesOf(const std::filesystem::path& root);
Report check(const std::filesystem::path& root);

}  // namespace layers
