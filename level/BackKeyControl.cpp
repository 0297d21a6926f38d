#include "level/BackKeyControl.h"

#include "engine/core/Engine.h"
#include "frontend/BackKey.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"

namespace Quillon {

void BackKeyControl::update() {
    if (!backKeyDown(engine().input())) return;
    Control* c = sceneObject().getComponent<Control>();
    if (!c) return;
    if (level::showing(c->pauseMenu)) {
        c->removePauseMenu();
        return;
    }
    const bool playing = !c->titleOn && !level::showing(c->levelIntro) && !c->fadingOut() && c->hudcontrol &&
                         c->hudcontrol->sceneObject().activeInHierarchy();
    if (playing) c->hudcontrol->initPause();
}

}  // namespace Quillon
