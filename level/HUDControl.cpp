/*
 * Runs the level's on-screen display: the clock, the paw and lost-dog markers, the hint and glass
 * buttons, the sticker notice and the ways into the store. start() picks the store panel that
 * suits the screen, then update() advances the clock and settles which notices show. Button
 * handlers mostly pass the request to the level controller, found through level(), and do nothing
 * when there is none. Coins, hints and stickers live in PlayerPrefs, so a handler writes there
 * first and then refreshes the display from it.
 */
#include "level/HUDControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/SceneNames.h"
#include "level/Control.h"
#include "level/LevelSupport.h"
#include "motion/InterfaceMotion.h"
#include "motion/MotionSupport.h"
#include "services/AdsController.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

using level::setShown;
using level::setText;
using level::showing;

namespace {

// The time-bonus rows: columns 0, 1, 2 within 60, 90, 120 seconds.
constexpr std::array<std::int32_t, 4> kFirstLevelRow = {15, 10, 5, 0};
constexpr std::array<std::int32_t, 4> kRichRow = {25, 15, 10, 0};
constexpr std::array<std::int32_t, 4> kUsualRow = {20, 10, 5, 0};
// Level numbers counted from 0, since the constructor compares them with its loop index. Level 0
// has its own row and is tested first, so listing it here would have no effect.
constexpr std::array<int, 7> kRichLevels = {3, 11, 14, 17, 18, 19, 29};

// A found dog's picture on the "Lost dogs" panel: faded to grey.
const engine::Color kLostDogFoundTint = engine::Color(0.55f, 0.55f, 0.55f, 0.55f);

// Pads to at least two digits and never cuts: 7 gives "07", 125 gives "125". The buffer holds the
// longest 64-bit number with its sign.
std::string twoDigits(long n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

}  // namespace

// Flattens the rows into one table, level by level, which getTimeBonusForLevel reads with the same
// index formula. Level 3 is in the rich list, so its columns hold 25, 15, 10 and 0.
HUDControl::HUDControl() {
    for (int l = 0; l < kLevels; ++l) {
        const bool rich = std::find(kRichLevels.begin(), kRichLevels.end(), l) != kRichLevels.end();
        const auto& row = l == 0 ? kFirstLevelRow : rich ? kRichRow : kUsualRow;
        for (int c = 0; c < kBonusColumns; ++c)
            timeBonuses[static_cast<std::size_t>(l * kBonusColumns + c)] = row[static_cast<std::size_t>(c)];
    }
}

// Looks the controller up by name when the link is empty and keeps what it finds. The result can
// still be null, so callers must test it.
Control* HUDControl::level() {
    if (!control)
        if (engine::SceneObject* o = engine().find(names::kLevelControlName)) control = o->getComponent<Control>();
    if (!control) motion::warnOnce(*this, warnedNoControl_, "HUDControl", "no object named \"Control\" with the level controller");
    return control.get();
}

void HUDControl::start() {
    engine::Engine& e = engine();
    if (engine::SceneObject* store = e.findWithTag(names::kStoreTag)) {
        if (auto* container = store->getComponent<StoreContainerControl>()) {
            if (container->sc) storePopup = &container->sc->sceneObject();
            if (container->scIPAD) storePopupIPAD = &container->scIPAD->sceneObject();
        }
    }
    // The scene sets the level controller; the name is for a scene that did not.
    if (!control)
        if (engine::SceneObject* o = e.find(names::kLevelControlName)) control = o->getComponent<Control>();
    // The store's events in a level go to the level's analytics layer.
    if (Control* c = control.get())
        for (engine::SceneObject* panel : {storePopup.get(), storePopupIPAD.get()})
            if (StoreControl* s = panel ? panel->getComponent<StoreControl>() : nullptr) s->analytics = c->analytics;
    // The casts keep the fraction; whole-number division would turn a ratio such as 1.33 into 1.
    const float ratio = static_cast<float>(e.screen().height()) / static_cast<float>(e.screen().width());
    // From here on storePopup is the one panel the rest of the class uses, whichever was chosen.
    if (ratio > kTabletRatio) storePopup = storePopupIPAD;
}

void HUDControl::update() {
    Control* c = level();
    const float dt = engine().time().deltaTime();
    if (c && showing(c->levelIntro)) {
        setText(clock, "00:00");
    } else {
        // The clock stands still while the no-hints popup or the store is open. coinsSeconds below
        // has no such pause, so the two counters can drift apart.
        if (!showing(noHintsLeftPopup) && !showing(storePopup)) seconds += dt;
        // Subtracting 60 rather than resetting to 0 keeps the fraction: 60.02 becomes one more
        // minute and 0.02 seconds. One call carries at most one minute.
        if (seconds >= 60.0f) {
            ++minutes;
            seconds -= 60.0f;
        }
        setText(clock, getTime());
        coinsSeconds += dt;
        const std::string coins = std::to_string(PlayerPrefs::GetInt(keys::coins));
        setText(outOfHintsCoins, coins);
        setText(outOfCoinsCoins, coins);
    }
    // stickerFoundPopupOn is the moment the notice expires, set by initStickerFound.
    if (stickerFoundPopupOn < engine().time().time()) setShown(stickerFound, false);
    // The hint's notice and the "Lost dogs" panel share the top of the
    // screen: the panel steps aside while the notice shows, and comes back.
    if (c && c->objectsToFindUI) {
        UISlideOn& panel = *c->objectsToFindUI;
        const bool notice = showing(c->hintHoldNotice);
        // lostDogsAside_ is set just when the notice finds the panel open, so a panel that was
        // already closed is not slid open afterwards.
        if (notice && panel.on) {
            panel.slideOn(false);
            lostDogsAside_ = true;
        } else if (!notice && lostDogsAside_) {
            panel.slideOn(true);
            lostDogsAside_ = false;
        }
    }
}

// Seconds are cut, not rounded, so 59.9 shows as 59 and not 60: 3 minutes and 7.9 seconds give
// "03m 07s".
std::string HUDControl::getTime() const {
    return twoDigits(minutes) + "m " + twoDigits(static_cast<long>(std::trunc(seconds))) + "s";
}

// Shows the first total paws. A total of zero or less hides them all, and one above the number of
// paws shows them all.
void HUDControl::initHudPaws(std::int32_t total) {
    for (std::size_t i = 0; i < hudPaws.size(); ++i) setShown(hudPaws[i], static_cast<std::int32_t>(i) < total);
    for (const auto& found : hudPawsFound) setShown(found, false);
    totalCoins = 0;
}

// tot is the index of the next paw to light: at 2 the third paw lights and tot becomes 3. It goes
// on counting past the last paw, where nothing is lit.
void HUDControl::initPawFound() {
    if (tot >= 0 && static_cast<std::size_t>(tot) < hudPawsFound.size())
        setShown(hudPawsFound[static_cast<std::size_t>(tot)], true);
    ++tot;
}

void HUDControl::initLostDogFound(std::int32_t dog) {
    if (dog < 0 || static_cast<std::size_t>(dog) >= lostDogsFound.size()) {
        engine().log().warning("HUDControl: no lost-dog marker for dog " + std::to_string(dog));
        return;
    }
    const auto i = static_cast<std::size_t>(dog);
    setShown(lostDogsFound[i], true);
    // Greyed under the tick: found dogs step back, the dogs still lost stand out.
    if (i < lostDogs.size() && lostDogs[i]) lostDogs[i]->setColor(kLostDogFoundTint);
}

void HUDControl::setHUDForReplay() {
    for (const auto& p : hudPaws) setShown(p, false);
    for (const auto& p : hudPawsFound) setShown(p, false);
    setShown(hudHints, false);
    setShown(hudTimer, false);
    // Every dog of a replayed level is home already: the panel says so.
    for (std::size_t i = 0; i < lostDogsFound.size(); ++i) initLostDogFound(static_cast<std::int32_t>(i));
    engine().log().log("set HUD for replay");
}

// Dresses the glass in design n, falling back to design 0 when n is out of range.
void HUDControl::initMagGlass(std::int32_t n) {
    Control* c = level();
    if (!c) return;
    if (n < 0 || static_cast<std::size_t>(n) >= magGlasses.size()) {
        engine().log().warning("HUDControl: no glass design " + std::to_string(n) + "; the first one is used");
        n = 0;
    }
    if (engine::SceneObject* surround = c->magGlassSurround.get()) {
        // The fallback to 0 is no valid index in an empty list, hence this test; the offsets list
        // is checked on its own below.
        if (!magGlasses.empty())
            if (auto* r = surround->getComponent<engine::MeshRenderer>())
                if (engine::MaterialPtr m = r->ownMaterial(); m && magGlasses[static_cast<std::size_t>(n)])
                    m->mainTexture = magGlasses[static_cast<std::size_t>(n)]->texture;
        if (static_cast<std::size_t>(n) < magGlassesOffsets.size())
            surround->transform().setLocalPosition(magGlassesOffsets[static_cast<std::size_t>(n)]);
        surround->transform().setLocalScale(engine::Vector3(1.7f, 1.7f, 1.0f));
    }
    // A starting size: while the glass is on, Control::updateMagGlass sets this scale each frame
    // from the zoom.
    if (engine::SceneObject* glass = c->magGlass.get())
        glass->transform().setLocalScale(engine::Vector3(0.15f, 0.0001f, 0.15f));
}

// Reads the saved count, so a caller must store a new count before calling this.
void HUDControl::updateHintsButton() {
    const std::int32_t h = PlayerPrefs::GetInt(keys::hints);
    if (h <= 0) {
        setShown(hudHintsActive, false);
        setShown(hudHintsWatchAd, true);
    } else {
        setShown(hudHintsActive, true);
        setShown(hudHintsWatchAd, false);
        setText(hintsTotal, std::to_string(h));
    }
}

// Hides both buttons, then shows exactly one. The free hint needs both the saved flag and an
// advert ready to play; with no controller or no ads service the buy button appears.
void HUDControl::initNoHintsLeft() {
    setShown(noHintsLeftBuyOneHintButton, false);
    setShown(noHintsLeftFreeHintButton, false);
    Control* c = level();
    const bool advert = c && c->ads && c->ads->rewardedAdAvailable();
    if (PlayerPrefs::GetBool(keys::freehintavailable) && advert)
        setShown(noHintsLeftFreeHintButton, true);
    else
        setShown(noHintsLeftBuyOneHintButton, true);
}

// Records sticker n for the current level's area and returns true just when it is new. A number
// outside 0 to 11 or a sticker already held returns false and changes nothing.
bool HUDControl::initStickerFound(std::int32_t n) {
    const std::int32_t area = PlayerPrefs::GetInt(keys::levelnumber) / names::kLevelsPerArea;
    engine().log().log("area = " + std::to_string(area) + " sticker = " + std::to_string(n));
    if (n < 0 || n >= 12) {
        engine().log().warning("HUDControl: no sticker " + std::to_string(n) + " in an area; nothing recorded");
        return false;
    }
    if (PlayerPrefs::GetInt(keys::sticker(area, n)) > 0) {
        engine().log().log("sticker already found!");
        return false;
    }
    stickerFoundPopupOn = engine().time().time() + kStickerPopupSeconds;
    setShown(stickerFound, true);
    // Stored before the count below, so the total includes this sticker: with four found earlier
    // the text reads "5/12".
    PlayerPrefs::SetInt(keys::sticker(area, n), 1);
    int count = 0;
    for (int i = 0; i < 12; ++i)
        if (PlayerPrefs::GetInt(keys::sticker(area, i)) > 0) ++count;
    setText(stickersFoundSoFar, std::to_string(count) + "/12");
    // Pictures lie in one list, twelve to an area: area 2, sticker 3 is picture 27. Past the end
    // of the list the image keeps its old picture.
    const std::size_t picture = static_cast<std::size_t>(area * 12 + n);
    if (stickerFoundImage && picture < stickers.size()) stickerFoundImage->setSprite(stickers[picture]);
    if (Control* c = level(); c && c->replayingLevel) {
        PlayerPrefs::SetBool(keys::stickerupdate, true);
        engine().log().log("set sticker update");
    }
    PlayerPrefs::SetBool(keys::newstickersavailable, true);
    // Comes after all the flags are set, so one save covers the sticker and both notices.
    PlayerPrefs::saveGameOnDevice();
    return true;
}

// Can take seconds past 60; the next running update() carries it, so 58 becomes 63 and then one
// minute and 3 seconds.
void HUDControl::add5Seconds() {
    seconds += 5.0f;
    coinsSeconds += 5.0f;
}

// Gives 0 for a level or column out of range; the index is used after both have been checked.
std::int32_t HUDControl::getTimeBonusForLevel(std::int32_t levelNumber, std::int32_t tb) const {
    const std::int32_t i = levelNumber * kBonusColumns + tb;
    if (levelNumber < 0 || levelNumber >= kLevels || tb < 0 || tb >= kBonusColumns) return 0;
    return timeBonuses[static_cast<std::size_t>(i)];
}

// Stores the time played, in whole seconds, and the level's coins. It does not itself call
// saveGameOnDevice.
void HUDControl::getTimeLeft() {
    PlayerPrefs::SetInt(keys::minutesplayed, minutes);
    PlayerPrefs::SetInt(keys::secondsplayed, static_cast<std::int32_t>(std::trunc(seconds)));
    PlayerPrefs::SetInt(keys::levelcoins, totalCoins);
}

void HUDControl::initCoins(std::int32_t) { totalCoins = 0; }

void HUDControl::initPause() {
    if (Control* c = level()) c->initPauseMenu();
}

void HUDControl::askFroHint() {
    if (Control* c = level()) c->askForHint();
}

void HUDControl::endDoubleTapZoom() {
    if (Control* c = level()) c->endDoubleTapZoom();
}

// Control::initMagGlass(false) is a toggle, so this and endMag make the same call; whether the
// glass opens or closes depends on its present state.
void HUDControl::initMag() {
    if (Control* c = level()) c->initMagGlass(false);
}

void HUDControl::endMag() {
    if (Control* c = level()) c->initMagGlass(false);
}

// Having exactly the price is enough: 50 coins buy a 50-coin offer and leave 0. With fewer, the
// no-coins popup opens and neither balance changes.
void HUDControl::buyHints(std::int32_t price, std::int32_t count) {
    const std::int32_t coins = PlayerPrefs::GetInt(keys::coins);
    const std::int32_t h = PlayerPrefs::GetInt(keys::hints);
    if (coins < price) {
        setShown(noCoinsLeftPopup, true);
        return;
    }
    PlayerPrefs::SetInt(keys::coins, coins - price);
    PlayerPrefs::SetInt(keys::hints, h + count);
    PlayerPrefs::saveGameOnDevice();
    // Must follow the writes above, since the button reads the stored count. Control::askForHint
    // also rereads it, so its own copy needs no update here.
    updateHintsButton();
    setShown(noHintsLeftPopup, false);
    if (kerchingSound) kerchingSound->play();
}

void HUDControl::buyOneHint() { buyHints(kOneHintPrice, 1); }
void HUDControl::buyThreeHints() { buyHints(kThreeHintsPrice, 3); }

void HUDControl::getFreeHint() {
    Control* c = level();
    if (c && c->ads) c->ads->ShowRewardedAd();
    StoreControl* store = storePopup ? storePopup->getComponent<StoreControl>() : nullptr;
    // Without a store panel there is no network clock to ask, and the time recorded is 0.
    keys::recordFreeHintTaken(store ? store->networkTimeMillis() : 0);
}

// Does nothing but log a warning when there is no store panel, which start() leaves possible.
void HUDControl::openStoreOn(int page) {
    StoreControl* store = storePopup ? storePopup->getComponent<StoreControl>() : nullptr;
    if (!store) {
        engine().log().warning("HUDControl: no store panel in this run; the store cannot open");
        return;
    }
    store->openOnPage(page);
}

void HUDControl::buyMoreHints() { openStoreOn(2); }
void HUDControl::buyMoreCoins() { openStoreOn(1); }

}  // namespace Quillon
