#pragma once
// Texts the game carries inside the executable (content/texts/*.txt), as the
// level files are: the build turns them into a table of names and texts.

#include <string_view>
#include <vector>

#include "content/LevelFiles.h"

namespace Quillon::content {

// Every text file, sorted by name ("privacy_policy.txt").
const std::vector<EmbeddedFile>& embeddedGameTexts();

// The game's own privacy policy, as the READ MORE panel shows it; empty when
// the build carries none.
std::string_view privacyPolicyText();

}  // namespace Quillon::content
