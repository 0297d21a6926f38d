#include "level/BackKeyControl.h"

#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "frontend/BackKey.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"
#include "services/AdsController.h"

namespace Quillon {

void BackKeyControl::update() {
    if (!backKeyDown(engine().input())) return;
    Control* c = sceneObject().getComponent<Control>();
    if (!c) return;
    // A full-screen advert takes the key itself.
    if (const AdsController* a = c->ads.get(); a && a->advertOnScreen()) return;
    HUDControl* hud = c->hudcontrol.get();
    // What lies over the level goes first, topmost first: the store, the
    // popups of the hint button, the advert (closed as its button closes it).
    if (hud) {
        for (const engine::Ref<engine::SceneObject>& s : {hud->storePopup, hud->storePopupIPAD})
            if (level::showing(s))
                if (StoreControl* store = s->getComponent<StoreControl>()) {
                    store->exitStore();
                    return;
                }
        for (const engine::Ref<engine::SceneObject>& p : {hud->noCoinsLeftPopup, hud->noHintsLeftPopup})
            if (level::showing(p)) {
                level::setShown(p, false);
                return;
            }
    }
    if (level::showing(c->fakeAd)) {
        c->watchAdForHint();
        return;
    }
    if (level::showing(c->pauseMenu)) {
        c->removePauseMenu();
        return;
    }
    const bool playing = !c->titleOn && !level::showing(c->levelIntro) && !c->fadingOut() && hud &&
                         hud->sceneObject().activeInHierarchy();
    if (playing) hud->initPause();
}

}  // namespace Quillon
