#pragma once
// LevelIntroControl: the panel that opens at the start of every level: the
// level's number and area, one marker per dog to find, the first-attempt
// bonus message, and the start button (or, on a replay for stickers, the
// sticker frame and a quit button).

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class Control;

class LevelIntroControl : public engine::Behaviour {
public:
    // ---- Set in the scene ----
    engine::Ref<Control> control;
    engine::Ref<engine::Text> locationName, levelNumber;
    std::vector<engine::Ref<engine::SceneObject>> dogsToFind;
    engine::Ref<engine::SceneObject> firstAttemptBonusMessage, findDogsFrame, findStickersFrame;
    engine::Ref<engine::SceneObject> quitButtonContainer, startButtonContainer;
    // The six area names, as the level select shows them.
    std::array<std::string, 6> areaNames;

    void start() override;
    void continueButton();
    void quitButton();

private:
    Control* level();
};

}  // namespace Quillon
