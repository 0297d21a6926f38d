#include "content/StoreCanvas.h"

#include <string>

#include "content/FrontEndScene.h"
#include "content/HouseAdverts.h"
#include "content/UiBuild.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "game/SceneNames.h"

namespace Quillon::content {

using namespace engine;
namespace n = frontEndNames;

namespace {

// One store panel: tabs for energy, coins and hints, a page each, the
// energy countdown and a close button.
StoreControl& buildStorePanel(Engine& e, SceneObject& storeCanvas, const char* name, Vector2 size,
                              const FrontEndConfig& config) {
    SceneObject& card = popup(e, name, storeCanvas, size);
    SceneObject& panelObject = card.transform().parent()->sceneObject();
    StoreControl& store = panelObject.addComponent<StoreControl>();
    store.timeServer = config.timeServer;
    heading(e, std::string(name) + " Title", card, "Store", {0.5f, 1.0f}, {0.0f, -70.0f},
          {size.x - 100.0f, 90.0f});
    ToggleGroup& group = card.addComponent<ToggleGroup>();
    group.setAllowSwitchOff(true);
    store.storeToggles = group;
    const char* tabs[] = {"Energy", "Coins", "Hints"};
    const char* pages[] = {"Energy to buy with coins comes here soon.", "Coin packs come here soon.",
                           "Hints to buy with coins come here soon."};
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * (size.x / 3.0f) - 120.0f;
        Toggle& tab = toggle(e, std::string(name) + " Tab " + tabs[i], card, tabs[i], {0.5f, 1.0f}, {x, -190.0f});
        tab.setGroup(&group);
        tab.onValueChanged.addListener([ref = Ref<StoreControl>(store), i](bool on) {
            if (StoreControl* s = ref.get())
                if (on) s->setItems(i);
        });
        store.storeToggleButtons.emplace_back(tab);
        SceneObject& page = element(e, std::string(name) + " Page " + tabs[i], card, {0.5f, 0.5f}, {0.0f, -20.0f},
                                    {size.x - 120.0f, size.y - 480.0f});
        label(e, std::string(name) + " Page Text " + tabs[i], page, pages[i], kBodySize, {0.5f, 0.5f},
              {0.0f, 0.0f}, {size.x - 160.0f, 200.0f});
        page.setActive(false);
        store.storeItems.emplace_back(page);
    }
    store.bottomTimer = label(e, std::string(name) + " Energy Timer", card, "", 36, {0.0f, 0.0f}, {220.0f, 90.0f},
                              {320.0f, 60.0f});
    button(e, n::kStoreCloseButton, card, "Close", {1.0f, 0.0f}, {-230.0f, 90.0f}, {340.0f, 110.0f},
           palette::button, on(store, [](StoreControl& s) { s.exitStore(); }));
    panelObject.setActive(false);
    return store;
}

}  // namespace

SceneObject& buildStoreCanvas(Engine& e, const FrontEndConfig& config) {
    SceneObject& storeCanvas = makeCanvas(e, names::kStoreCanvasName, 10);
    storeCanvas.setTag(names::kStoreTag);
    StoreContainerControl& container = storeCanvas.addComponent<StoreContainerControl>();
    StoreControl& wide = buildStorePanel(e, storeCanvas, n::kStoreWide, {1600.0f, 900.0f}, config);
    StoreControl& square = buildStorePanel(e, storeCanvas, n::kStoreSquare, {1300.0f, 1000.0f}, config);
    container.sc = wide;
    container.scIPAD = square;

    // The popups the front end shows sit on the canvas itself, so that they
    // show while the store panels are closed; both panels use them.
    SceneObject& firstTime = messagePopup(e, n::kOutOfEnergyFirstTimePopup, storeCanvas, "Out of energy!",
                                          "This level needs 3 energy.\nEnergy refills one point every 20 minutes.");
    SceneObject& outOfEnergy = messagePopup(e, n::kOutOfEnergyPopup, storeCanvas, "Not enough energy",
                                            "Energy refills one point every 20 minutes.");
    for (StoreControl* s : {&wide, &square}) {
        s->outOfEnergyFirstTimePopup = firstTime;
        s->outOfEnergyPopup = outOfEnergy;
    }
    SceneObject* starterCard = nullptr;
    SceneObject& starter = messagePopup(e, n::kStarterOfferPopup, storeCanvas, "Starter offer",
                                        "Coins, hints and energy in one bundle,\nfor a limited time.", &starterCard);
    container.starterOffer = starter;
    container.starterOfferPopupTimer = label(e, "Starter Offer Timer", *starterCard, "", kHeadingSize,
                                             {0.5f, 0.5f}, {0.0f, -115.0f}, {600.0f, 76.0f});
    container.noAdsAvailable = buildNoAdsAvailablePopup(e, storeCanvas);
    return storeCanvas;
}

}  // namespace Quillon::content
