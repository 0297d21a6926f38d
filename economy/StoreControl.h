#pragma once
// StoreControl: one store panel (the store canvas carries a wide one and a
// near-square one). This first version holds what the front end and the
// currency bar use: the out-of-energy popups the front end shows, opening the
// panel on a page, closing it, and the panel's own copy of network time,
// which the front end's fetch writes.
//
// Still to come with the store: the per-frame counters, regeneration and
// starter countdown, the daily gift panels, every purchase, the packs and
// magnifying glasses, and the store's own fetches of network time.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "game/NetworkTime.h"

namespace Quillon {

class StoreControl : public engine::Behaviour {
public:
    StoreControl() { wantsUpdate_ = false; }

    // Groups the tab toggles; entry 0 of the buttons is the energy tab, 1 the
    // coins tab, 2 the hints tab.
    engine::Ref<engine::ToggleGroup> storeToggles;
    std::vector<engine::Ref<engine::Toggle>> storeToggleButtons;
    // The pages; exactly one is shown at a time (0 energy, 1 coins, 2 hints).
    std::vector<engine::Ref<engine::SceneObject>> storeItems;
    // Shown by the front end the first time the player lacks the energy for a
    // level, and every other time.
    engine::Ref<engine::SceneObject> outOfEnergyFirstTimePopup;
    engine::Ref<engine::SceneObject> outOfEnergyPopup;
    // The energy countdown of the store's bottom bar.
    engine::Ref<engine::Text> bottomTimer;
    // Where the panel's network time comes from (a setting).
    net::TimeServer timeServer;

    // Open the panel on page 0, 1 or 2.
    void goToBuyEnergy() { openOnPage(0); }
    void goToBuyCoins() { openOnPage(1); }
    void goToBuyHints() { openOnPage(2); }
    // Shows the panel, switches every tab toggle off (their handlers hear
    // it), switches the page's toggle on without telling its handlers, and
    // shows the page.
    void openOnPage(int page);
    // Shows page `item` only. An item that is no page is logged and shows
    // nothing new.
    void setItems(int item);
    // Hides the panel.
    void exitStore();

    // The panel's own network time: the front end's fetch hands its result
    // over here.
    NetworkClock& networkClock();
    std::int64_t networkTimeMillis() { return networkClock().networkTimeMillis(); }

private:
    std::unique_ptr<NetworkClock> clock_;
};

}  // namespace Quillon
