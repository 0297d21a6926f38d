/*
 * Runs a store panel: spends coins on energy, hints and glasses, sells coin packs and packs for
 * money, and starts the rewarded adverts behind the free offers. Balances and ownership live in
 * PlayerPrefs, so the labels are rewritten from there each frame instead of being pushed by the
 * purchase methods. A coin purchase changes the balance at once, while a money purchase goes from
 * a button method through purchase(), and its grant runs only in the answer. Two flags link those
 * steps: one blocks a second request while the first is open, the other decides where the starter
 * offer's success appears.
 */
#include "economy/StoreControl.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "economy/Products.h"
#include "economy/StoreContainerControl.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/Energy.h"
#include "game/Glasses.h"
#include "game/Levels.h"
#include "game/SceneNames.h"
#include "platform/services/Analytics.h"
#include "platform/services/Purchases.h"
#include "services/AdsController.h"
#include "state/PlayerPrefs.h"
#include "state/SavedCounts.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

// An empty reference is skipped, so a panel whose scene leaves some items unset still runs through
// the same code.
void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

// Hidden and shown again, so that its appearance starts over.
void reshow(const engine::Ref<engine::SceneObject>& o) {
    if (engine::SceneObject* s = o.get()) {
        s->setActive(false);
        s->setActive(true);
    }
}

// Takes the text by value so that a freshly built string can be moved into the label; with no
// label it is dropped.
void setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (engine::Text* x = t.get()) x->setText(std::move(text));
}

// The labels of a table: entry i of `texts` shows entry i of `values`.
template <class T>
void fillLabels(const std::vector<engine::Ref<engine::Text>>& texts, const std::vector<T>& values) {
    // The shorter list sets the limit: with three labels and two values the third label keeps the
    // text it had.
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        // The choice has to be made at compile time, because std::to_string has no overload for a
        // string and the other branch would not compile for the name tables.
        if constexpr (std::is_same_v<T, std::string>)
            setText(texts[i], values[i]);
        else
            setText(texts[i], std::to_string(values[i]));
    }
}

// Glass 0 counts as owned without any saved flag, so it can always be put in use and can never be
// bought.
bool glassOwned(int n) { return n == 0 || PlayerPrefs::GetBool(keys::magGlassesBought(n)); }

}  // namespace

// ---- Start, pages, closing ----------------------------------------------------

void StoreControl::start() {
    // initStore is public and may already have run by the time the engine calls start; the flag
    // keeps the setup from being done a second time.
    if (!started_) initStore();
}

void StoreControl::initStore() {
    started_ = true;
    engine::Log& log = engine().log();
    // 2. The labels.
    fillLabels(energyAmountsText, energyAmounts);
    fillLabels(energyCostsText, energyCosts);
    fillLabels(coinNamesText, coinNames);
    fillLabels(coinAmountsText, coinAmounts);
    fillLabels(hintAmountsText, hintAmounts);
    fillLabels(hintCostsText, hintCosts);
    fillLabels(hintNamesText, hintNames);
    fillLabels(packCoinsText, packCoins);
    fillLabels(packHintsText, packHints);
    fillLabels(packEnergyText, packEnergy);
    // 3.
    setupMagGlasses();
    // 4. The starter offer's deadline has passed, or it was taken.
    const std::int64_t diff = energy::secondsUntil(PlayerPrefs::GetLong(keys::starter), networkTimeMillis());
    log.log("diff = " + std::to_string(diff));
    if (!starterOfferContainer)
        if (engine::SceneObject* o = engine().find(kStarterOfferName)) starterOfferContainer = o;
    // A positive diff is time left. With diff at -5 the offer is hidden; at exactly 0 it still
    // stands.
    if (diff < 0 || PlayerPrefs::GetBool(keys::starterofferbought)) setShown(starterOfferContainer, false);
    // 5.
    hidePacksTaken();
    // 6.
    findPurchaseSuccessfulPopups();
}

// Fills only the popup references that are still empty, so one set by the scene is kept. The
// store's own popup is searched under this panel's transform, which gives the wide and the
// near-square panel each their own.
void StoreControl::findPurchaseSuccessfulPopups() {
    engine::Log& log = engine().log();
    if (!purchaseSuccessfulPopup) {
        log.log("purchasesuccessful popup is null");
        if (engine::Transform* ps = transform().find(kPurchaseSuccessfulPath)) {
            purchaseSuccessfulPopup = ps->sceneObject();
            log.log("purchasesuccessful popup is not null");
        } else {
            log.log("ps is null at start");
        }
    }
    // The second popup lies on the front end's canvas, so it needs both the front end loaded and
    // the canvas handed over. Otherwise the reference stays empty and buyPacks tries again when it
    // needs it.
    if (findFrontEnd() && !purchaseSuccessfulPopupMM)
        if (engine::SceneObject* canvas = frontEndCanvas.get())
            if (engine::Transform* ps = canvas->transform().find(names::kPurchaseSuccessfulName))
                purchaseSuccessfulPopupMM = ps->sceneObject();
}

// Only ever hides, and never shows an item again. It must therefore run after anything that may
// bring pack items into view, which is why setItems ends with it. The search by name is made only
// for a pack whose flag is set and whose reference is empty.
void StoreControl::hidePacksTaken() {
    auto lookUp = [this](engine::Ref<engine::SceneObject>& item, const char* name) {
        if (!item)
            if (engine::SceneObject* o = engine().find(name)) item = o;
    };
    if (PlayerPrefs::GetBool(keys::starterofferbought)) {
        lookUp(starterOfferContainer, kStarterOfferName);
        setShown(starterOfferContainer, false);
    }
    if (PlayerPrefs::GetBool(keys::mightyofferbought)) {
        lookUp(mightyOfferContainer, kMightyOfferName);
        setShown(mightyOfferContainer, false);
    }
    if (PlayerPrefs::GetBool(keys::noads)) {
        lookUp(noadsOfferContainer, kNoAdsOfferName);
        setShown(noadsOfferContainer, false);
    }
}

void StoreControl::openOnPage(int page) {
    sceneObject().setActive(true);
    if (engine::ToggleGroup* group = storeToggles.get()) group->setAllTogglesOff(true);
    // Only the tab is skipped when the page has no button; the page itself is still passed on to
    // setItems.
    if (page >= 0 && page < static_cast<int>(storeToggleButtons.size()))
        if (engine::Toggle* tab = storeToggleButtons[static_cast<std::size_t>(page)].get())
            tab->setIsOnWithoutNotify(true);
    // The page is chosen last. The handlers that hear the tabs go off have run by then, and the
    // tab switched on above stays silent, so nothing but this call shows the page.
    setItems(page);
}

void StoreControl::setItems(int item) {
    // Checked before anything is hidden, so a wrong number leaves the current page in view instead
    // of an empty panel.
    if (item < 0 || item >= static_cast<int>(storeItems.size())) {
        engine().log().warning("Store: there is no page " + std::to_string(item));
        return;
    }
    for (auto& page : storeItems) setShown(page, false);
    setShown(storeItems[static_cast<std::size_t>(item)], true);
    engine().log().log("set items " + std::to_string(item));
    hidePacksTaken();
}

// The popup sits under the panel, so hiding the panel alone would leave it switched on and it
// would come back the next time the store opens.
void StoreControl::exitStore() {
    sceneObject().setActive(false);
    setShown(purchaseSuccessfulPopup, false);
}

// ---- Each frame ---------------------------------------------------------------

void StoreControl::update() {
    // The order of the last two calls matters: both may set the daily free hint, and the advert
    // check in updateFreePanels has to have the final word when the front end is loaded.
    const std::int64_t now = networkTimeMillis();
    setText(bottomEnergy, energy::energyCounterText(now));
    setText(bottomHints, std::to_string(PlayerPrefs::GetInt(keys::hints)));
    setText(bottomCoins, std::to_string(PlayerPrefs::GetInt(keys::coins)));
    updateEnergy();
    updateStarterOfferTimer();
    updateFreePanels();
}

void StoreControl::updateEnergy() {
    NetworkClock& clock = networkClock();
    clock.pickUpFetch();
    if (clock.fetchDue(engine().time().time())) getNetworkTime();
    // Without a known time nothing is regenerated and the countdown keeps its last text. The fetch
    // is collected and, when due, started above this line, so the wait can end.
    if (!clock.known()) return;
    const std::int64_t now = clock.networkTimeMillis();
    const energy::Regeneration r = energy::regenerateEnergy(now, {false, nullptr});
    setText(bottomTimer, energy::energyCountdownText(now, r.energy, r.remaining));
    // The frame's length goes to the clock last, after the regeneration and the countdown have
    // both worked from the same `now`.
    clock.keepTime(engine().time().deltaTime());
}

void StoreControl::updateStarterOfferTimer() {
    // The seconds left cannot be told without a known time, so the offer is hidden instead of
    // showing a meaningless countdown.
    if (!networkClock().known()) {
        setShown(starterOfferContainer, false);
        return;
    }
    setText(starterOfferTimer, energy::starterCountdownText(
                                   energy::secondsUntil(PlayerPrefs::GetLong(keys::starter), networkTimeMillis())));
    // In a level updateFreePanels returns early, so this line alone decides there. On the front
    // end its result is overruled in the same frame if no advert is ready.
    if (PlayerPrefs::GetBool(keys::freehintavailable)) setShown(dailyFreeHint, true);
}

void StoreControl::updateFreePanels() {
    if (!findFrontEnd()) return;
    const AdsController* a = ads();
    const bool ready = a && a->rewardedAdAvailable();
    setShown(dailyFreeHint, PlayerPrefs::GetBool(keys::freehintavailable) && ready);
    // With ctot at 0, 1 or 2 the panel may show; at 3 it stays hidden. The limit must match the
    // one in getFreeCoins, which hides the panel as soon as the count passes 2.
    setShown(freeCoinsPanel, ready && PlayerPrefs::GetInt(keys::ctot) < 3);
}

// The clock is built on first use rather than in the constructor, because the time server is a
// setting the scene fills in after construction.
NetworkClock& StoreControl::networkClock() {
    if (!clock_) {
        clock_ = std::make_unique<NetworkClock>(engine().log(), timeServer);
        // Offline, the front end hands over the machine's time, which this
        // copy then keeps from the machine's clock as well.
        clock_->useMachineClockWhenOffline(engine().application().sharedSystemClock());
    }
    return *clock_;
}

// ---- Partners -------------------------------------------------------------------

engine::SceneObject* StoreControl::findFrontEnd() {
    // The reference is kept between calls and the search by name runs only while it is empty. The
    // result is null when no front end is loaded, and callers use that as the test for being in a
    // level.
    if (!fec)
        if (engine::SceneObject* o = engine().find(names::kFrontEndControlName)) fec = o;
    return fec.get();
}

// Returns null when no usable advert controller exists, so callers must check. Each call also
// hands over the no-advert popup if the controller lacks one, which is why the offers go through
// here and not straight to ads_.
AdsController* StoreControl::ads() {
    // The advert controller outlives every scene; a second copy brought by a
    // repeated front-end load is about to go and does not count.
    if (!ads_ || ads_->sceneObject().destroyPending()) {
        ads_ = engine::Ref<AdsController>();
        for (engine::SceneObject* o : engine().findAllWithTag(names::kAdsTag))
            if (!o->destroyPending())
                if (AdsController* a = o->getComponent<AdsController>()) {
                    ads_ = a;
                    break;
                }
    }
    // The no-advert popup lies on the store canvas, this panel's parent.
    if (AdsController* a = ads_.get(); a && !a->noAdsAvailable)
        if (engine::Transform* canvas = transform().parent())
            if (auto* container = canvas->sceneObject().getComponent<StoreContainerControl>())
                a->noAdsAvailable = container->noAdsAvailable;
    return ads_.get();
}

// The level name is appended straight to the prefix, so the colon that ends a prefix such as
// "BuyHints:" is the separator and has to be part of `what`.
void StoreControl::designEvent(const char* what, std::int32_t value) {
    const std::string name = std::string(what) + levels::analyticsLevelName(PlayerPrefs::GetInt(keys::levelnumber));
    if (services::Analytics* a = analytics.get())
        a->designEvent(name, static_cast<double>(value));
    else
        engine().log().log("Store: no analytics layer; " + name + " not sent");
}

// The count itself is out of range: with 3 items, 0 to 2 pass. A caller that reads two tables
// gives the smaller size, so an accepted index is good for both.
bool StoreControl::validItem(int index, std::size_t count, const char* what) {
    if (index >= 0 && static_cast<std::size_t>(index) < count) return true;
    engine().log().warning("Store: there is no " + std::string(what) + " " + std::to_string(index) +
                           "; nothing bought");
    return false;
}

void StoreControl::reshowSuccessAfterCoinPurchase() {
    if (packGranted_) reshow(purchaseSuccessfulPopup);
}

// ---- Bought with coins ----------------------------------------------------------

void StoreControl::buyEnergy(int t) {
    if (!validItem(t, std::min(energyAmounts.size(), energyCosts.size()), "energy item")) return;
    const std::size_t i = static_cast<std::size_t>(t);
    // Worked out in 64 bits so that the subtraction cannot overflow. With 200 coins and a cost of
    // 150, 50 remain; with 100 the result is -50 and the purchase is refused before anything is
    // changed. A result of exactly 0 is allowed.
    const std::int64_t newCoins = std::int64_t{PlayerPrefs::GetInt(keys::coins)} - energyCosts[i];
    if (newCoins < 0) {
        setShown(outOfCoinsPopup, true);
        return;
    }
    PlayerPrefs::SetInt(keys::coins, counts::saturatingAdd(newCoins, 0));
    counts::addToCount(keys::energy, energyAmounts[i], engine().log());
    // One save follows both changes, so the coins paid and the energy received are written
    // together.
    PlayerPrefs::saveGameOnDevice();
    reshowSuccessAfterCoinPurchase();
    designEvent("BuyEnergy:", energyAmounts[i]);
}

// Price and amount are constants, so there is no index to check. It serves the out-of-energy popup
// instead of a store page, hence the generic out-of-coins popup on refusal and the closing of the
// energy popup on success.
void StoreControl::buy3Energy() {
    const std::int64_t newCoins = std::int64_t{PlayerPrefs::GetInt(keys::coins)} - kThreeEnergyPrice;
    if (newCoins < 0) {
        setShown(outOfCoinsPopupGeneric, true);
        return;
    }
    PlayerPrefs::SetInt(keys::coins, counts::saturatingAdd(newCoins, 0));
    const std::int32_t energy = counts::addToCount(keys::energy, kThreeEnergy, engine().log());
    PlayerPrefs::saveGameOnDevice();
    setShown(outOfEnergyFirstTimePopup, false);
    designEvent("Buy3Energy:", energy);
}

void StoreControl::buyHints(int t) {
    if (!validItem(t, std::min(hintAmounts.size(), hintCosts.size()), "hint item")) return;
    const std::size_t i = static_cast<std::size_t>(t);
    // The entry is added to the balance: a price is a negative entry.
    const std::int64_t newCoins = std::int64_t{PlayerPrefs::GetInt(keys::coins)} + hintCosts[i];
    // With 500 coins and an entry of -200 the result is 300 and the purchase goes on; with 100
    // coins it is -100 and is refused. Entering prices as positive numbers would pay the player.
    if (newCoins < 0) {
        setShown(outOfCoinsPopup, true);
        return;
    }
    counts::addToCount(keys::coins, hintCosts[i], engine().log());
    counts::addToCount(keys::hints, hintAmounts[i], engine().log());
    PlayerPrefs::saveGameOnDevice();
    reshowSuccessAfterCoinPurchase();
    designEvent("BuyHints:", hintAmounts[i]);
}

// Buying only records ownership and does not put the glass in use; that takes a separate press,
// handled by chooseMagGlass. Both finish in setupMagGlasses, which redraws the buttons from the
// saved values.
void StoreControl::buyMagGlasses(int n) {
    if (!validItem(n, std::min(magCosts.size(), magButtonsBuy.size()), "glass")) return;
    // An owned glass is never paid for twice.
    if (glassOwned(n)) {
        engine().log().warning("Store: glass " + std::to_string(n) + " is owned already; nothing bought");
        return;
    }
    const std::int64_t newCoins = std::int64_t{PlayerPrefs::GetInt(keys::coins)} - magCosts[static_cast<std::size_t>(n)];
    if (newCoins < 0) {
        setShown(outOfCoinsPopup, true);
        return;
    }
    PlayerPrefs::SetInt(keys::coins, counts::saturatingAdd(newCoins, 0));
    PlayerPrefs::SetBool(keys::magGlassesBought(n), true);
    PlayerPrefs::saveGameOnDevice();
    setupMagGlasses();
}

void StoreControl::chooseMagGlass(int n) {
    if (!glasses::isGlass(n)) {
        engine().log().warning("Store: there is no glass " + std::to_string(n) + " to put in use");
        return;
    }
    // Ownership is checked here as well as by the hidden button, so the saved glass in use is
    // never set by this method to one the player has not got.
    if (!glassOwned(n)) {
        engine().log().warning("Store: glass " + std::to_string(n) + " is not owned; the glass in use stays");
        return;
    }
    PlayerPrefs::SetInt(keys::magglass, n);
    PlayerPrefs::saveGameOnDevice();
    setupMagGlasses();
}

void StoreControl::setupMagGlasses() {
    // The button and picture lists may differ in length. A missing entry becomes an empty
    // reference, which setShown ignores.
    auto at = [](const std::vector<engine::Ref<engine::SceneObject>>& v, std::size_t i) {
        return i < v.size() ? v[i] : engine::Ref<engine::SceneObject>();
    };
    // First every owned glass is put back to "can be equipped", then the one in use is marked
    // below. With glasses 0 and 2 owned and 2 in use, both get the equip button and 2 then swaps
    // it for the equipped mark. In the other order the mark would be wiped.
    for (std::size_t n = 0; n < magButtonsBuy.size(); ++n) {
        if (!glassOwned(static_cast<int>(n))) continue;
        setShown(at(magButtonsEquip, n), true);
        setShown(at(magButtonsEquipped, n), false);
        setShown(at(magGlasses, n), true);
        // The owned glass's equip button takes the buy button's place.
        setShown(at(magButtonsBuy, n), false);
    }
    // The store marks glasses 0 to 5 in use; the Town glass is not in it.
    const std::int32_t m = PlayerPrefs::GetInt(keys::magglass);
    if (m >= 0 && m < glasses::kStoreGlassCount) {
        setShown(at(magButtonsEquip, static_cast<std::size_t>(m)), false);
        setShown(at(magButtonsEquipped, static_cast<std::size_t>(m)), true);
    }
}

// ---- Sold for money ----------------------------------------------------------------

void StoreControl::purchase(const services::Product& product, std::function<void(StoreControl&)> grant) {
    engine::Log& log = engine().log();
    services::Purchases* layer = purchases.get();
    if (!layer) {
        log.warning("purchases: no store on this build");
        boughtStarterOfferFromPopup = false;
        return;
    }
    // One purchase at a time: a second press while the first waits for its
    // answer would pay twice.
    if (purchaseInFlight_) {
        log.log("Store: a purchase is waiting for its answer; " + product.id + " not asked for");
        return;
    }
    // Set before buy() is called, so that an answer arriving during the call clears the flag and
    // is not overwritten afterwards.
    purchaseInFlight_ = true;
    log.log("Store: buying " + product.id);
    // The answer may come after the panel is gone, so the callback holds a reference it can test
    // instead of `this`. The product id is copied and the log is captured separately, which lets
    // it still report the result in that case.
    layer->buy(product, [ref = engine::Ref<StoreControl>(*this), id = product.id, grant = std::move(grant),
                         log = &log](services::PurchaseResult result) {
        StoreControl* s = ref.get();
        if (!s) {
            log->error("Store: the purchase of " + id + " came back " + services::purchaseResultName(result) +
                       " after the store had gone");
            return;
        }
        // Cleared ahead of the result check, so a failed purchase frees the store for a new
        // attempt just as a completed one does.
        s->purchaseInFlight_ = false;
        if (result != services::PurchaseResult::Completed) {
            s->purchaseFailed(id, result);
            return;
        }
        log->log("Store: purchase of " + id + " completed");
        grant(*s);
    });
}

void StoreControl::purchaseFailed(const std::string& productId, services::PurchaseResult result) {
    engine().log().log("Store: purchase of " + productId + " " + services::purchaseResultName(result) +
                       "; nothing granted");
    // Left set, the flag would send the success of a later starter offer bought inside the store
    // to the front end's popup.
    boughtStarterOfferFromPopup = false;
    switch (result) {
        case services::PurchaseResult::Cancelled: showPurchaseMessage("Purchase cancelled.\nNothing was charged."); break;
        case services::PurchaseResult::Pending:
            showPurchaseMessage("Your purchase is waiting for approval.\nIt arrives once it is approved.");
            break;
        default: showPurchaseMessage("The purchase did not go through.\nNothing was charged."); break;
    }
}

void StoreControl::showPurchaseMessage(const std::string& text) {
    // The text goes in first, so the popup never reappears with the previous message.
    setText(purchaseMessageText, text);
    reshow(purchaseMessage);
}

void StoreControl::purchaseCoins(int t) {
    if (!validItem(t, coinAmounts.size(), "coin pack")) return;
    // Two conditions must hold: the pack has a row in this panel's table, which gives the coins to
    // grant, and a product to charge for. Both are settled before any money is asked for.
    const services::Product* product = products::coinPack(t);
    if (!product) {
        engine().log().warning("Store: coin pack " + std::to_string(t) + " is not for sale");
        return;
    }
    purchase(*product, [t](StoreControl& s) { s.buyCoins(t); });
}

// Grants the coins without asking for payment, so it should be reached only through a completed
// purchase. The index is checked again because the method is public.
void StoreControl::buyCoins(int t) {
    if (!validItem(t, coinAmounts.size(), "coin pack")) return;
    const std::int32_t amount = coinAmounts[static_cast<std::size_t>(t)];
    counts::addToCount(keys::coins, amount, engine().log());
    PlayerPrefs::saveGameOnDevice();
    packGranted_ = true;
    reshow(purchaseSuccessfulPopup);
    designEvent("BuyCoins:", amount);
}

void StoreControl::purchasePack(int t) {
    // The range check has to come first, since the product pointer is dereferenced below without a
    // test.
    if (t < 0 || t >= products::kPackCount) {
        engine().log().warning("Store: there is no pack " + std::to_string(t) + "; nothing bought");
        boughtStarterOfferFromPopup = false;
        return;
    }
    purchase(*products::pack(t), [t](StoreControl& s) { s.buyPacks(t); });
}

void StoreControl::buyStarterOfferFromPopup() {
    // Set before the request, because buyPacks reads it when the answer comes.
    boughtStarterOfferFromPopup = true;
    purchasePack(products::kStarterOffer);
}

// The grant for a paid pack, in this order: amounts, ownership flags, save, popup. Everything the
// player paid for is stored before any popup is looked for, so the early return for a missing
// popup loses nothing.
void StoreControl::buyPacks(int t) {
    engine::Log& log = engine().log();
    if (t < 0 || t >= products::kPackCount) {
        log.warning("Store: there is no pack " + std::to_string(t) + "; nothing granted");
        boughtStarterOfferFromPopup = false;
        return;
    }
    packGranted_ = true;
    std::int64_t coins = 0, hints = 0, energy = 0;
    // An index is used only if all three tables have it. Otherwise the amounts stay 0, but the
    // rest of the grant, such as the flags, still goes through.
    auto addEntry = [&](std::size_t i) {
        if (i < packCoins.size() && i < packHints.size() && i < packEnergy.size()) {
            coins = packCoins[i];
            hints = packHints[i];
            energy = packEnergy[i];
        } else {
            log.warning("Store: pack " + std::to_string(i) + " has no entry in the pack tables; nothing added");
        }
    };
    bool advertsOff = false;
    // Unlike the helper in hidePacksTaken, this one also hides the item, since the pack has just
    // been bought.
    auto lookUp = [this](engine::Ref<engine::SceneObject>& item, const char* name) {
        if (!item)
            if (engine::SceneObject* o = engine().find(name)) item = o;
        setShown(item, false);
    };
    // 2.
    switch (t) {
        case products::kStarterOffer:
            if (!packCoins.empty() && !packHints.empty() && !packEnergy.empty())
                addEntry(0);
            else
                log.log("packCoins is 0!!!");
            lookUp(starterOfferContainer, kStarterOfferName);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
            break;
        case products::kGreatBundle: addEntry(1); break;
        case products::kMightyBundle:
            addEntry(2);
            lookUp(mightyOfferContainer, kMightyOfferName);
            PlayerPrefs::SetBool(keys::mightyofferbought, true);
            advertsOff = true;
            break;
        // This pack has no row in the tables: coins, hints and energy stay 0 and the additions
        // below add nothing.
        case products::kNoAds:
            lookUp(noadsOfferContainer, kNoAdsOfferName);
            advertsOff = true;
            break;
        default: break;
    }
    // 3.
    const std::int32_t c = counts::addToCount(keys::coins, coins, log);
    const std::int32_t h = counts::addToCount(keys::hints, hints, log);
    const std::int32_t en = counts::addToCount(keys::energy, energy, log);
    log.log("Coins bought = " + std::to_string(c));
    log.log("Hints bought = " + std::to_string(h));
    log.log("Energy bought = " + std::to_string(en));
    // Shared by the mighty bundle and the no-adverts pack, so hidePacksTaken hides the no-adverts
    // item after either of them.
    if (advertsOff) PlayerPrefs::SetBool(keys::noads, true);
    PlayerPrefs::saveGameOnDevice();
    // 4.
    if (!purchaseSuccessfulPopup) {
        if (engine::Transform* ps = transform().find(kPurchaseSuccessfulPath))
            purchaseSuccessfulPopup = ps->sceneObject();
        else
            log.log("ps is nul!!!");
    }
    if (!findFrontEnd()) {
        log.log("fec is null");
    } else if (!purchaseSuccessfulPopupMM) {
        engine::Transform* ps = frontEndCanvas ? frontEndCanvas->transform().find(names::kPurchaseSuccessfulName) : nullptr;
        if (ps)
            purchaseSuccessfulPopupMM = ps->sceneObject();
        else
            log.log("psmm is nul!!!");
    }
    // 5.
    if (t != products::kStarterOffer || !boughtStarterOfferFromPopup) {
        log.log("displaying successful purchase in store");
        if (!purchaseSuccessfulPopup) {
            log.log("purchaseSuccessfulPopup is null");
            return;
        }
        reshow(purchaseSuccessfulPopup);
    } else {
        log.log("displaying successful purchase on front end");
        boughtStarterOfferFromPopup = false;
        if (!purchaseSuccessfulPopupMM)
            log.log("purchaseSuccessfulPopupMM is null");
        else
            reshow(purchaseSuccessfulPopupMM);
    }
}

// ---- Paid by a rewarded advert --------------------------------------------------------

void StoreControl::getFreeCoins() {
    // Dropping the kept reference forces a fresh search, so the check below rests on what is
    // loaded now.
    fec = engine::Ref<engine::SceneObject>();
    AdsController* a = ads();
    if (findFrontEnd() && a && a->rewardedAdAvailable()) {
        // The advert is counted when it is started, not when it has been watched. From 2 the count
        // goes to 3, which hides the panel here and keeps it hidden in updateFreePanels.
        const std::int32_t ctot = PlayerPrefs::GetInt(keys::ctot) + 1;
        PlayerPrefs::SetInt(keys::ctot, ctot);
        engine().log().log("coin tot = " + std::to_string(ctot));
        // The third advert of the day is the last.
        if (ctot > 2) setShown(freeCoinsPanel, false);
        // No coins are added here; the flag tells the advert controller which reward this advert
        // is for, so it is set before the advert is shown.
        a->freeCoins = true;
        engine().log().log("get free coins...");
        a->ShowRewardedAd();
        return;
    }
    // Reached when the front end is not loaded or no advert is ready; the day's count is untouched
    // in both cases.
    if (a) a->showNoAdsAvailable();
}

// Unlike the free coins, this also works without the front end, whose search result is not tested.
// The hint counts as taken once the advert is started, and the hint balance is not changed here.
void StoreControl::getFreeHint() {
    fec = engine::Ref<engine::SceneObject>();
    findFrontEnd();
    AdsController* a = ads();
    if (!a) return;
    // This test precedes the bookkeeping, so a press with no advert ready does not use up the
    // day's hint.
    if (!a->rewardedAdAvailable()) {
        a->showNoAdsAvailable();
        return;
    }
    a->freeHint = true;
    keys::recordFreeHintTaken(networkTimeMillis());
    PlayerPrefs::SetBool(keys::freehintavailable, false);
    setShown(dailyFreeHint, false);
    engine().log().log("get free hint...");
    a->ShowRewardedAd();
}

}  // namespace Quillon
