#include "frontend/LevelSelect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LogText.h"
#include "frontend/SceneNames.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

FrontEndControl* LevelSelect::frontEnd() {
    FrontEndControl* f = fec.get();
    if (!f && !warnedNoFrontEnd_) {
        warnedNoFrontEnd_ = true;
        engine().log().warning("LevelSelect on '" + sceneObject().name() + "': no front-end controller");
    }
    return f;
}

void LevelSelect::pickLevel(int level) {
    FrontEndControl* f = frontEnd();
    if (!f) return;
    if (level < 0) {
        engine().log().warning("LevelSelect: there is no level " + std::to_string(level));
        return;
    }
    f->levelChosen = level;
    f->areaChosen = std::min(level / names::kLevelsPerArea, names::kAreaCount - 1);
    f->setBackground();
    f->levelCost = level < PlayerPrefs::GetInt(keys::levelreached) || level < 3 ? 1 : 3;
}

void LevelSelect::selectArea(int area) {
    area = std::clamp(area, 0, names::kAreaCount - 1);
    if (FrontEndControl* f = frontEnd()) f->areaChosen = area;
    engine().log().log(std::string("firstin = ") + flagText(firstIn));
    firstIn = false;
}

void LevelSelect::initResultsPhase() {
    resultsPhase = 1;
    resultsDogs = 0;
    newAreaPending = false;
    resultsPhaseDelay = engine().time().time() + 0.1f;
    engine().log().log(std::string("Update stickers only = ") + flagText(PlayerPrefs::GetBool(keys::stickerupdate)));
}

std::string LevelSelect::areaName(int area) {
    if (area >= 0 && area < static_cast<int>(areaNames.size()))
        if (engine::Text* t = areaNames[static_cast<std::size_t>(area)].get()) return t->text();
    if (!warnedNoAreaName_) {
        warnedNoAreaName_ = true;
        engine().log().warning("LevelSelect: no name for area " + std::to_string(area));
    }
    return {};
}

}  // namespace Quillon
