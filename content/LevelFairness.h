#pragma once
// Whether a level is fair to its player: every dog and every sticker can be
// seen well enough, from some place the camera can be panned to, and tapped
// there. The check runs over a level already built in an engine (a
// headless one: it moves the level camera through every reachable view and
// puts it back), so any tool or test can run it on any level file.

#include <string>
#include <vector>

#include "content/LevelSightlines.h"
#include "engine/core/Engine.h"

namespace Quillon::content {

struct FairnessEntry {
    std::string kind;  // "dog" or "sticker"
    DogSight sight;
    bool fair() const { return sight.fair(); }
};

struct LevelFairness {
    int views = 0;  // camera positions sampled
    std::vector<FairnessEntry> entries;
    // Empty when the level could be checked; else why not.
    std::string error;

    bool fair() const;
    // One line per dog and sticker: its kind, name, the views it shows in
    // and can be tapped from, its largest sight and the verdict.
    std::vector<std::string> report() const;
};

// Checks the level built in `e` (its "Control" with its camera and objects
// to find). A level without them is not fair, with the reason in `error`.
LevelFairness checkLoadedLevelFairness(engine::Engine& e, const SightOptions& options = {});

}  // namespace Quillon::content
