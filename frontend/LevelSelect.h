#pragma once
// LevelSelect: the map of the 30 levels in 6 areas of five, on the level
// select screen of the front end; the same controller runs the level results.
// This first version holds what the front end calls: picking the chosen
// level (which sets the front end's chosen level, area and cost), showing an
// area (which so far only makes it the front end's chosen area), starting
// the results, and the area names.
//
// Still to come with the level select: the slots with their pictures, locks,
// costs, stamps and badges, the area toggles, the sticker counts, the area
// dogs, the level buttons and their fade, and the play buttons. With the
// level results: the steps of the results sequence, which start here and
// then wait (`resultsPhase` stays 1 until they exist).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class FrontEndControl;

class LevelSelect : public engine::Behaviour {
public:
    LevelSelect() { wantsUpdate_ = false; }

    engine::Ref<FrontEndControl> fec;
    // One name per area (City, Samurai, Pirates, Western, Farm, Town).
    std::vector<engine::Ref<engine::Text>> areaNames;

    // Results step; 0 while no results run. Area and level input is ignored
    // while it is above 0.
    int resultsPhase = 0;
    int resultsDogs = 0;
    // Engine time before which the current results step waits.
    float resultsPhaseDelay = 0.0f;
    bool newAreaPending = false;
    // True until the first area has been shown.
    bool firstIn = true;

    // Makes `level` the front end's chosen level: its area, the background
    // and the level's cost (1 for a completed level and for levels 0 to 2,
    // else 3).
    void pickLevel(int level);
    // Shows an area (capped at 5) and makes it the front end's chosen area.
    void selectArea(int area);
    // Starts the results of the level just completed.
    void initResultsPhase();

    // The name of an area; empty (with a log line) when the scene has none.
    std::string areaName(int area);

private:
    FrontEndControl* frontEnd();
    bool warnedNoFrontEnd_ = false;
    bool warnedNoAreaName_ = false;
};

}  // namespace Quillon
