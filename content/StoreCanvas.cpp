/*
 * Builds the store's screen objects in code and wires them to the components that run it.
 * PanelBuilder makes one complete panel, and buildStoreCanvas runs it twice, for a wide and a
 * near-square screen, then adds the popups that both panels share. While it builds, each panel
 * hands its StoreControl the prices and amounts, along with references to the texts, cards and
 * buttons that belong to them. Those lists are matched by position, so the order in which items
 * are created is part of the contract. Clicks go the other way: a button calls a StoreControl
 * method with its item index.
 */
#include "content/StoreCanvas.h"

#include <string>
#include <vector>

#include "content/FrontEndScene.h"
#include "content/HouseAdverts.h"
#include "content/GlassDesigns.h"
#include "content/Icons.h"
#include "content/UiBuild.h"
#include "economy/Products.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "game/Glasses.h"
#include "game/SceneNames.h"

namespace Quillon::content {

using namespace engine;
namespace n = frontEndNames;

namespace {

// What each page sells, by item index (the argument of the item's button).
const std::vector<std::int32_t> kEnergyAmounts = {1, 5, 10};
// Read by the same index as the amounts above: item 1 is 5 energy for 450 coins. The three lists
// of a page have to stay in step, since a button passes on nothing but its index.
const std::vector<std::int32_t> kEnergyCosts = {100, 450, 800};
const std::vector<std::string> kCoinNames = {"Handful", "Bag", "Chest", "Vault"};
// The index also picks the product in products::coinPack(i), whose display price goes on the
// button. Reordering these entries without the product list would put a price on the wrong amount.
const std::vector<std::int32_t> kCoinAmounts = {500, 1500, 3000, 7500};
const std::vector<std::string> kHintNames = {"One hint", "Three hints", "Ten hints"};
// The length of this list sets how many hint cards are laid out; the names and costs follow its
// order.
const std::vector<std::int32_t> kHintAmounts = {1, 3, 10};
// A hint item's entry is added to the balance: its price, with the sign.
const std::vector<std::int32_t> kHintCosts = {-125, -300, -900};
// Packs 0 to 2 (the no-ads pack grants nothing but the end of adverts).
const std::vector<std::int32_t> kPackCoins = {1000, 2500, 6000};
// The length of kPackCoins decides which packs get the three rows of contents, so all three pack
// lists need the same number of entries.
const std::vector<std::int32_t> kPackHints = {5, 10, 25};
const std::vector<std::int32_t> kPackEnergy = {10, 20, 40};
// Indexed by glass number. It needs at least glasses::kStoreGlassCount entries, because the
// glasses page reads one for each glass without a bounds check.
const std::vector<std::int32_t> kMagCosts = {0, 500, 800, 1200, 1600, 2000};

// The largest size, from `largest` down to the caption's, at which `text`
// keeps to one line `width` wide.
int fitSize(const std::string& text, bool bold, float width, int largest) {
    // The drawn faces run wider than the estimate: a margin keeps them in.
    const float room = width * 0.85f;
    // The size drops two at a time until the text fits or the caption size is reached. Text too
    // long even then is returned at that floor, so the result is no promise of a fit. A box 300
    // wide leaves 255 for the estimate.
    int size = largest;
    while (size > kCaptionSize &&
           engine::estimateText(text, static_cast<float>(size), bold, 1.0f, 0.0f).size.x > room)
        size -= 2;
    // A `largest` at or below the caption size comes back unchanged, as the loop doesn't run.
    return size;
}

// The word is both the label on the tab and part of the object names of the tab and its page, so
// changing it renames those objects too.
struct Tab {
    const char* word;
    Icon icon;
};
// The order is the page index: a tab's position is passed to setItems, and the pages are created
// in the same order. It must agree with the StoreControl page constants used in build(), or the
// cards land under the wrong tab.
const Tab kTabs[] = {{"Energy", Icon::Energy}, {"Coins", Icon::Coin}, {"Hints", Icon::Hint},
                     {"Packs", Icon::Paw},     {"Glasses", Icon::Glass}};

constexpr float kTabHeight = 112.0f;
constexpr float kBarHeight = 104.0f;
// Taken off the page height for the cards, which are centred, so 15 stays free above and below
// each one.
constexpr float kItemHeightSpare = 30.0f;

// One panel's builder: its card, its pages and their item cards.
class PanelBuilder {
public:
    // popup() returns the card, and its parent is the panel as a whole. The StoreControl goes on
    // that parent, so that the card and the panel's own popups both sit beneath the object that
    // carries it.
    PanelBuilder(Engine& e, SceneObject& storeCanvas, const std::string& name, Vector2 size,
                 const FrontEndConfig& config)
        : e_(e), name_(name), size_(size) {
        card_ = &popup(e, name, storeCanvas, size);
        panel_ = &card_->transform().parent()->sceneObject();
        store_ = &panel_->addComponent<StoreControl>();
        store_->timeServer = config.timeServer;
        store_->purchases = config.purchases;
    }

    // The order of steps matters. pageSize_ has to be known before any card is measured, and all
    // the pages must exist before page() is called to fill them.
    StoreControl& build() {
        StoreControl& s = *store_;
        heading(e_, name_ + " Title", *card_, "Store", {0.5f, 1.0f}, {0.0f, -62.0f}, {600.0f, 90.0f});
        iconButton(e_, n::kStoreCloseButton, *card_, Icon::Close, {1.0f, 1.0f}, {-84.0f, -84.0f}, kMinTouch,
                   on(s, [](StoreControl& x) { x.exitStore(); }));
        tabs();
        // Distance from the card's top to the pages: 150 to the tabs, 112 of tab and a gap of 24
        // make 286.
        const float pageTop = 150.0f + kTabHeight + 24.0f;
        // For the wide panel, 1700 by 960, this gives pages of 1620 by 500; the square one, 1360
        // by 1040, gets 1280 by 580. The page then ends 174 above the card's bottom edge, 10 clear
        // of the top of the bottom bar at 164.
        pageSize_ = {size_.x - 80.0f, size_.y - pageTop - kBarHeight - 70.0f};
        for (const Tab& t : kTabs) {
            SceneObject& page = element(e_, name_ + " Page " + t.word, *card_, {0.5f, 1.0f},
                                        {0.0f, -pageTop - pageSize_.y * 0.5f}, pageSize_);
            // Pages start hidden, and the store receives them in tab order, so that index i means
            // the same page to both.
            page.setActive(false);
            s.storeItems.emplace_back(page);
        }
        energyPage(page(StoreControl::kEnergyPage));
        coinsPage(page(StoreControl::kCoinsPage));
        hintsPage(page(StoreControl::kHintsPage));
        packsPage(page(StoreControl::kPacksPage));
        glassesPage(page(StoreControl::kGlassesPage));
        bottomBar();
        popups();
        // The panel starts closed, with its pages and popups inside it.
        panel_->setActive(false);
        return s;
    }

private:
    // Valid once the loop in build() has filled storeItems; the index is not checked.
    SceneObject& page(int i) { return *store_->storeItems[static_cast<std::size_t>(i)].get(); }

    // The tabs: a row of toggles, each its colour with an icon and a word,
    // and a white bar under the one chosen.
    void tabs() {
        StoreControl& s = *store_;
        ToggleGroup& group = card_->addComponent<ToggleGroup>();
        group.setAllowSwitchOff(true);
        s.storeToggles = group;
        const int count = static_cast<int>(std::size(kTabs));
        // On the wide panel five tabs share 1580, which is 316 each. Their centres run from -632
        // to 632 around the middle of the card.
        const float width = (size_.x - 120.0f) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const Tab& t = kTabs[i];
            const std::string tabName = name_ + " Tab " + t.word;
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * width;
            SceneObject& o = element(e_, tabName, *card_, {0.5f, 1.0f}, {x, -150.0f - kTabHeight * 0.5f},
                                     {width - 16.0f, kTabHeight});
            Image& back = o.addComponent<Image>();
            back.setColor(palette::quiet);
            back.setLook(buttonLook(palette::quiet));
            Toggle& toggle = o.addComponent<Toggle>();
            Image& mark = panel(e_, tabName + " Mark", o, {0.5f, 0.0f}, {0.0f, 12.0f}, {width - 60.0f, 10.0f},
                                Color::white());
            // The bar is decoration and must not catch a press meant for the tab beneath it.
            mark.setRaycastTarget(false);
            toggle.setGraphic(&mark);
            iconPicture(e_, tabName + " Icon", o, t.icon, {0.0f, 0.5f}, {52.0f, 4.0f}, 64.0f);
            // The icon, 64 wide and centred at 52, ends at 84. The word's box starts at 92 and
            // takes what is left of the tab.
            Text& word = label(e_, tabName + " Label", o, t.word, kCaptionSize, {0.0f, 0.5f},
                               {92.0f + (width - 120.0f) * 0.5f, 4.0f}, {width - 120.0f, 60.0f});
            word.setColor(Color::white());
            word.setBold(true);
            toggle.setGroup(&group);
            // The listener holds a Ref and looks it up at each change, so it does nothing once the
            // store is gone. It skips the change to off, so moving from one tab to another calls
            // setItems for the new tab and not for the old one.
            toggle.onValueChanged.addListener([ref = Ref<StoreControl>(s), i](bool isOn) {
                if (StoreControl* st = ref.get())
                    if (isOn) st->setItems(i);
            });
            s.storeToggleButtons.emplace_back(toggle);
        }
    }

    // Item `i` of `count` side by side on a page: a white card.
    SceneObject& item(SceneObject& page, const std::string& itemName, int i, int count) {
        // Each card gets an equal column with 20 kept as the gap. Four items on the wide page have
        // columns of 405 and cards of 385, centred at -607.5, -202.5, 202.5 and 607.5.
        const float width = pageSize_.x / static_cast<float>(count);
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * width;
        Image& c = panel(e_, itemName, page, {0.5f, 0.5f}, {x, 0.0f}, {width - 20.0f, pageSize_.y - kItemHeightSpare},
                         Color::white());
        c.setLook(cardLook());
        c.setRaycastTarget(false);
        return c.sceneObject();
    }
    // Must repeat the sums in item(): the texts and buttons are sized from this, not from the card
    // itself.
    float itemWidth(int count) const { return pageSize_.x / static_cast<float>(count) - 20.0f; }
    float itemHeight() const { return pageSize_.y - kItemHeightSpare; }

    // An item's big amount ("+5") under its icon, and its name under that.
    Text& amount(SceneObject& item, const std::string& itemName, float width, float y) {
        // Created empty. The caller either puts it in a list of the store's texts or sets a fixed
        // word such as FREE.
        Text& t = label(e_, itemName + " Amount", item, "", kHeadingSize, {0.5f, 1.0f}, {0.0f, y}, {width - 20.0f, 72.0f});
        t.setBold(true);
        return t;
    }
    // A caption in room for two lines (a narrow card wraps a long name), its
    // top where a single line's would be.
    Text& caption(SceneObject& item, const std::string& itemName, const std::string& text, float width, float y) {
        // The box is 80 high and centred 16 below `y`, so its top is at y + 24, the same as for a
        // box 48 high centred on `y`.
        Text& t = label(e_, itemName + " Name", item, text, kCaptionSize, {0.5f, 1.0f}, {0.0f, y - 16.0f},
                        {width - 20.0f, 80.0f});
        t.setColor(palette::quietInk);
        return t;
    }
    // A caption just above an item's buy button.
    Text& bottomCaption(SceneObject& item, const std::string& itemName, const std::string& text, float width) {
        // The box spans 152 to 232 above the card's bottom edge, and grows from there with neither
        // the card's height nor the length of the text.
        Text& t = label(e_, itemName + " Name", item, text, kCaptionSize, {0.5f, 0.0f}, {0.0f, 192.0f},
                        {width - 20.0f, 80.0f});
        t.setColor(palette::quietInk);
        return t;
    }
    // The buy button along the bottom of an item card.
    Button& buyButton(SceneObject& item, const std::string& itemName, const std::string& text, float width,
                      Color colour, std::function<void()> onClick) {
        // The width is capped at 300 on roomy cards. With five cards on the wide page a card is
        // 304 wide and its button 274; with three the card is 520 and the cap applies.
        return button(e_, itemName + " Buy Button", item, text, {0.5f, 0.0f}, {0.0f, 88.0f},
                      {std::min(width - 30.0f, 300.0f), kMinTouch}, colour, std::move(onClick));
    }
    // The coin icon before the number on a buy button, the word beside it
    // (the page is hidden while it is built, so its label is found among
    // hidden objects).
    Text* withCoin(Button& b, const std::string& widest) {
        // The icon sits 18 from the button's left edge (addIcon); the word
        // starts a little after it.
        constexpr float kIcon = 48.0f, kLeft = kIcon + 24.0f, kRight = 10.0f;
        addIcon(e_, b, Icon::Coin, kIcon);
        Text* t = b.sceneObject().getComponentInChildren<Text>(true);
        if (!t) return nullptr;
        t->sceneObject().getComponent<RectTransform>()->stretch({kLeft, 10.0f}, {kRight, 10.0f});
        // Width left for the word between the icon and the right margin: a button 300 wide leaves
        // 300 - 72 - 10 = 218.
        const float room = b.sceneObject().getComponent<RectTransform>()->sizeDelta().x - kLeft - kRight;
        // Fitted to the widest text the caller names and not to the present one, because some
        // buttons are built with a placeholder "0" and their text is handed to the store.
        t->setFontSize(fitSize(widest, true, room, kButtonTextSize));
        return t;
    }
    // A price in coins on a buy button: the coin icon before the number.
    Text* priceLabel(Button& b, const std::vector<std::int32_t>& prices) {
        // Widest here means most characters, and the first of equals is kept. A minus sign counts,
        // so the hint prices are measured as "-125". All buttons in a row are the same width, so
        // they end up with the same text size.
        std::string widest;
        for (std::int32_t p : prices)
            if (std::to_string(p).size() > widest.size()) widest = std::to_string(p);
        return withCoin(b, widest);
    }

    void energyPage(SceneObject& page) {
        StoreControl& s = *store_;
        s.energyAmounts = kEnergyAmounts;
        s.energyCosts = kEnergyCosts;
        const int count = static_cast<int>(kEnergyAmounts.size());
        for (int i = 0; i < count; ++i) {
            const std::string itemName = name_ + " Energy Item " + std::to_string(i + 1);
            SceneObject& c = item(page, itemName, i, count);
            const float w = itemWidth(count);
            // The parts of an item card stack from the top: the icon covers 25 to 135, the amount
            // 144 to 216, and the caption starts at 216.
            iconPicture(e_, itemName + " Icon", c, Icon::Energy, {0.5f, 1.0f}, {0.0f, -80.0f}, 110.0f);
            s.energyAmountsText.emplace_back(amount(c, itemName, w, -180.0f));
            caption(c, itemName, "energy", w, -240.0f);
            Button& b = buyButton(c, itemName, "0", w, palette::button, on(s, [i](StoreControl& x) { x.buyEnergy(i); }));
            // The amount and cost texts are added once per item in index order, which keeps entry
            // i of each list on the card whose button calls buyEnergy(i).
            s.energyCostsText.emplace_back(*priceLabel(b, kEnergyCosts));
        }
    }

    void coinsPage(SceneObject& page) {
        StoreControl& s = *store_;
        s.coinNames = kCoinNames;
        s.coinAmounts = kCoinAmounts;
        // One column more than there are coin packs; the last is kept for the free coins card.
        // With four packs each card takes a fifth of the page.
        const int count = static_cast<int>(kCoinAmounts.size()) + 1;
        const float w = itemWidth(count);
        for (int i = 0; i + 1 < count; ++i) {
            const std::string itemName = name_ + " Coin Pack " + std::to_string(i + 1);
            SceneObject& c = item(page, itemName, i, count);
            // The icon grows with the pack: 80, 90, 100 and 110.
            iconPicture(e_, itemName + " Icon", c, Icon::Coin, {0.5f, 1.0f}, {0.0f, -80.0f},
                        80.0f + 10.0f * static_cast<float>(i));
            s.coinAmountsText.emplace_back(amount(c, itemName, w, -180.0f));
            s.coinNamesText.emplace_back(caption(c, itemName, "", w, -240.0f));
            const services::Product* p = products::coinPack(i);
            // These packs are sold for money, so the button shows the product's own price text,
            // with no coin icon. A pack without a product shows "?".
            buyButton(c, itemName, p ? p->displayPrice : "?", w, palette::accept,
                      on(s, [i](StoreControl& x) { x.purchaseCoins(i); }));
        }
        // The free coins a rewarded advert pays, three times a day.
        const std::string itemName = name_ + " Free Coins";
        SceneObject& c = item(page, itemName, count - 1, count);
        iconPicture(e_, itemName + " Icon", c, Icon::Coin, {0.5f, 1.0f}, {0.0f, -80.0f}, 100.0f);
        amount(c, itemName, w, -180.0f).setText("FREE");
        caption(c, itemName, "one advert", w, -240.0f);
        buyButton(c, itemName, "WATCH", w, palette::button, on(s, [](StoreControl& x) { x.getFreeCoins(); }));
        s.freeCoinsPanel = c;
        // Hidden until the store shows it through freeCoinsPanel. Its column stays reserved, so
        // the paid packs don't move when it appears.
        c.setActive(false);
    }

    void hintsPage(SceneObject& page) {
        StoreControl& s = *store_;
        s.hintNames = kHintNames;
        s.hintAmounts = kHintAmounts;
        s.hintCosts = kHintCosts;
        // Again one column extra, this time for the daily free hint, which starts hidden like the
        // free coins.
        const int count = static_cast<int>(kHintAmounts.size()) + 1;
        const float w = itemWidth(count);
        for (int i = 0; i + 1 < count; ++i) {
            const std::string itemName = name_ + " Hint Item " + std::to_string(i + 1);
            SceneObject& c = item(page, itemName, i, count);
            iconPicture(e_, itemName + " Icon", c, Icon::Hint, {0.5f, 1.0f}, {0.0f, -80.0f}, 110.0f);
            s.hintAmountsText.emplace_back(amount(c, itemName, w, -180.0f));
            s.hintNamesText.emplace_back(caption(c, itemName, "", w, -240.0f));
            Button& b = buyButton(c, itemName, "0", w, palette::button, on(s, [i](StoreControl& x) { x.buyHints(i); }));
            s.hintCostsText.emplace_back(*priceLabel(b, kHintCosts));
        }
        // Today's free hint, for an advert.
        const std::string itemName = name_ + " Daily Free Hint";
        SceneObject& c = item(page, itemName, count - 1, count);
        iconPicture(e_, itemName + " Icon", c, Icon::Hint, {0.5f, 1.0f}, {0.0f, -80.0f}, 110.0f);
        amount(c, itemName, w, -180.0f).setText("FREE");
        caption(c, itemName, "today's free hint", w, -240.0f);
        buyButton(c, itemName, "WATCH", w, palette::button, on(s, [](StoreControl& x) { x.getFreeHint(); }));
        s.dailyFreeHint = c;
        c.setActive(false);
    }

    void packsPage(SceneObject& page) {
        StoreControl& s = *store_;
        s.packCoins = kPackCoins;
        s.packHints = kPackHints;
        s.packEnergy = kPackEnergy;
        // The items keep the names the store looks them up by.
        const char* itemNames[] = {StoreControl::kStarterOfferName, "BundlePurchase_2", StoreControl::kMightyOfferName,
                                   StoreControl::kNoAdsOfferName};
        // The names above are read by pack index, so the array needs an entry for each of the
        // kPackCount packs, in the order of products::pack.
        const int count = products::kPackCount;
        const float w = itemWidth(count);
        for (int i = 0; i < count; ++i) {
            const std::string itemName = itemNames[i];
            SceneObject& c = item(page, itemName, i, count);
            const services::Product* p = products::pack(i);
            Text& t = label(e_, itemName + " Title", c, p ? p->title : "", kButtonTextSize, {0.5f, 1.0f},
                            {0.0f, -56.0f}, {w - 20.0f, 64.0f});
            t.setBold(true);
            // A narrow card sets the title smaller rather than on two lines.
            t.setFontSize(fitSize(t.text(), true, w - 20.0f, kButtonTextSize));
            // Packs 0 to 2 list coins, hints and energy. Pack 3 has no entry in those lists and
            // gets a line of text instead.
            if (i < static_cast<int>(kPackCoins.size())) {
                const Icon icons[] = {Icon::Coin, Icon::Hint, Icon::Energy};
                // Row number picks the list, so one loop fills all three. The order must match the
                // icons above it.
                std::vector<Ref<Text>>* texts[] = {&s.packCoinsText, &s.packHintsText, &s.packEnergyText};
                for (int row = 0; row < 3; ++row) {
                    // The rows fall at -122, -176 and -230 from the card's top.
                    const float y = -122.0f - 54.0f * static_cast<float>(row);
                    iconPicture(e_, itemName + " Icon " + std::to_string(row), c, icons[row], {0.5f, 1.0f},
                                {-w * 0.25f, y}, 48.0f);
                    texts[row]->emplace_back(label(e_, itemName + " Contents " + std::to_string(row), c, "",
                                                   kBodySize, {0.5f, 1.0f}, {w * 0.1f, y}, {w * 0.5f, 56.0f}));
                }
            } else {
                label(e_, itemName + " Text", c, "No more adverts\nbetween levels", kCaptionSize, {0.5f, 1.0f},
                      {0.0f, -190.0f}, {w - 30.0f, 110.0f});
            }
            if (i == products::kMightyBundle)
                bottomCaption(c, itemName, "and no more adverts", w);
            if (i == products::kStarterOffer) {
                // The store gets the cards of the single offers as well, so that it can reach each
                // one without searching. The timer text is left empty here.
                s.starterOfferContainer = c;
                Text& timer = bottomCaption(c, itemName + " Timer", "", w);
                timer.setColor(palette::mark);
                s.starterOfferTimer = timer;
            }
            if (i == products::kMightyBundle) s.mightyOfferContainer = c;
            if (i == products::kNoAds) s.noadsOfferContainer = c;
            buyButton(c, itemName, p ? p->displayPrice : "?", w, palette::accept,
                      on(s, [i](StoreControl& x) { x.purchasePack(i); }));
        }
    }

    // Each glass in its design: dimmed until owned, then in its colours with
    // a button to put it in use, or the mark that it is in use.
    void glassesPage(SceneObject& page) {
        StoreControl& s = *store_;
        s.magCosts = kMagCosts;
        const int count = glasses::kStoreGlassCount;
        const float w = itemWidth(count);
        // The picture is limited by the card's width or by its height, less 280 for what goes
        // beneath. With six cards the wide panel allows 190, from the height, and the square one
        // about 163, from the width.
        const float pictureSize = std::min(w - 30.0f, itemHeight() - 280.0f);
        for (int g = 0; g < count; ++g) {
            const std::string itemName = name_ + " Glass " + std::to_string(g);
            SceneObject& c = item(page, itemName, g, count);
            const Vector2 at{0.0f, -30.0f - pictureSize * 0.5f};
            // The dimmed picture stays visible and is not handed to the store. The full one has
            // the same place and size, and is switched on over it for a glass that is owned.
            Image& dim = element(e_, itemName + " Picture Unowned", c, {0.5f, 1.0f}, at, Vector2(pictureSize))
                             .addComponent<Image>(glassSprite(g));
            dim.setColor(Color::white().withAlpha(0.35f));
            dim.setPreserveAspect(true);
            dim.setRaycastTarget(false);
            Image& owned = element(e_, itemName + " Picture", c, {0.5f, 1.0f}, at, Vector2(pictureSize))
                               .addComponent<Image>(glassSprite(g));
            owned.setPreserveAspect(true);
            owned.setRaycastTarget(false);
            owned.sceneObject().setActive(false);
            s.magGlasses.emplace_back(owned.sceneObject());
            caption(c, itemName, glassDesign(g).name, w, -pictureSize - 44.0f).setColor(palette::ink);
            Button& buy = buyButton(c, itemName, std::to_string(kMagCosts[static_cast<std::size_t>(g)]), w,
                                    palette::button, on(s, [g](StoreControl& x) { x.buyMagGlasses(g); }));
            // The price is already on the button, as the store is given the button object and not
            // its text. Each price is therefore fitted on its own, without priceLabel.
            withCoin(buy, std::to_string(kMagCosts[static_cast<std::size_t>(g)]));
            s.magButtonsBuy.emplace_back(buy.sceneObject());
            // The buy button, this one and the badge below share one place, centred 88 above the
            // card's bottom. Just the buy button starts active; the store has all three by glass
            // index and must keep one showing at a time.
            Button& equip = button(e_, itemName + " Equip Button", c, "USE", {0.5f, 0.0f}, {0.0f, 88.0f},
                                   {std::min(w - 30.0f, 300.0f), kMinTouch}, palette::accept,
                                   on(s, [g](StoreControl& x) { x.chooseMagGlass(g); }));
            equip.sceneObject().setActive(false);
            s.magButtonsEquip.emplace_back(equip.sceneObject());
            SceneObject& equipped = badge(e_, itemName + " Equipped", c, "IN USE", kCaptionSize, {0.5f, 0.0f},
                                          {0.0f, 88.0f}, {std::min(w - 30.0f, 300.0f), 80.0f}, palette::gold,
                                          palette::ink);
            equipped.setActive(false);
            s.magButtonsEquipped.emplace_back(equipped);
        }
    }

    // Energy, hints and coins along the bottom, and the energy countdown.
    void bottomBar() {
        StoreControl& s = *store_;
        // Four equal cells inside margins of 80: on the wide panel 385 each, with centres from
        // -577.5 to 577.5. The fourth holds the countdown.
        const float w = (size_.x - 160.0f) / 4.0f;
        const float y = 60.0f + kBarHeight * 0.5f;
        auto x = [&](int i) { return -size_.x * 0.5f + 80.0f + w * (static_cast<float>(i) + 0.5f); };
        s.bottomEnergy = currencyBadge(e_, name_ + " Bottom Energy", *card_, Icon::Energy, {0.5f, 0.0f}, {x(0), y},
                                       {w - 20.0f, kBarHeight});
        s.bottomHints = currencyBadge(e_, name_ + " Bottom Hints", *card_, Icon::Hint, {0.5f, 0.0f}, {x(1), y},
                                      {w - 20.0f, kBarHeight});
        s.bottomCoins = currencyBadge(e_, name_ + " Bottom Coins", *card_, Icon::Coin, {0.5f, 0.0f}, {x(2), y},
                                      {w - 20.0f, kBarHeight});
        Text& timer = label(e_, name_ + " Energy Timer", *card_, "", kBodySize, {0.5f, 0.0f}, {x(3), y},
                            {w - 20.0f, kBarHeight});
        timer.setColor(palette::quietInk);
        s.bottomTimer = timer;
    }

    // The panel's own popups: purchase successful and out of coins.
    void popups() {
        StoreControl& s = *store_;
        // The holder hangs on the panel and not on the card, and each panel has its own pair of
        // popups, unlike those made once in buildStoreCanvas.
        SceneObject& holder = filler(e_, "PurchasingPopups", *panel_);
        s.purchaseSuccessfulPopup = messagePopup(e_, names::kPurchaseSuccessfulName, holder, "Purchase successful!",
                                                 "Enjoy your new things.");
        s.outOfCoinsPopup = messagePopup(e_, "OutOfCoins", holder, "Not enough coins",
                                         "Get more coins on the coins page.");
    }

    Engine& e_;
    std::string name_;
    Vector2 size_;
    // Zero until build() sets it; item(), itemWidth() and itemHeight() depend on it.
    Vector2 pageSize_{0.0f};
    // These three point at objects that belong to the scene. The builder is a temporary that goes
    // away after build(), so no click handler may capture `this`; they are given the StoreControl
    // instead.
    SceneObject* card_ = nullptr;
    SceneObject* panel_ = nullptr;
    StoreControl* store_ = nullptr;
};

// A second button on a message popup's card, right of its OK button, which
// stays where it was (a player's hand, and the games recorded, know it
// there) and takes the word `closeWord`.
Button& offerButton(Engine& e, SceneObject& popupRoot, SceneObject& card, const std::string& name,
                    const std::string& text, const std::string& closeWord, std::function<void()> onClick) {
    // The close button is found by the name messagePopup gives it, the popup's name plus " Close
    // Button". If there is no such child, the wording is left alone.
    if (Transform* close = card.transform().find(popupRoot.name() + " Close Button"))
        if (Text* t = close->sceneObject().getComponentInChildren<Text>(true)) t->setText(closeWord);
    constexpr float kWidth = 330.0f;
    // The centre is at 160 + 20 + 165 = 345, which puts the left edge 180 right of the card's
    // middle.
    Button& b = button(e, name, card, text, {0.5f, 0.0f}, {160.0f + 20.0f + kWidth * 0.5f, 90.0f}, {kWidth, 110.0f},
                       palette::accept, std::move(onClick));
    if (Text* t = b.sceneObject().getComponentInChildren<Text>(true))
        t->setFontSize(fitSize(text, true, kWidth - 20.0f, kButtonTextSize));
    return b;
}

}  // namespace

SceneObject& buildStoreCanvas(Engine& e, const FrontEndConfig& config) {
    SceneObject& storeCanvas = makeCanvas(e, names::kStoreCanvasName, 10);
    storeCanvas.setTag(names::kStoreTag);
    StoreContainerControl& container = storeCanvas.addComponent<StoreContainerControl>();
    // Both panels are built in full, whatever the present screen is. The builder dies at the end
    // of the statement, while the StoreControl it returns lives on in the scene.
    StoreControl& wide = PanelBuilder(e, storeCanvas, n::kStoreWide, {1700.0f, 960.0f}, config).build();
    StoreControl& square = PanelBuilder(e, storeCanvas, n::kStoreSquare, {1360.0f, 1040.0f}, config).build();
    container.sc = wide;
    container.scIPAD = square;
    // The front end's popups ask the panel for this screen's shape.
    auto panelFor = [&container](std::function<void(StoreControl&)> fn) {
        // The panel is chosen at the moment of the click, so a screen that changes shape later
        // still reaches the right store. If there is no panel for it, the click does nothing. `fn`
        // is copied into the handler, which outlives this function.
        return on(container, [fn](StoreContainerControl& c) {
            if (StoreControl* s = c.panelFor(c.engine().screen())) fn(*s);
        });
    };

    // The popups the front end shows sit on the canvas itself, so that they
    // show while the store panels are closed; both panels use them.
    SceneObject* firstTimeCard = nullptr;
    SceneObject& firstTime =
        messagePopup(e, n::kOutOfEnergyFirstTimePopup, storeCanvas, "Out of energy!",
                     "This level needs 3 energy.\nEnergy refills one point every 20 minutes.", &firstTimeCard);
    // The price is plain text here and again in the out-of-coins popup below, so a change of price
    // has to be made in both.
    offerButton(e, firstTime, *firstTimeCard, n::kBuyThreeEnergyButton, "3 ENERGY: 150", "LATER",
                panelFor([](StoreControl& s) { s.buy3Energy(); }));
    SceneObject* outOfEnergyCard = nullptr;
    SceneObject& outOfEnergy = messagePopup(e, n::kOutOfEnergyPopup, storeCanvas, "Not enough energy",
                                            "Energy refills one point every 20 minutes.", &outOfEnergyCard);
    // Or more energy at once, from the store's energy page.
    offerButton(e, outOfEnergy, *outOfEnergyCard, n::kOutOfEnergyStoreButton, "GET ENERGY", "LATER",
                panelFor([](StoreControl& s) { s.goToBuyEnergy(); }))
        .onClick.addListener(hide(outOfEnergy));
    SceneObject& outOfCoinsGeneric = messagePopup(e, n::kOutOfCoinsGenericPopup, storeCanvas, "Not enough coins",
                                                  "3 energy cost 150 coins.\nGet more coins in the store.");
    // Both panels point at the same three popups, so it makes no difference which of them panelFor
    // picks.
    for (StoreControl* s : {&wide, &square}) {
        s->outOfEnergyFirstTimePopup = firstTime;
        s->outOfEnergyPopup = outOfEnergy;
        s->outOfCoinsPopupGeneric = outOfCoinsGeneric;
    }
    SceneObject* starterCard = nullptr;
    SceneObject& starter = messagePopup(e, n::kStarterOfferPopup, storeCanvas, "Starter offer",
                                        "Coins, hints and energy in one bundle,\nfor a limited time.", &starterCard);
    // The offer and its timer text belong to the container, not to either panel, so there is a
    // single countdown to update.
    container.starterOffer = starter;
    container.starterOfferPopupTimer = label(e, "Starter Offer Timer", *starterCard, "", kHeadingSize,
                                             {0.5f, 0.5f}, {0.0f, -115.0f}, {600.0f, 76.0f});
    // May be null, in which case the button reads "BUY " with no price.
    const services::Product* starterPack = products::pack(products::kStarterOffer);
    // The popup makes way for the purchase's own confirmation.
    offerButton(e, starter, *starterCard, n::kStarterOfferBuyButton,
                "BUY " + (starterPack ? starterPack->displayPrice : std::string()), "LATER",
                panelFor([](StoreControl& s) { s.buyStarterOfferFromPopup(); }))
        .onClick.addListener(hide(starter));

    // No rewarded advert ready: the advert controller shows this one.
    container.noAdsAvailable = buildNoAdsAvailablePopup(e, storeCanvas);

    // A purchase for money that did not complete says so over everything.
    SceneObject* messageCard = nullptr;
    // The body is empty at first; the text object is passed to both panels below so that they can
    // fill it in.
    SceneObject& message = messagePopup(e, n::kPurchaseMessage, storeCanvas, "Purchase", "", &messageCard);
    Text* messageText = nullptr;
    // The text is looked up by name too, the popup's name plus " Text". If it isn't found,
    // purchaseMessageText stays unset on both panels while the popup itself is still assigned.
    if (Transform* t = messageCard->transform().find(std::string(n::kPurchaseMessage) + " Text"))
        messageText = t->sceneObject().getComponent<Text>();
    for (StoreControl* s : {&wide, &square}) {
        s->purchaseMessage = message;
        if (messageText) s->purchaseMessageText = *messageText;
    }
    return storeCanvas;
}

}  // namespace Quillon::content
