#pragma once
// StoreControl: one store panel (the store canvas carries a wide one and a
// near-square one, and the front end and the level's HUD each use the one for
// their screen's shape). In it the player turns coins into energy, hints and
// magnifying glasses, buys the coin packs and the four packs (sold for money,
// through the platform's purchases), and takes the daily free hint and the
// free coins that a rewarded advert pays for.
//
// While the panel is open it refreshes its bottom bar each frame, regenerates
// energy on its own copy of network time, counts down the starter offer and
// shows the free offers while a rewarded advert is ready.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "game/NetworkTime.h"

namespace services {
class Analytics;
class Purchases;
struct Product;
enum class PurchaseResult;
}  // namespace services

namespace Quillon {

class AdsController;

class StoreControl : public engine::Behaviour {
public:
    // Page numbers of `storeItems`: the first three are fixed (the HUD and
    // the currency bar open them); packs and glasses follow.
    static constexpr int kEnergyPage = 0, kCoinsPage = 1, kHintsPage = 2, kPacksPage = 3, kGlassesPage = 4;
    // The three-energy offer of the first out-of-energy popup.
    static constexpr std::int32_t kThreeEnergyPrice = 150, kThreeEnergy = 3;
    // Where the store's purchase-successful popup sits under the panel.
    static constexpr const char* kPurchaseSuccessfulPath = "PurchasingPopups/PurchaseSuccessful";
    // The pack items' names, when the scene left them unset.
    static constexpr const char* kStarterOfferName = "BundlePurchase_1";
    static constexpr const char* kMightyOfferName = "BundlePurchase_3";
    static constexpr const char* kNoAdsOfferName = "BundlePurchase_NoAds";

    StoreControl() = default;

    // ---- Set by the scene ----
    // The front-end controller's object, found by its name "Front End
    // Control" while the front end is loaded; gone in a level.
    engine::Ref<engine::SceneObject> fec;
    // The front end's canvas and analytics layer: the front end hands them
    // over when it finds the store; a level's HUD hands over its level's
    // analytics layer.
    engine::Ref<engine::SceneObject> frontEndCanvas;
    std::shared_ptr<services::Analytics> analytics;
    // The platform's store for what is sold for money; none on a build
    // without one.
    std::shared_ptr<services::Purchases> purchases;

    // Groups the tab toggles; entry 0 of the buttons is the energy tab, 1 the
    // coins tab, 2 the hints tab.
    engine::Ref<engine::ToggleGroup> storeToggles;
    std::vector<engine::Ref<engine::Toggle>> storeToggleButtons;
    // The pages; exactly one is shown at a time (0 energy, 1 coins, 2 hints,
    // 3 packs, 4 glasses).
    std::vector<engine::Ref<engine::SceneObject>> storeItems;
    engine::Ref<engine::SceneObject> outOfCoinsPopup, outOfCoinsPopupGeneric;
    engine::Ref<engine::SceneObject> purchaseSuccessfulPopup, purchaseSuccessfulPopupMM;
    engine::Ref<engine::SceneObject> starterOfferContainer, mightyOfferContainer, noadsOfferContainer;
    engine::Ref<engine::SceneObject> dailyFreeHint;
    // Shown by the front end the first time the player lacks the energy for a
    // level, and every other time.
    engine::Ref<engine::SceneObject> outOfEnergyFirstTimePopup;
    engine::Ref<engine::SceneObject> outOfEnergyPopup;
    engine::Ref<engine::SceneObject> freeCoinsPanel;
    // A purchase for money that did not complete says so here.
    engine::Ref<engine::SceneObject> purchaseMessage;
    engine::Ref<engine::Text> purchaseMessageText;
    // The bottom bar, and the energy countdown in it.
    engine::Ref<engine::Text> bottomEnergy, bottomHints, bottomCoins, bottomTimer;
    engine::Ref<engine::Text> starterOfferTimer;

    // The items, by their index (the argument of their buttons).
    std::vector<std::int32_t> energyAmounts, energyCosts;
    std::vector<engine::Ref<engine::Text>> energyAmountsText, energyCostsText;
    std::vector<std::string> coinNames;
    std::vector<std::int32_t> coinAmounts;
    std::vector<engine::Ref<engine::Text>> coinNamesText, coinAmountsText;
    std::vector<std::string> hintNames;
    std::vector<std::int32_t> hintAmounts;
    // The change a hint item makes to the coin balance: a negative entry is
    // its price, added as it stands.
    std::vector<std::int32_t> hintCosts;
    std::vector<engine::Ref<engine::Text>> hintNamesText, hintAmountsText, hintCostsText;
    // Per pack 0 to 2: coins, hints and energy granted.
    std::vector<std::int32_t> packCoins, packHints, packEnergy;
    std::vector<engine::Ref<engine::Text>> packCoinsText, packHintsText, packEnergyText;
    // Per glass: its picture once owned, its price, its buttons.
    std::vector<engine::Ref<engine::SceneObject>> magGlasses;
    std::vector<std::int32_t> magCosts;
    std::vector<engine::Ref<engine::SceneObject>> magButtonsBuy, magButtonsEquip, magButtonsEquipped;

    // Where the panel's network time comes from (a setting).
    net::TimeServer timeServer;

    // True between the front end's starter-offer popup asking for the offer
    // and the grant that follows.
    bool boughtStarterOfferFromPopup = false;

    // ---- Opening, pages, closing ----
    void initStore();
    // Open the panel on page 0, 1 or 2.
    void goToBuyEnergy() { openOnPage(kEnergyPage); }
    void goToBuyCoins() { openOnPage(kCoinsPage); }
    void goToBuyHints() { openOnPage(kHintsPage); }
    // Shows the panel, switches every tab toggle off (their handlers hear
    // it), switches the page's toggle on without telling its handlers, and
    // shows the page.
    void openOnPage(int page);
    // Shows page `item` only, then hides the packs already taken. An item
    // that is no page is logged and shows nothing new.
    void setItems(int item);
    // Hides the panel and its purchase-successful popup.
    void exitStore();

    // ---- Bought with coins ----
    void buyEnergy(int t);
    void buy3Energy();
    void buyHints(int t);
    void buyMagGlasses(int n);
    void chooseMagGlass(int n);
    void setupMagGlasses();

    // ---- Sold for money ----
    // The coin-pack and pack buttons: ask the purchases layer for the
    // product; only a completed purchase runs the grant (buyCoins, buyPacks).
    void purchaseCoins(int t);
    void purchasePack(int t);
    // The grants, run once a purchase completed.
    void buyCoins(int t);
    void buyPacks(int t);
    // The front end's starter-offer popup: the purchase, and the success
    // shown on the front end.
    void buyStarterOfferFromPopup();

    // ---- Paid by a rewarded advert ----
    void getFreeCoins();
    void getFreeHint();

    // ---- Each frame while open ----
    void updateEnergy();
    void updateStarterOfferTimer();
    void updateFreePanels();

    // The panel's own network time: the front end's fetch hands its result
    // over here.
    NetworkClock& networkClock();
    std::int64_t networkTimeMillis() { return networkClock().networkTimeMillis(); }
    void getNetworkTime() { networkClock().getNetworkTime(); }

    // A coin pack or a pack was granted through this panel in this run.
    bool packGrantedThisRun() const { return packGranted_; }
    // A purchase for money is waiting for its answer.
    bool purchaseInFlight() const { return purchaseInFlight_; }

    void start() override;
    void update() override;

private:
    // Asks the purchases layer for `product` and runs `grant` when it
    // completed; any other answer grants nothing and says so.
    void purchase(const services::Product& product, std::function<void(StoreControl&)> grant);
    void purchaseFailed(const std::string& productId, services::PurchaseResult result);
    void showPurchaseMessage(const std::string& text);
    // Re-shows the purchase-successful popup after a purchase with coins,
    // once a pack or coin pack has been granted in this run.
    void reshowSuccessAfterCoinPurchase();
    void hidePacksTaken();
    void findPurchaseSuccessfulPopups();
    AdsController* ads();
    engine::SceneObject* findFrontEnd();
    void designEvent(const char* what, std::int32_t value);
    // The item of a table, or a logged refusal: `what` names the item.
    bool validItem(int index, std::size_t count, const char* what);

    std::unique_ptr<NetworkClock> clock_;
    engine::Ref<AdsController> ads_;
    bool started_ = false;
    bool packGranted_ = false;
    bool purchaseInFlight_ = false;
};

}  // namespace Quillon
