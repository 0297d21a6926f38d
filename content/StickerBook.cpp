/*
 * Builds the sticker book's objects once, hidden, and hands references to them to the two controls
 * that run them. buildStickerBook makes the pages first, then the tabs, because a tab's listener
 * keeps a copy of the finished page list. buildSet fills one entry of the book's sets with the
 * objects of one card, and the two popup builders do the same for the reward fields of
 * StickersControl and FrontEndControl. Button presses go back to the StickersControl on the book's
 * root. The level select's screen has to stand on the canvas beforehand, since its button is
 * looked up there by path.
 */
#include "content/StickerBook.h"

#include <vector>

#include "content/FrontEndScene.h"
#include "content/GlassDesigns.h"
#include "content/Icons.h"
#include "content/Pictures.h"
#include "content/StickerPictures.h"
#include "content/UiBuild.h"
#include "economy/StickersControl.h"
#include "frontend/FrontEndControl.h"
#include "game/SceneNames.h"
#include "platform/services/PlacePictures.h"

namespace Quillon::content {

using namespace engine;
namespace sb = stickerBookNames;
using Field = StickersControl::SetField;

std::string stickerBookNames::tabName(int area) { return std::string("Sticker Tab ") + names::areaName(area); }
std::string stickerBookNames::pageName(int area) { return std::string("Sticker Page ") + names::areaName(area); }
// Slots count from 0 in code and from 1 in names, so j = 2 ends in " 3".
std::string stickerBookNames::stickerSlotName(const std::string& arrayName, int j) {
    return arrayName + " " + std::to_string(j + 1);
}

namespace {

// Slot centres lie 230 apart across and 215 down in buildSet, so slots of 200 leave gaps of 30 and
// 15.
constexpr float kSlot = 200.0f;
constexpr Vector2 kBookSize{1820.0f, 1020.0f};
// Cards are placed 590 apart, which leaves 30 between neighbours at this width. A wider card needs
// a wider step in buildStickerBook too.
constexpr Vector2 kSetCardSize{560.0f, 720.0f};

// The reward a set pays, as its card says it: the icon and the amount.
void rewardLine(Engine& e, SceneObject& card, const std::string& name, int set) {
    const StickersControl::SetReward* r = StickersControl::setReward(set);
    // A set without a reward entry gets a card with no reward line.
    if (!r) return;
    using Reward = StickersControl::Reward;
    // Energy is the fallback icon: it serves EnergyToFull and whatever other reward is neither
    // hints nor coins.
    const Icon icon = r->reward == Reward::Hints ? Icon::Hint : r->reward == Reward::Coins ? Icon::Coin : Icon::Energy;
    // A refill has no number to show, so its amount is ignored. Other rewards read like "+5" for
    // an amount of 5.
    const std::string amount =
        r->reward == Reward::EnergyToFull ? std::string("to full") : "+" + std::to_string(r->amount);
    // The label is aligned right and the amount left, so both texts stay close to the icon between
    // them, however long they are.
    label(e, name + " Reward Label", card, "Reward", kCaptionSize, {0.5f, 1.0f}, {-130.0f, -125.0f},
          {180.0f, 50.0f}, TextAnchor::MiddleRight)
        .setColor(palette::quietInk);
    iconPicture(e, name + " Reward Icon", card, icon, {0.5f, 1.0f}, {-5.0f, -125.0f}, 56.0f);
    label(e, name + " Reward Amount", card, amount, kBodySize, {0.5f, 1.0f}, {110.0f, -125.0f}, {180.0f, 56.0f},
          TextAnchor::MiddleLeft)
        .setBold(true);
}

// One set's card: its title and reward, the four stickers over their
// outlines, and along the bottom the count, the claim button or the badge of
// a claimed set.
void buildSet(Engine& e, SceneObject& page, StickersControl& book, int set, float x,
              services::PlacePictures* pictures) {
    // Sets are numbered straight through the areas. With three sets to an area, set 7 is area 2, k
    // = 1, titled "Set 2".
    const int area = set / StickersControl::kSetsPerArea, k = set % StickersControl::kSetsPerArea;
    const std::string name = std::string("Sticker Set ") + names::areaName(area) + " " + std::to_string(k + 1);
    Image& cardImage = panel(e, name, page, {0.5f, 0.5f}, {x, -95.0f}, kSetCardSize, palette::panel);
    cardImage.setColor(Color::white());
    cardImage.setLook(cardLook());
    cardImage.setRaycastTarget(false);
    SceneObject& card = cardImage.sceneObject();
    heading(e, name + " Title", card, "Set " + std::to_string(k + 1), {0.5f, 1.0f}, {0.0f, -55.0f},
            {500.0f, 70.0f}, kButtonTextSize);
    rewardLine(e, card, name, set);

    // The control must already have an entry for this set, because the loop and the fields below
    // write straight into it.
    StickersControl::StickerSet& pieces = book.sets[static_cast<std::size_t>(set)];
    const std::string silhouettes = StickersControl::setFieldName(set, Field::Silhouette);
    const std::string mains = StickersControl::setFieldName(set, Field::Main);
    for (int j = 0; j < StickersControl::kStickersPerSet; ++j) {
        // The four slots run in reading order: j = 0 top left, 1 top right, 2 bottom left, 3
        // bottom right.
        const Vector2 at{(j % 2 == 0 ? -115.0f : 115.0f), (j < 2 ? 95.0f : -120.0f)};
        // Pictures are numbered within the area, not the set: with four stickers to a set, j = 3
        // of k = 2 is sticker 11.
        const StickerPictures art = stickerPictures(area, StickersControl::kStickersPerSet * k + j, pictures);
        // The outline is made before the sticker at the same spot, so that the sticker covers it
        // once shown.
        Image& outline = panel(e, sb::stickerSlotName(silhouettes, j), card, {0.5f, 0.5f}, at, Vector2(kSlot),
                               Color::white());
        outline.setSprite(art.silhouette);
        outline.setPreserveAspect(true);
        outline.setRaycastTarget(false);
        Image& sticker =
            panel(e, sb::stickerSlotName(mains, j), card, {0.5f, 0.5f}, at, Vector2(kSlot), Color::white());
        sticker.setSprite(art.sticker);
        sticker.setPreserveAspect(true);
        sticker.setRaycastTarget(false);
        // The card starts as that of a set with nothing found: outlines showing, stickers off.
        sticker.sceneObject().setActive(false);
        pieces.stickers_silhouette[static_cast<std::size_t>(j)] = outline.sceneObject();
        pieces.stickers_main[static_cast<std::size_t>(j)] = sticker.sceneObject();
    }

    // The count, the complete badge and the claim button share this one place. The count alone
    // starts active, so whoever shows one of the others has to hide it.
    const Vector2 badgeAt{0.0f, 80.0f}, badgeSize{300.0f, 100.0f};
    SceneObject& progress = badge(e, StickersControl::setFieldName(set, Field::Progress), card, "", kButtonTextSize,
                                  {0.5f, 0.0f}, badgeAt, badgeSize, palette::edge, palette::ink);
    pieces.collected_progress = progress;
    // The count is the badge's own label.
    if (Text* count = progress.getComponentInChildren<Text>()) {
        // The badge made this text itself, so it is renamed here to be found under the set's value
        // field.
        count->sceneObject().setName(StickersControl::setFieldName(set, Field::Value));
        count->setText("0/4");
        pieces.collected_value = *count;
    }
    SceneObject& complete = badge(e, StickersControl::setFieldName(set, Field::Complete), card, "COMPLETE",
                                  kBodySize, {0.5f, 0.0f}, badgeAt, {340.0f, 100.0f}, palette::gold, palette::ink);
    complete.setActive(false);
    pieces.collected_complete = complete;
    // The set number is captured by value, so the button of each card claims its own set.
    Button& claim = button(e, StickersControl::setFieldName(set, Field::Claim), card, "CLAIM", {0.5f, 0.0f},
                           badgeAt, {340.0f, kMinTouch}, palette::accept,
                           on(book, [set](StickersControl& b) { b.initReward(set); }));
    claim.sceneObject().setActive(false);
    pieces.collected_claim = claim.sceneObject();
}

// The tab of one area's page: the area's colour, its name, a bar under the
// name while its page shows.
Toggle& pageTab(Engine& e, SceneObject& card, ToggleGroup& group, const std::vector<Ref<SceneObject>>& pages,
                int a) {
    // Tabs of 264 stand 284 apart, leaving 20 between them. With six areas they run from -710 to
    // 710, centred on the card.
    SceneObject& o = element(e, sb::tabName(a), card, {0.5f, 1.0f},
                             {-710.0f + 284.0f * static_cast<float>(a), -188.0f}, {264.0f, 88.0f});
    Image& tab = o.addComponent<Image>();
    tab.setColor(areaColour(a));
    tab.setLook(buttonLook(areaColour(a)));
    Toggle& t = o.addComponent<Toggle>();
    Image& mark = panel(e, sb::tabName(a) + " Mark", o, {0.5f, 0.0f}, {0.0f, 10.0f}, {220.0f, 12.0f},
                        Color::white());
    mark.setRaycastTarget(false);
    t.setGraphic(&mark);
    Text& name = label(e, sb::tabName(a) + " Name", o, names::areaName(a), kBodySize, {0.5f, 0.5f}, {0.0f, 8.0f},
                       {250.0f, 64.0f});
    name.setColor(Color::white());
    name.setBold(true);
    t.setGroup(&group);
    // The list is copied into the listener, so pages added after this call would not be switched
    // by this tab.
    t.onValueChanged.addListener([pages, a](bool isOn) {
        // Changing tabs concerns two toggles, the one going off and the one coming on. The one
        // coming on sets the state of the whole list, so the other has nothing to do.
        if (!isOn) return;
        for (std::size_t p = 0; p < pages.size(); ++p)
            if (SceneObject* page = pages[p].get()) page->setActive(static_cast<int>(p) == a);
    });
    return t;
}

// The popup of a claimed set: the reward's picture and its amount; it hides
// itself after a few seconds.
void buildSetRewardPopup(Engine& e, SceneObject& bookRoot, StickersControl& book) {
    // The popup hangs under the book's root, so it can be seen only while the book is open. popup
    // returns the card, and its parent is the object to show and hide.
    SceneObject& card = popup(e, sb::kSetRewardPopup, bookRoot, {760.0f, 600.0f});
    SceneObject& root = card.transform().parent()->sceneObject();
    heading(e, std::string(sb::kSetRewardPopup) + " Title", card, "Set complete!", {0.5f, 1.0f}, {0.0f, -80.0f},
            {700.0f, 90.0f});
    Image& picture = panel(e, std::string(sb::kSetRewardPopup) + " Picture", card, {0.5f, 0.5f}, {0.0f, 10.0f},
                           {220.0f, 220.0f}, Color::white());
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    Text& text = label(e, sb::kSetRewardText, card, "", kTitleSize, {0.5f, 0.0f}, {0.0f, 90.0f}, {600.0f, 110.0f});
    text.setBold(true);
    root.setActive(false);
    book.setRewardPopup = root;
    book.setRewardImage = picture;
    book.setRewardDescription = text;
}

// The front end's popup of an awarded glass: its picture, a button that
// puts it in use and one that leaves it for later.
void buildGlassRewardPopup(Engine& e, SceneObject& canvas, FrontEndControl& fec, StickersControl& book) {
    // This popup hangs on the canvas rather than in the book, so it doesn't depend on the book
    // being open.
    SceneObject& card = popup(e, sb::kGlassRewardPopup, canvas, {1100.0f, 760.0f});
    SceneObject& root = card.transform().parent()->sceneObject();
    heading(e, std::string(sb::kGlassRewardPopup) + " Title", card, "A new magnifying glass!", {0.5f, 1.0f},
            {0.0f, -80.0f}, {1000.0f, 90.0f});
    Image& picture = panel(e, std::string(sb::kGlassRewardPopup) + " Picture", card, {0.5f, 0.5f}, {0.0f, 130.0f},
                           {200.0f, 200.0f}, Color::white());
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    Text& glassName =
        heading(e, sb::kGlassRewardName, card, "", {0.5f, 0.5f}, {0.0f, -5.0f}, {900.0f, 70.0f}, kButtonTextSize);
    label(e, std::string(sb::kGlassRewardPopup) + " Text", card,
          "Every set of the area is complete:\nits glass is yours to keep.", kBodySize, {0.5f, 0.0f},
          {0.0f, 250.0f}, {1000.0f, 120.0f});
    Button& use = button(e, sb::kGlassUseButton, card, "USE IT", {0.5f, 0.0f}, {-220.0f, 100.0f},
                         {380.0f, kMinTouch}, palette::accept,
                         on(book, [](StickersControl& b) { b.equipRewardedMagGlass(); }));
    // The press has two listeners: the one given to button puts the glass in use, this one closes
    // the popup.
    use.onClick.addListener(hide(root));
    Button& later = button(e, sb::kGlassLaterButton, card, "LATER", {0.5f, 0.0f}, {220.0f, 100.0f},
                           {380.0f, kMinTouch}, palette::quiet, hide(root));
    root.setActive(false);
    fec.magRewardPopup = root;
    fec.magGlassInRewardPopup = picture;
    fec.magGlassNameInRewardPopup = glassName;
    // The popup is paired with Later and not with Use, because Later just hides it while Use also
    // changes the glass in use.
    fec.backPanels.push_back({Ref<SceneObject>(root), Ref<Button>(later)});
}

}  // namespace

StickersControl& buildStickerBook(Engine& e, SceneObject& canvas, FrontEndControl& fec, const FrontEndConfig& config) {
    // These are bare sprites, so position alone tells the rewards apart: energy, hint, coin. Keep
    // that order.
    fec.rewardImages = {iconSprite(Icon::Energy, 220), iconSprite(Icon::Hint, 220), iconSprite(Icon::Coin, 220)};
    // Both glass lists are emptied and then filled in one loop, so index g means the same design
    // in both and a second build doesn't double them.
    fec.magGlasses.clear();
    // The glasses as the store shows them and as their rims are in a level.
    fec.magGlassNames.clear();
    for (int g = 0; g < kGlassDesigns; ++g) {
        fec.magGlasses.push_back(glassSprite(g));
        fec.magGlassNames.emplace_back(glassDesign(g).name);
    }

    SceneObject& card = popup(e, sb::kStickerBook, canvas, kBookSize);
    SceneObject& root = card.transform().parent()->sceneObject();
    StickersControl& book = root.addComponent<StickersControl>();
    book.fec = fec;
    book.timeServer = config.timeServer;
    heading(e, std::string(sb::kStickerBook) + " Title", card, "Sticker book", {0.5f, 1.0f}, {0.0f, -65.0f},
            {900.0f, 90.0f});
    Button& close = iconButton(e, sb::kCloseButton, card, Icon::Close, {1.0f, 1.0f}, {-80.0f, -72.0f}, kMinTouch,
                               on(book, [](StickersControl& b) { b.endStickerBook(); }));

    // Filled completely before the first tab is made, as pageTab copies it.
    std::vector<Ref<SceneObject>> pages;
    ToggleGroup& group = card.addComponent<ToggleGroup>();
    for (int a = 0; a < names::kAreaCount; ++a) {
        SceneObject& page = filler(e, sb::pageName(a), card);
        pages.emplace_back(page);
        // Turns area and k into the running set number that buildSet takes apart again: a = 2, k =
        // 1 gives 7. The three cards stand at -590, 0 and 590.
        for (int k = 0; k < StickersControl::kSetsPerArea; ++k)
            buildSet(e, page, book, a * StickersControl::kSetsPerArea + k, -590.0f + 590.0f * static_cast<float>(k),
                     config.pictures.get());
        page.setActive(a == 0);
    }
    // Tabs are added in area order, so the toggle at index a belongs to area a.
    for (int a = 0; a < names::kAreaCount; ++a) book.stickerToggles.emplace_back(pageTab(e, card, group, pages, a));
    // The first page was left active above, so the tab is marked without running its listener.
    if (Toggle* first = book.stickerToggles.front().get()) first->setIsOnWithoutNotify(true);

    buildSetRewardPopup(e, root, book);
    // Hidden only after the pages, tabs and set popup are in place under it.
    root.setActive(false);
    buildGlassRewardPopup(e, canvas, fec, book);
    fec.backPanels.push_back({Ref<SceneObject>(root), Ref<Button>(close)});

    // The level select's button opens the book on the area it shows.
    const std::string buttonPath = std::string(frontEndNames::kLevelSelectScreen) + "/" +
                                   frontEndNames::kLevelSelectStickerBook;
    // A canvas without this button still gets its book. The missing opener is reported as a
    // warning, and the book can then be opened only by other code.
    Transform* opener = canvas.transform().find(buttonPath);
    Button* open = opener ? opener->sceneObject().getComponent<Button>() : nullptr;
    if (open)
        open->onClick.addListener(on(book, [](StickersControl& b) { b.initStickers(true); }));
    else
        e.log().warning("Sticker book: no \"" + buttonPath + "\" opens the book");
    return book;
}

}  // namespace Quillon::content
