#include "economy/StoreControl.h"

#include <string>

#include "engine/core/Engine.h"

namespace Quillon {

void StoreControl::openOnPage(int page) {
    sceneObject().setActive(true);
    if (engine::ToggleGroup* group = storeToggles.get()) group->setAllTogglesOff(true);
    if (page >= 0 && page < static_cast<int>(storeToggleButtons.size()))
        if (engine::Toggle* tab = storeToggleButtons[static_cast<std::size_t>(page)].get())
            tab->setIsOnWithoutNotify(true);
    setItems(page);
}

void StoreControl::setItems(int item) {
    if (item < 0 || item >= static_cast<int>(storeItems.size())) {
        engine().log().warning("Store: there is no page " + std::to_string(item));
        return;
    }
    for (auto& page : storeItems)
        if (engine::SceneObject* o = page.get()) o->setActive(false);
    if (engine::SceneObject* o = storeItems[static_cast<std::size_t>(item)].get()) o->setActive(true);
    engine().log().log("set items " + std::to_string(item));
}

void StoreControl::exitStore() { sceneObject().setActive(false); }

NetworkClock& StoreControl::networkClock() {
    if (!clock_) clock_ = std::make_unique<NetworkClock>(engine().log(), timeServer);
    return *clock_;
}

}  // namespace Quillon
