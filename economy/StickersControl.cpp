/*
 * Runs the sticker book from saved counts and flags. initStickers lays out the pages from the save
 * and marks a glass as pending when an area's three sets are claimed. initReward pays a set and
 * then lays the book out again, so a claim that finishes an area marks its glass in the same call.
 * The frame update hides the set's popup when its time is up, regenerates energy, then offers the
 * next pending glass. The front end and the scene's pieces are reached through handles that are
 * checked first, so an absent one is skipped.
 */
#include "economy/StickersControl.h"

#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "game/Energy.h"
#include "game/SceneNames.h"
#include "state/PlayerPrefs.h"
#include "state/SavedCounts.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

using Reward = StickersControl::Reward;

// Set by set, area by area: City 1 to Town 3.
constexpr StickersControl::SetReward kSetRewards[StickersControl::kSets] = {
    {Reward::Energy, 3, "X 3!", StickersControl::kEnergyPicture},
    {Reward::Hints, 1, "X 1!", StickersControl::kHintPicture},
    {Reward::Coins, 50, "X 50!", StickersControl::kCoinPicture},
    {Reward::Hints, 1, "X 1!", StickersControl::kHintPicture},
    {Reward::Coins, 75, "X 75!", StickersControl::kCoinPicture},
    // The Samurai's last set fills the energy to 10, and so may lower it.
    {Reward::EnergyToFull, energy::kFull, "X 10!", StickersControl::kEnergyPicture},
    {Reward::Hints, 1, "X 1!", StickersControl::kHintPicture},
    {Reward::Energy, 3, "X 3!", StickersControl::kEnergyPicture},
    {Reward::Coins, 100, "X 100!", StickersControl::kCoinPicture},
    {Reward::Energy, 3, "X 3!", StickersControl::kEnergyPicture},
    {Reward::Coins, 120, "X 120!", StickersControl::kCoinPicture},
    {Reward::Hints, 2, "X 2!", StickersControl::kHintPicture},
    {Reward::Hints, 1, "X 1!", StickersControl::kHintPicture},
    {Reward::Energy, 1, "X 1!", StickersControl::kEnergyPicture},
    {Reward::Hints, 1, "X 1!", StickersControl::kHintPicture},
    {Reward::Coins, 130, "X 130!", StickersControl::kCoinPicture},
    {Reward::Energy, 2, "X 2!", StickersControl::kEnergyPicture},
    {Reward::Hints, 2, "X 2!", StickersControl::kHintPicture},
};

// A saved count and a reward that would carry it past the integer's limit
// stops at the limit, with a line in the log.
std::int32_t grant(std::int32_t count, std::int32_t amount, const char* what, engine::Log& log) {
    bool held = false;
    const std::int32_t now = counts::saturatingAdd(count, amount, &held);
    if (held)
        log.warning(std::string("Sticker book: ") + what + " " + std::to_string(count) + " + " +
                    std::to_string(amount) + " is held at the limit");
    return now;
}

void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

// An object under a hidden parent counts as not showing, and so does an empty handle.
bool showing(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The store's glass buttons show an awarded glass as owned.
void refreshStoreGlasses(StickersFrontEnd& f) {
    if (StoreControl* s = f.store()) s->setupMagGlasses();
}

}  // namespace

std::string StickersControl::setFieldName(int set, SetField field) {
    // Set 7 gives area 2 and, counted from 1, set number 2 of that area.
    const int area = set / kSetsPerArea;
    const std::string m = std::to_string(set % kSetsPerArea + 1);
    const std::string areaPart = std::string(names::areaName(area)) + "_";
    // The City's badges, button and count go without the area's name.
    const std::string badgeArea = area == 0 ? std::string() : areaPart;
    switch (field) {
        case SetField::Silhouette: return "stickers_silhouette_" + areaPart + m;
        case SetField::Main: return "stickers_main_" + areaPart + m;
        case SetField::Progress: return "collected_progress_" + badgeArea + m;
        case SetField::Complete: return "collected_complete_" + badgeArea + m;
        case SetField::Claim: return "collected_claim_" + badgeArea + m;
        case SetField::Value: return "collected_value_" + badgeArea + m;
    }
    return {};
}

const StickersControl::SetReward* StickersControl::setReward(int set) {
    // initReward relies on this null to turn away a set that is not in the table without marking
    // it claimed.
    if (set < 0 || set >= kSets) return nullptr;
    return &kSetRewards[set];
}

void StickersControl::initStickers(bool reset) {
    PlayerPrefs::SetBool(keys::newstickersavailable, false);
    if (StickersFrontEnd* f = fec.get()) {
        if (engine::SceneObject* o = f->levelSelectStickerNotification()) o->setActive(false);
        if (engine::SceneObject* o = f->menuStickerNotification()) o->setActive(false);
    }
    PlayerPrefs::saveGameOnDevice();

    for (int a = 0; a < kAreas; ++a) {
        int found[kSetsPerArea] = {0, 0, 0};
        for (int j = 0; j < kStickersPerSet; ++j)
            for (int k = 0; k < kSetsPerArea; ++k) {
                // An area's stickers are numbered straight through its three sets: sticker 2 of
                // set 1, both from 0, is 4 * 1 + 2 = 6. A count of 1 or more is found, so
                // duplicates do not raise the set's tally.
                if (PlayerPrefs::GetInt(keys::sticker(a, kStickersPerSet * k + j)) < 1) continue;
                StickerSet& set = sets[static_cast<std::size_t>(a * kSetsPerArea + k)];
                setShown(set.stickers_silhouette[static_cast<std::size_t>(j)], false);
                setShown(set.stickers_main[static_cast<std::size_t>(j)], true);
                ++found[k];
            }
        int claimed = 0;
        for (int k = 0; k < kSetsPerArea; ++k) {
            const int s = a * kSetsPerArea + k;
            StickerSet& set = sets[static_cast<std::size_t>(s)];
            if (found[k] == kStickersPerSet) {
                setShown(set.collected_progress, false);
                if (PlayerPrefs::GetBool(keys::setClaimed(s))) {
                    setShown(set.collected_complete, true);
                    setShown(set.collected_claim, false);
                    ++claimed;
                } else {
                    setShown(set.collected_claim, true);
                }
            } else if (engine::Text* value = set.collected_value.get()) {
                value->setText(std::to_string(found[k]) + "/4");
            }
        }
        const int glass = a + 1;
        // Only sets that are both complete and flagged were counted. The bought test keeps a glass
        // already handed over from being marked again each time the book opens.
        if (claimed == kSetsPerArea && !PlayerPrefs::GetBool(keys::magGlassesBought(glass))) {
            PlayerPrefs::SetBool(keys::magGlassPending(glass), true);
            PlayerPrefs::saveGameOnDevice();
            // The last three areas' glasses also earn a rating prompt.
            if (a >= 3) showRateIt = true;
        }
    }

    sceneObject().setActive(true);
    // After a claim `reset` is false, so the player stays on the page in view.
    if (reset)
        if (StickersFrontEnd* f = fec.get()) {
            const int area = f->chosenArea();
            if (area >= 0 && area < static_cast<int>(stickerToggles.size())) {
                if (engine::Toggle* tab = stickerToggles[static_cast<std::size_t>(area)].get()) tab->setIsOn(true);
            } else {
                engine().log().warning("Sticker book: no page for area " + std::to_string(area));
            }
        }
}

void StickersControl::initReward(int n) {
    // The three counts are changed as local copies and written back together below, so a claim for
    // a set that does not exist writes back the same numbers.
    std::int32_t hints = PlayerPrefs::GetInt(keys::hints);
    std::int32_t coins = PlayerPrefs::GetInt(keys::coins);
    std::int32_t energyCount = PlayerPrefs::GetInt(keys::energy);

    setShown(setRewardPopup, true);
    // An end time on the engine's clock, not a countdown: a claim at 20 s hides the popup once the
    // clock passes 24 s, and another claim meanwhile moves the end later.
    rewardOffTimer = engine().time().time() + kRewardPopupSeconds;
    showRateIt = true;
    if (StickersFrontEnd* f = fec.get()) rewardImages = f->rewardImages;

    if (const SetReward* r = setReward(n)) {
        // Must be set before the layout at the end, which reads it to swap the claim button for
        // the claimed badge.
        PlayerPrefs::SetBool(keys::setClaimed(n), true);
        if (engine::Image* picture = setRewardImage.get())
            if (r->picture < static_cast<int>(rewardImages.size()))
                picture->setSprite(rewardImages[static_cast<std::size_t>(r->picture)]);
        if (engine::Text* text = setRewardDescription.get()) text->setText(r->text);
        engine::Log& log = engine().log();
        switch (r->reward) {
            case Reward::Energy: energyCount = grant(energyCount, r->amount, "energy", log); break;
            case Reward::Hints: hints = grant(hints, r->amount, "hints", log); break;
            case Reward::Coins: coins = grant(coins, r->amount, "coins", log); break;
            // Replaces the count instead of adding to it: 4 becomes 10, and so does 12.
            case Reward::EnergyToFull: energyCount = r->amount; break;
        }
    } else {
        // A claim button bound to no set pays nothing; the popup still shows.
        engine().log().warning("Sticker book: there is no set " + std::to_string(n) + " to claim");
    }

    PlayerPrefs::SetInt(keys::hints, hints);
    PlayerPrefs::SetInt(keys::coins, coins);
    PlayerPrefs::SetInt(keys::energy, energyCount);
    PlayerPrefs::saveGameOnDevice();
    // When sets 3 and 4 are already claimed, claiming set 5, the third of area 1, makes this call
    // count 3 and mark glass 2 as pending.
    initStickers(false);
}

// A glass is due while its pending flag is set and its bought flag is not; the pending flag stays
// set after the handover. With glasses 2 and 4 due, 2 is offered first, and 4 once that popup has
// closed.
void StickersControl::updateMagGlassPending() {
    StickersFrontEnd* f = fec.get();
    if (!f) return;
    // A glass waits until the set's popup has gone, and for the glass before it.
    if (showing(f->magRewardPopup) || showing(setRewardPopup)) return;
    int glass = 0;
    for (int g = 1; g <= kAreas && glass == 0; ++g)
        if (PlayerPrefs::GetBool(keys::magGlassPending(g)) && !PlayerPrefs::GetBool(keys::magGlassesBought(g)))
            glass = g;
    if (glass == 0) return;

    // Kept on the front end because equipRewardedMagGlass reads it when the popup's button is
    // pressed.
    f->magGlassToEquip = glass;
    if (engine::Image* picture = f->magGlassInRewardPopup.get())
        if (glass < static_cast<int>(f->magGlasses.size()))
            picture->setSprite(f->magGlasses[static_cast<std::size_t>(glass)]);
    if (engine::Text* name = f->magGlassNameInRewardPopup.get())
        if (glass < static_cast<int>(f->magGlassNames.size())) name->setText(f->magGlassNames[static_cast<std::size_t>(glass)]);
    setShown(f->magRewardPopup, true);

    // Owned from now on; the same key keeps the popup from coming back.
    PlayerPrefs::SetBool(keys::magGlassesBought(glass), true);
    PlayerPrefs::saveGameOnDevice();
    refreshStoreGlasses(*f);
}

// Only puts the glass in use. Ownership was saved when the popup opened, so a player who does not
// press the button still keeps the glass.
void StickersControl::equipRewardedMagGlass() {
    StickersFrontEnd* f = fec.get();
    if (!f) return;
    engine().log().log("Equip glass " + std::to_string(f->magGlassToEquip));
    PlayerPrefs::SetInt(keys::magglass, f->magGlassToEquip);
    PlayerPrefs::saveGameOnDevice();
}

void StickersControl::endStickerBook() {
    // The tutorial flag is set further down, so it has to be tested first. While it is unset,
    // closing asks for a rating even without a claim.
    if (!PlayerPrefs::GetBool(keys::stickerbooktutorial) || showRateIt) {
        if (StickersFrontEnd* f = fec.get()) f->rateUs();
        showRateIt = false;
    }
    PlayerPrefs::SetBool(keys::stickerbooktutorial, true);
    PlayerPrefs::saveGameOnDevice();
    sceneObject().setActive(false);
}

NetworkClock& StickersControl::networkClock() {
    // Made on first use, so the scene can fill in timeServer after the component is constructed.
    // Go through this method, since clock_ is null until then.
    if (!clock_) clock_ = std::make_unique<NetworkClock>(engine().log(), timeServer);
    return *clock_;
}

void StickersControl::getNetworkTime() { networkClock().getNetworkTime(); }

void StickersControl::updateEnergy() {
    NetworkClock& clock = networkClock();
    // A finished fetch is taken in before asking whether another is due, and no energy is
    // regenerated until the time is known.
    clock.pickUpFetch();
    if (clock.fetchDue(engine().time().time())) getNetworkTime();
    if (!clock.known()) return;
    // As the store's: counting starts without the starter offer, and a
    // point comes without a log line.
    energy::regenerateEnergy(clock.networkTimeMillis(), {false, nullptr});
    // The clock gets this frame's length only after the energy step has used its time.
    clock.keepTime(engine().time().deltaTime());
}

void StickersControl::update() {
    const float now = engine().time().time();
    // 0 means no popup is waiting to be hidden.
    if (rewardOffTimer > 0.0f && rewardOffTimer < now) {
        setShown(setRewardPopup, false);
        rewardOffTimer = 0.0f;
    }
    updateEnergy();
    // Comes after the timer, so a pending glass can take the set popup's place on the very frame
    // that popup is hidden.
    updateMagGlassPending();
}

}  // namespace Quillon
