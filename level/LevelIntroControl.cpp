/*
 * Fills in the panel that opens a level and turns its two buttons into starting or leaving that
 * level. The controller drives it all: start() reads the level number, the dogs and the replay and
 * played flags from it to decide what the panel shows, and both buttons hand control back to it.
 * Each button also saves the level as played, the start button after play has been handed over and
 * the quit button before leaving.
 */
#include "level/LevelIntroControl.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/SceneNames.h"
#include "level/Control.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"

namespace Quillon {

using level::setShown;
using level::setText;

// The level controller: the one the scene set, else the one on the object
// named "Control".
Control* LevelIntroControl::level() {
    // The found controller is kept in the field, so later calls skip the search; a failed search
    // is tried again on the next call.
    if (!control)
        if (engine::SceneObject* o = engine().find(names::kLevelControlName)) control = o->getComponent<Control>();
    return control.get();
}

void LevelIntroControl::start() {
    engine::Log& log = engine().log();
    Control* c = level();
    if (!c) {
        log.warning("LevelIntroControl: no level controller named \"Control\"; the intro shows no level");
        return;
    }

    // One marker per dog of the level.
    ObjectsToFindControl* otfc = c->otfc() ? c->otfc() : c->otfLevel.get();
    const std::size_t dogs = otfc ? otfc->objectsToFind.size() : 0;
    if (dogs > dogsToFind.size())
        log.warning("LevelIntroControl: " + std::to_string(dogs) + " dogs to find but only " +
                    std::to_string(dogsToFind.size()) + " markers");
    // Each marker is set either way, so spares left on in the scene get hidden: with 6 markers and
    // 4 dogs, 0 to 3 show and 4 and 5 do not.
    for (std::size_t i = 0; i < dogsToFind.size(); ++i) setShown(dogsToFind[i], i < dogs);

    // Levels count from 0 inside the game, so index 0 reads as Level 1.
    setText(levelNumber, "Level " + std::to_string(c->levelNumber + 1));
    const std::int32_t area = c->levelNumber / names::kLevelsPerArea;
    if (area >= 0 && area < static_cast<std::int32_t>(areaNames.size()))
        setText(locationName, areaNames[static_cast<std::size_t>(area)]);
    else
        log.warning("LevelIntroControl: level " + std::to_string(c->levelNumber) + " lies in no area");

    if (c->replayingLevel) {
        setShown(findDogsFrame, false);
        setShown(findStickersFrame, true);
        setShown(quitButtonContainer, true);
        setShown(startButtonContainer, false);
    } else {
        setShown(quitButtonContainer, false);
    }
    if (c->hasBeenPlayed) setShown(firstAttemptBonusMessage, false);
}

void LevelIntroControl::continueButton() {
    Control* c = level();
    if (c) {
        if (TutorialControl* t = c->tutorialControl.get()) t->sceneObject().setActive(true);
    }
    sceneObject().setActive(false);
    if (c) {
        c->delayForTouch();
    } else {
        engine().log().warning("LevelIntroControl: no level controller to start the level with");
    }
    // Without the controller the saved level number still says which level this is.
    const std::int32_t levelIndex = c ? c->levelNumber : PlayerPrefs::GetInt(keys::levelnumber);
    PlayerPrefs::SetBool(keys::played(levelIndex), true);
    PlayerPrefs::saveGameOnDevice();
}

void LevelIntroControl::quitButton() {
    Control* c = level();
    const std::int32_t levelIndex = c ? c->levelNumber : PlayerPrefs::GetInt(keys::levelnumber);
    // Written and saved before nextLevel(), so the flag is already stored when the level is left.
    PlayerPrefs::SetBool(keys::played(levelIndex), true);
    PlayerPrefs::saveGameOnDevice();
    if (c)
        c->nextLevel();
    else
        engine().log().warning("LevelIntroControl: no level controller to leave the level with");
}

}  // namespace Quillon
