#pragma once
// zarbo-sim --fairness: builds each level headless, samples every view the
// level camera can be panned to, and reports for each dog and sticker how
// much of it shows at best and from how many views it can be tapped. A level
// fails when something in it can never be seen, never tapped, or never shows
// more than a few pixels.

#include <string>
#include <vector>

namespace zarboSim {

// Exit code of a run in which some level is not fair.
inline constexpr int kExitUnfair = 3;

// Checks the level files at `paths`, or every level file the game carries
// when `paths` is empty; prints the report. 0 when every level is fair,
// kExitUnfair when one is not, 1 when a file could not be read.
int checkFairness(const std::vector<std::string>& paths);

}  // namespace zarboSim
