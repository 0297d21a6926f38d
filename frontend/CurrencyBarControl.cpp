/*
 * Mirrors an energy timer's text onto a currency bar and opens the store on a requested page. The
 * controllers are looked up by tag, the front end's first and a level's otherwise, and the
 * references are kept for later frames. The timer text is copied from whichever of the two was
 * found, so no time is counted here.
 */
#include "frontend/CurrencyBarControl.h"

#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "frontend/FrontEndControl.h"
#include "game/SceneNames.h"

namespace Quillon {

void CurrencyBarControl::findControllers() {
    if (engine::SceneObject* o = engine().findWithTag(names::kFrontEndControlTag)) {
        fec = o->getComponent<FrontEndControl>();
        if (fec) sc = fec->storeControl;
        // Ends the search even if the object lacks the component, so the level is not tried while
        // a front end object exists.
        return;
    }
    if (engine::SceneObject* o = engine().findWithTag(names::kLevelControlTag)) {
        // In a level the store is the panel for this screen on the store
        // canvas, which the level's HUD picks the same way.
        c = o;
        if (engine::SceneObject* store = engine().findWithTag(names::kStoreTag))
            if (auto* container = store->getComponent<StoreContainerControl>())
                sc = container->panelFor(engine().screen());
    }
}

void CurrencyBarControl::update() {
    // Repeated each frame until one of the two is found.
    if (!fec && !c) findControllers();
    engine::Text* timer = currencyBarTimer.get();
    if (!timer) return;
    if (FrontEndControl* f = fec.get()) {
        if (engine::Text* source = f->energyTimerUI.get()) timer->setText(source->text());
    } else if (c) {
        if (StoreControl* s = sc.get())
            if (engine::Text* source = s->bottomTimer.get()) timer->setText(source->text());
    }
}

void CurrencyBarControl::openStore(int tab) {
    // The front end's store reference may have been empty at lookup, so it is read again when
    // needed.
    if (!sc)
        if (FrontEndControl* f = fec.get()) sc = f->storeControl;
    StoreControl* s = sc.get();
    if (!s) {
        // The flag limits the warning to one per component, however often the button is pressed.
        if (!warnedNoStore_) {
            warnedNoStore_ = true;
            engine().log().warning("CurrencyBarControl on '" + sceneObject().name() + "': no store to open");
        }
        return;
    }
    s->openOnPage(tab);
}

}  // namespace Quillon
