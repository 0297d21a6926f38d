#pragma once
// CurrencyBarControl: a currency bar (energy, hints, coins and the energy
// countdown) in the front end or in a level. It mirrors the energy countdown
// of the front end, or in a level the store's, and its buttons open the store
// on a tab.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class FrontEndControl;
class StoreControl;

class CurrencyBarControl : public engine::Behaviour {
public:
    // Copy of the energy countdown.
    engine::Ref<engine::Text> currencyBarTimer;
    // The front end's bar has its controller from the scene; a bar without
    // one finds it by tag: the front-end controller and its store, or in a
    // level the level controller's object and the store panel for the screen.
    engine::Ref<FrontEndControl> fec;
    engine::Ref<StoreControl> sc;
    engine::Ref<engine::SceneObject> c;

    void update() override;

    // Opens the store on tab `tab` (0 energy, 1 coins, 2 hints).
    void openStore(int tab);

private:
    void findControllers();
    bool warnedNoStore_ = false;
};

}  // namespace Quillon
