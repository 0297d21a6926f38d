// The store played through the real front end and a level's HUD: prices met
// exactly and one coin short, hints with their sign, the packs and what they
// hide, the purchase-successful popups, the starter offer from the front
// end's popup, the glasses, the free offers of a rewarded advert, the events
// the store sends and the bad button arguments it refuses.

#include <climits>
#include <deque>
#include <fstream>

#include <nlohmann/json.hpp>

#include "economy/Products.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "platform/services/Analytics.h"
#include "platform/services/Purchases.h"
#include "services/AdsController.h"
#include "tests/scenario/LevelScenario.h"

namespace scenario {
namespace {

using Quillon::AdsController;
using Quillon::StoreControl;
using services::PurchaseResult;

// The platform's store as a test answers it: every purchase waits until the
// test answers it, or gets `autoAnswer` on the next frame.
class AnsweredPurchases : public services::Purchases {
public:
    explicit AnsweredPurchases(engine::MainThreadQueue* queue) : queue_(queue) {}
    void buy(const services::Product& product, Done done) override {
        asked.push_back(product.id);
        if (autoAnswer)
            queue_->post([done, r = *autoAnswer] { done(r); });
        else
            waiting_.push_back(std::move(done));
    }
    void restore(Restored done) override {
        queue_->post([done] { done({}); });
    }
    // The oldest waiting purchase answered.
    bool answer(PurchaseResult r) {
        if (waiting_.empty()) return false;
        Done d = std::move(waiting_.front());
        waiting_.pop_front();
        d(r);
        return true;
    }
    std::optional<PurchaseResult> autoAnswer = PurchaseResult::Completed;
    std::vector<std::string> asked;

private:
    engine::MainThreadQueue* queue_;
    std::deque<Done> waiting_;
};

class StoreScenario : public LevelScenario {
protected:
    void SetUp() override {
        LevelScenario::SetUp();
        answered = std::make_shared<AnsweredPurchases>(&runner.engine().mainThreadQueue());
        config.purchases = answered;
    }

    // A new run of the game on the same data folder: the store canvas, its
    // panels and what they hid go with the old one.
    void newRun() {
        killAndRestart();
        answered = std::make_shared<AnsweredPurchases>(&runner.engine().mainThreadQueue());
        config.purchases = answered;
    }

    // The front end on a saved game past the first levels, with `coins`.
    void frontEndWith(int coins, const std::function<void()>& edit = {}) {
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelreached, 6);
            PlayerPrefs::SetInt(keys::levelnumber, 6);
            PlayerPrefs::SetBool(keys::starterofferbought, true);  // its popup stays away
            PlayerPrefs::SetInt(keys::coins, coins);
            if (edit) edit();
        });
        startFrontEnd();
        frames(2);
    }

    StoreControl& store() { return *fec().storeControl; }
    // The panel's name ("Store Wide") before an item's own.
    std::string item(const std::string& name) { return store().sceneObject().name() + " " + name; }
    // Opens the store on `page` through its tab.
    void openPage(int page) {
        // The player closes a purchase-successful popup before going on.
        if (store().purchaseSuccessfulPopup) store().purchaseSuccessfulPopup->setActive(false);
        store().goToBuyEnergy();
        frames(1);
        const char* tabs[] = {"Energy", "Coins", "Hints", "Packs", "Glasses"};
        if (page != 0) press(item(std::string("Tab ") + tabs[page]));
        ASSERT_TRUE(shown(store().storeItems[static_cast<std::size_t>(page)])) << "page " << page;
    }

    int coins() { return PlayerPrefs::GetInt(keys::coins); }
    int hints() { return PlayerPrefs::GetInt(keys::hints); }
    int energy() { return PlayerPrefs::GetInt(keys::energy); }

    // The design events in the analytics file, as (name, value).
    std::vector<std::pair<std::string, double>> designEvents() {
        std::vector<std::pair<std::string, double>> out;
        for (const nlohmann::json& j : analyticsEvents("design"))
            out.emplace_back(j.value("name", std::string()), j.value("value", 0.0));
        return out;
    }

    AdsController& ads() { return *runner.engine().findWithTag(names::kAdsTag)->getComponent<AdsController>(); }

    std::shared_ptr<AnsweredPurchases> answered;
};

// A price met exactly buys and leaves 0 coins; one coin short shows the
// out-of-coins popup and changes nothing.
TEST_F(StoreScenario, APriceMetExactlyBuysAndOneCoinShortShowsOutOfCoins) {
    struct Case {
        const char* what;
        int page;
        const char* button;
        int price;
        std::function<int()> count;
        int gain;
    };
    const Case cases[] = {
        {"energy item 2", 0, "Energy Item 2 Buy Button", 450, [this] { return energy(); }, 5},
        {"hint item 1", 2, "Hint Item 1 Buy Button", 125, [this] { return hints(); }, 1},
        {"glass 3", 4, "Glass 3 Buy Button", 1200,
         [] { return PlayerPrefs::GetBool(keys::magGlassesBought(3)) ? 1 : 0; }, 1},
    };
    for (const Case& c : cases)
        for (const int have : {c.price - 1, c.price}) {  // short first: a glass once owned stays owned in the run
            SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(have) + " coins");
            frontEndWith(have);
            openPage(c.page);
            const int before = c.count();
            press(item(c.button));
            if (have == c.price) {
                EXPECT_EQ(coins(), 0);
                EXPECT_EQ(c.count(), before + c.gain);
                EXPECT_FALSE(shown(store().outOfCoinsPopup));
                reloadSavedGame();  // saved, not only in memory
                EXPECT_EQ(coins(), 0);
                EXPECT_EQ(c.count(), before + c.gain);
            } else {
                EXPECT_TRUE(shown(store().outOfCoinsPopup));
                EXPECT_EQ(coins(), have);
                EXPECT_EQ(c.count(), before);
            }
            store().outOfCoinsPopup->setActive(false);
        }
}

// The hint items' entries are added to the balance as they stand, and their
// labels show the sign.
TEST_F(StoreScenario, HintEntriesAreAddedWithTheirSign) {
    frontEndWith(100);
    StoreControl& s = store();
    openPage(2);  // the labels are filled when the panel first opens
    for (std::size_t i = 0; i < s.hintCosts.size(); ++i)
        EXPECT_EQ(s.hintCostsText[i]->text(), std::to_string(s.hintCosts[i]));
    EXPECT_EQ(s.hintCostsText[0]->text().front(), '-');
    // An entry of -100 with 100 coins leaves 0; with 99 it is refused.
    s.hintCosts[0] = -100;
    openPage(2);
    press(item("Hint Item 1 Buy Button"));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(hints(), 1 + 3);  // the reset game's 3, and one bought
    PlayerPrefs::SetInt(keys::coins, 99);
    press(item("Hint Item 1 Buy Button"));
    EXPECT_TRUE(shown(s.outOfCoinsPopup));
    EXPECT_EQ(coins(), 99);
    // A positive entry pays coins with the hints.
    s.hintCosts[1] = 50;
    s.outOfCoinsPopup->setActive(false);
    press(item("Hint Item 2 Buy Button"));
    EXPECT_EQ(coins(), 149);
}

// Each pack grants its table's entry and hides what it hides; packs 2 and 3
// switch adverts off; pack 1 can be taken again.
TEST_F(StoreScenario, EachPackGrantsItsEntryAndHidesWhatItHides) {
    struct Case {
        int pack;
        const char* itemName;
        bool hides;
        const Quillon::keys::Key<bool>* flag;
        bool noads;
    };
    const Case cases[] = {
        {0, StoreControl::kStarterOfferName, true, &keys::starterofferbought, false},
        {1, "BundlePurchase_2", false, nullptr, false},
        {2, StoreControl::kMightyOfferName, true, &keys::mightyofferbought, true},
        {3, StoreControl::kNoAdsOfferName, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack));
        newRun();
        frontEndWith(10, [] {
            PlayerPrefs::SetBool(keys::starterofferbought, false);
            PlayerPrefs::SetLong(keys::starter, kServerTime + 3600);
            PlayerPrefs::SetBool(keys::testbuild, true);  // the front end's own offer popup stays away
        });
        ASSERT_TRUE(waitForNetworkTime());
        openPage(3);
        StoreControl& s = store();
        const int c0 = coins(), h0 = hints(), e0 = energy();
        const std::size_t i = static_cast<std::size_t>(c.pack);
        const int addCoins = c.pack < 3 ? s.packCoins[i] : 0, addHints = c.pack < 3 ? s.packHints[i] : 0,
                  addEnergy = c.pack < 3 ? s.packEnergy[i] : 0;
        const std::size_t before = answered->asked.size();
        press(std::string(c.itemName) + " Buy Button");
        frames(1);  // the purchase's answer
        ASSERT_EQ(answered->asked.size(), before + 1);
        EXPECT_EQ(answered->asked.back(), Quillon::products::pack(c.pack)->id);
        EXPECT_EQ(coins(), c0 + addCoins);
        EXPECT_EQ(hints(), h0 + addHints);
        EXPECT_EQ(energy(), e0 + addEnergy);
        EXPECT_EQ(runner.engine().find(c.itemName) == nullptr, c.hides);
        if (c.flag) EXPECT_TRUE(PlayerPrefs::GetBool(*c.flag));
        EXPECT_EQ(PlayerPrefs::GetBool(keys::noads), c.noads);
        EXPECT_TRUE(shown(s.purchaseSuccessfulPopup));
        if (c.pack == 1) {  // again
            s.purchaseSuccessfulPopup->setActive(false);
            press(std::string(c.itemName) + " Buy Button");
            frames(1);
            EXPECT_EQ(coins(), c0 + 2 * addCoins);
        }
        // What a pack hid stays hidden on every later opening, in a new run.
        reloadSavedGame();
        EXPECT_EQ(coins(), c0 + addCoins * (c.pack == 1 ? 2 : 1));
        s.exitStore();
        openPage(3);
        EXPECT_EQ(runner.engine().find(c.itemName) == nullptr, c.hides);
    }
}

// A purchase that does not complete grants nothing and says so; a pending one
// grants nothing until it completes; a second press while one waits asks
// nothing more.
TEST_F(StoreScenario, OnlyACompletedPurchaseGrants) {
    struct Case {
        PurchaseResult answer;
        const char* message;
    };
    const Case cases[] = {{PurchaseResult::Cancelled, "cancelled"},
                          {PurchaseResult::Failed, "did not go through"},
                          {PurchaseResult::Pending, "waiting for approval"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(services::purchaseResultName(c.answer));
        frontEndWith(10);
        answered->autoAnswer.reset();
        openPage(1);
        press(item("Coin Pack 2 Buy Button"));
        press(item("Coin Pack 2 Buy Button"));
        EXPECT_TRUE(store().purchaseInFlight());
        EXPECT_TRUE(log->contains("a purchase is waiting for its answer"));
        ASSERT_TRUE(answered->answer(c.answer));
        EXPECT_FALSE(answered->answer(c.answer));  // the second press asked nothing
        frames(1);
        EXPECT_EQ(coins(), 10);
        EXPECT_FALSE(shown(store().purchaseSuccessfulPopup));
        EXPECT_TRUE(shown(store().purchaseMessage));
        EXPECT_NE(store().purchaseMessageText->text().find(c.message), std::string::npos);
        EXPECT_TRUE(log->contains(std::string("; nothing granted")));
        EXPECT_TRUE(designEvents().empty());
        store().purchaseMessage->setActive(false);
    }
    // Completed at last: granted, with its event.
    press(item("Coin Pack 2 Buy Button"));
    ASSERT_TRUE(answered->answer(PurchaseResult::Completed));
    EXPECT_EQ(coins(), 10 + store().coinAmounts[1]);
}

// In a fresh run, buying with coins shows no purchase-successful popup; once
// a coin pack has been granted in the run, it does.
TEST_F(StoreScenario, ThePurchaseSuccessfulPopupOfAFreshRun) {
    frontEndWith(5000);
    openPage(0);
    press(item("Energy Item 1 Buy Button"));
    EXPECT_EQ(coins(), 5000 - 100);
    EXPECT_FALSE(shown(store().purchaseSuccessfulPopup));
    openPage(2);
    press(item("Hint Item 1 Buy Button"));
    EXPECT_FALSE(shown(store().purchaseSuccessfulPopup));
    openPage(1);
    press(item("Coin Pack 1 Buy Button"));
    frames(1);
    EXPECT_TRUE(shown(store().purchaseSuccessfulPopup));
    store().purchaseSuccessfulPopup->setActive(false);
    openPage(0);
    press(item("Energy Item 1 Buy Button"));
    EXPECT_TRUE(shown(store().purchaseSuccessfulPopup));
    // Closing the store hides it.
    store().exitStore();
    EXPECT_FALSE(shown(store().purchaseSuccessfulPopup));
}

// The starter offer taken from the front end's popup shows the front end's
// purchase-successful popup; taken in the store, the store's.
TEST_F(StoreScenario, TheStarterOfferFromTheFrontEndsPopup) {
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 6);
        PlayerPrefs::SetLong(keys::starter, kServerTime + 3600);
    });
    startFrontEnd();
    ASSERT_TRUE(waitForNetworkTime());
    StoreControl& s = store();
    engine::SceneObject& starterPopup = *fec().starterOfferPopup;
    for (int i = 0; i < 200 && !starterPopup.activeInHierarchy(); ++i) runner.step();
    ASSERT_TRUE(starterPopup.activeInHierarchy());
    const int c0 = coins();
    press(ui::kStarterOfferBuyButton);
    frames(1);
    EXPECT_FALSE(starterPopup.activeInHierarchy());
    EXPECT_EQ(coins(), c0 + s.packCoins[0]);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::starterofferbought));
    EXPECT_TRUE(shown(s.purchaseSuccessfulPopupMM));
    EXPECT_FALSE(shown(s.purchaseSuccessfulPopup));
    EXPECT_FALSE(s.boughtStarterOfferFromPopup);
    EXPECT_TRUE(log->contains("displaying successful purchase on front end"));

    // In the store (offered again as a test would): the store's popup.
    s.purchaseSuccessfulPopupMM->setActive(false);
    PlayerPrefs::SetBool(keys::starterofferbought, false);
    s.starterOfferContainer->setActive(true);
    openPage(3);
    press(std::string(StoreControl::kStarterOfferName) + " Buy Button");
    frames(1);
    EXPECT_TRUE(shown(s.purchaseSuccessfulPopup));
    EXPECT_FALSE(shown(s.purchaseSuccessfulPopupMM));
    EXPECT_TRUE(log->contains("displaying successful purchase in store"));
}

// The first out-of-energy popup's three energy for 150 coins.
TEST_F(StoreScenario, ThreeEnergyForCoinsFromTheOutOfEnergyPopup) {
    for (const int have : {149, 150}) {
        SCOPED_TRACE(std::to_string(have) + " coins");
        frontEndWith(have, [] { PlayerPrefs::SetInt(keys::energy, 2); });
        StoreControl& s = store();
        s.outOfEnergyFirstTimePopup->setActive(true);
        frames(1);
        press(ui::kBuyThreeEnergyButton);
        if (have == 149) {
            EXPECT_TRUE(shown(s.outOfCoinsPopupGeneric));
            EXPECT_EQ(energy(), 2);
            EXPECT_EQ(coins(), 149);
            s.outOfCoinsPopupGeneric->setActive(false);
        } else {
            EXPECT_EQ(coins(), 0);
            EXPECT_EQ(energy(), 5);
            EXPECT_FALSE(shown(s.outOfEnergyFirstTimePopup));
            const auto events = designEvents();
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back(), std::make_pair(std::string("Buy3Energy:Level 06"), 5.0));
        }
    }
}

// The ordinary out-of-energy popup leads to the store's energy page.
TEST_F(StoreScenario, TheOutOfEnergyPopupOpensTheEnergyPage) {
    frontEndWith(0);
    store().outOfEnergyPopup->setActive(true);
    frames(1);
    press(ui::kOutOfEnergyStoreButton);
    EXPECT_FALSE(shown(store().outOfEnergyPopup));
    EXPECT_TRUE(store().sceneObject().activeInHierarchy());
    EXPECT_TRUE(shown(store().storeItems[0]));
    EXPECT_TRUE(store().storeToggleButtons[0]->isOn());
}

// The store's design events: the name carries the level (a 0 before levels
// under 10) and the amount.
TEST_F(StoreScenario, TheStoresAnalyticsEvents) {
    struct Case {
        int level;
        const char* level_text;
    };
    for (const Case c : {Case{9, "Level 09"}, Case{10, "Level 10"}}) {
        SCOPED_TRACE(c.level);
        newRun();
        frontEndWith(5000, [&] { PlayerPrefs::SetInt(keys::levelnumber, c.level); });
        StoreControl& s = store();
        openPage(0);
        press(item("Energy Item 3 Buy Button"));
        openPage(2);
        press(item("Hint Item 2 Buy Button"));
        openPage(1);
        press(item("Coin Pack 4 Buy Button"));
        frames(1);
        openPage(3);
        press("BundlePurchase_2 Buy Button");  // packs send nothing
        frames(1);
        openPage(4);
        press(item("Glass 1 Buy Button"));  // nor do glasses
        const std::string l = c.level_text;
        const std::vector<std::pair<std::string, double>> expected = {
            {"BuyEnergy:" + l, s.energyAmounts[2]},
            {"BuyHints:" + l, s.hintAmounts[1]},
            {"BuyCoins:" + l, s.coinAmounts[3]},
        };
        auto events = designEvents();
        // Only this case's events (the file keeps the earlier case's).
        if (events.size() > expected.size()) events.erase(events.begin(), events.end() - expected.size());
        EXPECT_EQ(events, expected);
    }
}

// Buying a glass owns it without putting it in use; its equip button puts it
// in use; the store marks only glasses 0 to 5 in use.
TEST_F(StoreScenario, GlassesAreBoughtEquippedAndMarked) {
    frontEndWith(500);
    StoreControl& s = store();
    openPage(4);
    // A fresh game: glass 0 is in use, the others keep their buy buttons.
    EXPECT_TRUE(shown(s.magButtonsEquipped[0]));
    EXPECT_FALSE(shown(s.magButtonsEquip[0]));
    for (std::size_t g = 1; g < s.magButtonsBuy.size(); ++g) {
        EXPECT_TRUE(shown(s.magButtonsBuy[g])) << g;
        EXPECT_FALSE(shown(s.magGlasses[g])) << g;
        EXPECT_FALSE(shown(s.magButtonsEquipped[g])) << g;
    }
    press(item("Glass 1 Buy Button"));
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(shown(s.magGlasses[1]));
    EXPECT_TRUE(shown(s.magButtonsEquip[1]));
    EXPECT_FALSE(shown(s.magButtonsBuy[1]));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::magglass), 0);
    press(item("Glass 1 Equip Button"));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::magglass), 1);
    EXPECT_TRUE(shown(s.magButtonsEquipped[1]));
    EXPECT_TRUE(shown(s.magButtonsEquip[0]));
    EXPECT_FALSE(shown(s.magButtonsEquipped[0]));
    // The Town glass (6) in use: no glass of the store is marked.
    PlayerPrefs::SetInt(keys::magglass, 6);
    s.setupMagGlasses();
    for (std::size_t g = 0; g < s.magButtonsEquipped.size(); ++g) EXPECT_FALSE(shown(s.magButtonsEquipped[g])) << g;
}

// Out-of-range button arguments log a line and change nothing; a grant near
// the limit of a saved number holds at the limit.
TEST_F(StoreScenario, BadArgumentsChangeNothingAndGrantsNeverWrap) {
    frontEndWith(300);
    StoreControl& s = store();
    openPage(0);
    const int c0 = coins(), h0 = hints(), e0 = energy(), g0 = PlayerPrefs::GetInt(keys::magglass);
    s.buyEnergy(3);
    s.buyEnergy(-1);
    s.buyHints(9);
    s.buyMagGlasses(-1);
    s.buyMagGlasses(6);
    s.chooseMagGlass(4);  // not owned
    s.chooseMagGlass(-1);
    s.purchasePack(7);
    s.purchaseCoins(4);
    s.buyPacks(7);
    s.buyCoins(-2);
    s.setItems(9);
    frames(1);
    EXPECT_EQ(coins(), c0);
    EXPECT_EQ(hints(), h0);
    EXPECT_EQ(energy(), e0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::magglass), g0);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::magGlassesBought(6)));
    EXPECT_TRUE(answered->asked.empty());
    EXPECT_TRUE(shown(s.storeItems[0]));  // the page shown stays
    for (const char* line : {"there is no energy item 3", "there is no hint item 9", "there is no glass -1",
                             "glass 4 is not owned", "there is no pack 7", "there is no coin pack 4",
                             "there is no page 9"})
        EXPECT_TRUE(log->contains(line)) << line;

    // Coins near the limit: a coin pack holds at the limit, logged.
    PlayerPrefs::SetInt(keys::coins, INT_MAX - 10);
    PlayerPrefs::SetInt(keys::hints, -5);
    s.buyCoins(3);
    EXPECT_EQ(coins(), INT_MAX);
    s.buyPacks(1);
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(hints(), -5 + s.packHints[1]);
}

// Free coins and the daily free hint through the advert controller: with an
// advert ready the flag is set and the advert shown; without one the
// no-advert popup shows and nothing changes.
TEST_F(StoreScenario, FreeCoinsAndTheFreeHintThroughTheAdvertController) {
    frontEndWith(0, [] { PlayerPrefs::SetBool(keys::freehintavailable, true); });
    ASSERT_TRUE(waitForNetworkTime());
    StoreControl& s = store();
    AdsController& a = ads();
    openPage(1);
    // No advert ready: the offers are hidden; pressed anyway, the no-advert
    // popup shows.
    EXPECT_FALSE(shown(s.freeCoinsPanel));
    s.getFreeCoins();
    s.getFreeHint();
    EXPECT_TRUE(shown(a.noAdsAvailable));
    EXPECT_FALSE(a.freeCoins);
    EXPECT_FALSE(a.freeHint);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::ctot), 0);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::freehintavailable));
    a.noAdsAvailable->setActive(false);

    // Adverts come: the offers show.
    // (The controller starts the layer once the front end has run 30 frames.)
    advertsFill();
    frames(40);
    ASSERT_TRUE(a.rewardedAdAvailable());
    openPage(1);
    ASSERT_TRUE(shown(s.freeCoinsPanel));
    for (int n = 1; n <= 3; ++n) {
        press(item("Free Coins Buy Button"));
        EXPECT_TRUE(a.freeCoins);
        a.freeCoins = false;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::ctot), n);
        EXPECT_TRUE(log->contains("coin tot = " + std::to_string(n)));
        // The advert plays and closes; the next one loads.
        ASSERT_TRUE(adverts->rewarded);
        adverts->rewarded->close();
        frames(5);
        // The third advert of the day is the last.
        EXPECT_EQ(shown(s.freeCoinsPanel), n < 3) << n;
    }
    EXPECT_EQ(log->count("get free coins..."), 3u);

    openPage(2);
    ASSERT_TRUE(shown(s.dailyFreeHint));
    press(item("Daily Free Hint Buy Button"));
    EXPECT_TRUE(a.freeHint);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::freehintavailable));
    EXPECT_FALSE(shown(s.dailyFreeHint));
    EXPECT_TRUE(log->contains("get free hint..."));
    frames(2);
    EXPECT_FALSE(shown(s.dailyFreeHint));  // stays away for today
}

// In a level, the HUD's shortcuts open the store panel it chose on the hints
// and coins pages, and what is bought there is kept and reported from the
// level.
TEST_F(StoreScenario, TheHudsShortcutsOpenTheStoreInALevel) {
    savedGame([] { PlayerPrefs::SetBool(keys::starterofferbought, true); });
    startFrontEnd();  // the store canvas comes with the front end
    frames(2);
    startLevel(4, [] {
        PlayerPrefs::SetInt(keys::coins, 450);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
    });
    dismissIntro();
    HUDControl& hud = *control().hudcontrol;
    hud.buyMoreHints();
    ASSERT_TRUE(hud.storePopup);
    StoreControl& s = *hud.storePopup->getComponent<StoreControl>();
    EXPECT_TRUE(s.sceneObject().activeInHierarchy());
    EXPECT_TRUE(shown(s.storeItems[2]));
    EXPECT_TRUE(s.storeToggleButtons[2]->isOn());
    s.exitStore();
    hud.buyMoreCoins();
    EXPECT_TRUE(shown(s.storeItems[1]));
    press(s.sceneObject().name() + " Tab Energy");
    press(s.sceneObject().name() + " Energy Item 2 Buy Button");
    EXPECT_EQ(coins(), 0);
    reloadSavedGame();
    EXPECT_EQ(coins(), 0);
    const auto design = analyticsEvents("design");
    ASSERT_FALSE(design.empty());
    EXPECT_EQ(design.back().value("name", std::string()), "BuyEnergy:Level 04");
}

// Without a time server the front end hands the store the machine's time;
// the open store keeps it running from the machine's clock.
TEST_F(StoreScenario, TheStoreKeepsTheMachinesTimeOffline) {
    config.timeServer = {"127.0.0.1", 9};  // nothing answers there
    frontEndWith(100);
    for (int i = 0; i < 1200 && !fec().networkClock().offline(); ++i) runner.step();
    ASSERT_TRUE(fec().networkClock().offline());
    openPage(0);
    frames(130);  // two seconds open
    EXPECT_TRUE(store().networkClock().offline());
    EXPECT_GE(store().networkTimeMillis(), fec().networkTimeMillis() - 1);
}

}  // namespace
}  // namespace scenario
