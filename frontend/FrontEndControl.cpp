/*
 * Runs the front-end scene: start reads the saved game and sets up pictures, screens, clock,
 * social layer and store from it, and update then refreshes counters, fade, energy, settings and
 * offers each frame. Lasting state lives in PlayerPrefs, which the methods read afresh, so a value
 * changed by another controller shows on the next frame. Energy and the starter offer wait until
 * the NetworkClock knows the time. Leaving the scene takes two steps: an operation sets
 * sceneTransition and clears fadeUp, and once the fade has finished finishFadeOut loads the scene.
 * Scene references are checked before use, so a missing object costs only its own part.
 */
#include "frontend/FrontEndControl.h"

#include <algorithm>

#include "economy/PurchaseRestore.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "game/BlackFade.h"
#include "game/Comfort.h"
#include "game/Energy.h"
#include "frontend/LevelSelect.h"
#include "game/Levels.h"
#include "game/LogText.h"
#include "game/SceneNames.h"
#include "game/SoundSetting.h"
#include "motion/InterfaceMotion.h"
#include "platform/services/Analytics.h"
#include "platform/services/Social.h"
#include "services/AdsController.h"
#include "services/NotificationsControl.h"
#include "services/RateUs.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

// An empty reference counts as not showing, and so does an object that is on itself but lies under
// a hidden parent.
bool showing(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// An empty reference is skipped, so callers need no check of their own.
void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

void setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (engine::Text* x = t.get()) x->setText(std::move(text));
}

// Sets the toggle without notifying, because updateSettings does this every frame: a notification
// could run the toggle's own handler, which would flip the saved flag again.
void setToggle(const engine::Ref<engine::Toggle>& t, bool on) {
    if (engine::Toggle* x = t.get()) x->setIsOnWithoutNotify(on);
}

// The copy of a whole-run component that stays: objects of a repeated
// front-end load that are about to remove themselves do not count.
template <class T>
T* survivorWithTag(engine::Engine& e, const char* tag) {
    // An object that has the tag but no component of type T is passed over and the search goes on;
    // null comes back only when no staying object has one.
    for (engine::SceneObject* o : e.findAllWithTag(tag))
        if (!o->destroyPending())
            if (T* c = o->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace

FrontEndControl::FrontEndControl() = default;
FrontEndControl::~FrontEndControl() = default;

// Makes the clock on the first call, so it does not matter which controller asks first. timeServer
// is handed over at that moment and has to be set before it.
NetworkClock& FrontEndControl::networkClock() {
    if (!clock_) {
        clock_ = std::make_unique<NetworkClock>(engine().log(), timeServer);
        // The fetched time also becomes the store's (the panel for this
        // screen), and the first fetch of a new day renews the daily gifts.
        // Without a time server the machine's clock stands in.
        clock_->setOnFetched([this](std::int64_t t, bool offline) {
            // storeControl is looked up when the time arrives, not when the handler is made, so
            // the time reaches the store that findStore or scaleForNearSquareScreen has put there
            // since.
            if (StoreControl* s = storeControl.get()) s->networkClock().setNetworkTime(t, offline);
        });
        clock_->useMachineClockWhenOffline(engine().application().sharedSystemClock());
        clock_->setRenewal([](std::int32_t d) { return renewDailyGifts(d); });
    }
    return *clock_;
}

// Keeps the controller it found and searches again only when the reference is empty or its object
// is about to go. The result can be null, so callers check it.
NotificationsControl* FrontEndControl::notifications() {
    if (!notifications_ || notifications_->sceneObject().destroyPending())
        notifications_ = survivorWithTag<NotificationsControl>(engine(), names::kNotificationsTag);
    return notifications_.get();
}

// Makes the clock ahead of start, which asks it for the time.
void FrontEndControl::awake() { networkClock(); }

// ---- Start ------------------------------------------------------------------

void FrontEndControl::loadGame() {
    // Emptied before loading, so that entries from earlier in the run do not linger beside the
    // loaded ones.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    // A plain file is a saved game as much as the encrypted one: it is
    // played on, and the next save replaces it with the encrypted form.
    if (resetLevels || !PlayerPrefs::lastLoadFoundFile()) {
        // Needed a second time because resetLevels can lead here after a file was found and
        // loaded.
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(TESTBUILD);
        PlayerPrefs::saveGameOnDevice();
        engine().log().log("GAME DATA RESET!");
    } else {
        keys::mendDamagedLoad(TESTBUILD, engine().log());
    }
    comfort::apply(engine(), comfort::saved());
    // The panel stays up until ppRead sets the flag. Step 5 of start looks at whether it is
    // showing, so this has to happen first.
    setShown(privacyPolicy, !PlayerPrefs::GetBool(keys::PP));
    followPrivacyChoice();
    levelNumber = PlayerPrefs::GetInt(keys::levelreached);
    // A first value only: start caps it to the last level before using it for the picture.
    levelChosen = levelNumber;
    areaNumber = PlayerPrefs::GetInt(keys::areanumber);
    // Only a plain denial is asked about again; DeniedForGood is left alone.
    if (NotificationsControl* n = notifications())
        if (n->permissionStatus() == NotificationPermission::Denied)
            n->requestPermission(NotificationsControl::kPostNotificationsPermission);
}

// The order matters. The saved game comes first, since nearly every later step reads it, and
// findStore runs before scaleForNearSquareScreen, which swaps and scales what findStore has just
// set. With resetLevels the sequence ends after the fresh game is written.
void FrontEndControl::start() {
    // The advert controller the scene named may be the second copy of a
    // repeated front-end load, which is going; the one that stays counts.
    if (!ads || ads->sceneObject().destroyPending()) ads = survivorWithTag<AdsController>(engine(), names::kAdsTag);

    // 1.
    loadGame();
    restoreOwnedPurchases();
    if (resetLevels) return;
    // 2.
    currentLevel = PlayerPrefs::GetInt(keys::levelreached);
    // With every level done "levelreached" is 30, one past the last level, so the cap gives 29 and
    // the last picture shows. currentLevel keeps the 30 and is what the level select is given.
    levelChosen = std::min(currentLevel, names::kLevelCount - 1);
    if (engine::Image* picture = levelImage.get())
        if (levelChosen >= 0 && levelChosen < static_cast<int>(levelImages.size()))
            picture->setSprite(levelImages[static_cast<std::size_t>(levelChosen)]);
    // 3.
    if (LevelSelect* ls = levelSelect.get())
        ls->pickLevel(currentLevel);
    else
        engine().log().warning("FrontEndControl: no level select to pick level " + std::to_string(currentLevel));
    // 4.
    if (titleOn)
        setShown(titleIntro, true);
    else
        setBackground();
    // 5.
    if (PlayerPrefs::GetBool(keys::returnToFrontEnd) || showing(privacyPolicy)) {
        // Starts fully black; fadeUp is still true, so the following frames fade the picture in.
        fadeAlpha = 1.0f;
        if (engine::Image* f = fadeImage.get()) f->setColor(engine::Color::black());
        // Cleared and saved at once, so the flag counts for this one visit and a later start opens
        // in the usual way.
        PlayerPrefs::SetBool(keys::returnToFrontEnd, false);
        PlayerPrefs::saveGameOnDevice();
        // Undoes step 4 when titleOn has just put the intro up: neither a return from a level nor
        // the privacy policy is to be covered by it.
        setShown(titleIntro, false);
        // The offer was presented on an earlier occasion, so marking it as shown keeps
        // updateStarterOfferTimer from opening it by itself again.
        if (PlayerPrefs::GetBool(keys::starterfirst)) starterOfferShown = true;
    }
    // 6.
    if (PlayerPrefs::GetBool(keys::levelcomplete)) {
        // The flag stays set until the results have recorded the completion
        // (see LevelSelect::updateResultsPhase): a game stopped while they
        // run shows them again on the next start.
        if (ScreenTransitions* t = levelSelectTransition.get()) t->initScreenInstantOn();
        if (LevelSelect* ls = levelSelect.get()) {
            ls->initResultsPhase();
            ls->selectArea(levels::areaOf(PlayerPrefs::GetInt(keys::levelreached)));
        }
        setShown(homeButton, true);
        if (PlayerPrefs::GetBool(keys::starterfirst)) starterOfferShown = true;
    } else {
        setShown(homeButton, false);
    }
    // 7.
    setText(versionNumber, "Version " + engine().application().version());
    // 8.
    getNetworkTime();
    // 9.
    setShown(stickerButtonDisabled, !levels::stickerBookOpen(PlayerPrefs::GetInt(keys::levelreached)));
    setShown(mainMenuStickerNotification, PlayerPrefs::GetBool(keys::newstickersavailable));
    // 10.
    initSocial();
    initFreeStuffButton();
    // 11.
    findStore();
    // 12.
    if (nearSquareScreen(engine().screen())) scaleForNearSquareScreen();
    // 13.
    if (analytics) analytics->initialise();
}

// The request flag is dropped before the purchase layer is looked for, so this controller asks at
// most once, even when there is no layer.
void FrontEndControl::restoreOwnedPurchases() {
    if (!restorePurchases) return;
    restorePurchases = false;
    if (!purchases) {
        engine().log().warning("Purchases: no purchase layer; nothing owned is restored");
        return;
    }
    // The answer comes on a later frame, after this start has read (or made)
    // the saved game, so the flags land in it.
    purchaseRestore::restoreOwned(*purchases, engine().log());
}

// Reports one app activation per visit: at once when the layer is already running, otherwise from
// the handler after it has started. A failed start reports none.
void FrontEndControl::initSocial() {
    services::SocialNetwork* s = social.get();
    if (!s) {
        engine().log().log("Social: no social network layer; no app activation reported");
        return;
    }
    if (s->initialised()) {
        s->activateApp();
        return;
    }
    // The layer outlives this scene: its handlers hold the layer, not the
    // front end.
    std::weak_ptr<services::SocialNetwork> layer = social;
    // Fetched now as a plain pointer, because the handler may run after this front end is gone and
    // could not call engine() then.
    engine::Log* log = &engine().log();
    s->initialise(
        [layer, log](bool ok) {
            if (!ok) {
                log->warning("Social: the social network did not start");
                return;
            }
            // If the layer itself has gone in the meantime, lock gives null and nothing is
            // reported.
            if (auto l = layer.lock()) l->activateApp();
        },
        [](bool) {});
}

// Replaces the scene's store references with those of the container that stays, since the scene
// may have named one that is removing itself. Without a container the old references remain.
void FrontEndControl::findStore() {
    StoreContainerControl* container = survivorWithTag<StoreContainerControl>(engine(), names::kStoreTag);
    if (!container) {
        engine().log().warning("FrontEndControl: no store container tagged \"" + std::string(names::kStoreTag) +
                               "\"; the store references stay as the scene set them");
        return;
    }
    scc = container;
    storeControl = container->sc;
    storeControlIPAD = container->scIPAD;
    starterOfferPopup = container->starterOffer;
    starterOfferTimer = container->starterOfferPopupTimer;
    // Taken from sc before any swap to the scIPAD store, so scaleForNearSquareScreen enlarges this
    // same popup.
    if (StoreControl* s = container->sc.get()) notEnoughEnergyPopup = s->outOfEnergyPopup;
    // The store's purchase-successful popup of the front end lies on this
    // canvas, and its events go to this visit's analytics layer.
    for (StoreControl* s : {container->sc.get(), container->scIPAD.get()})
        if (s) {
            s->frontEndCanvas = canvas;
            s->analytics = analytics;
        }
}

void FrontEndControl::scaleForNearSquareScreen() {
    // From here on whatever goes through storeControl, such as getFreeStuff, store and the clock's
    // handler, uses the near-square store.
    storeControl = storeControlIPAD;
    // The scale is set, not multiplied, so the popup ends at 1.4 times its plain size however
    // often the front end is visited.
    if (engine::SceneObject* p = starterOfferPopup.get()) p->transform().setLocalScale(engine::Vector3(1.4f));
    if (RateUs* r = rateUsPopup.get()) r->transform().setLocalScale(engine::Vector3(1.3f));
    if (engine::SceneObject* p = notEnoughEnergyPopup.get()) p->transform().setLocalScale(engine::Vector3(1.3f));
}

// ---- Each frame ---------------------------------------------------------------

void FrontEndControl::update() {
    const float frameTime = engine().time().deltaTime();
    navigationStep();
    // 1.
    if (LevelSelect* ls = levelSelect.get()) setText(levelName, ls->areaName(areaChosen));
    // 2.
    setText(energyUI, energy::energyCounterText(networkTimeMillis()));
    setText(hintsUI, std::to_string(PlayerPrefs::GetInt(keys::hints)));
    setText(coinsUI, std::to_string(PlayerPrefs::GetInt(keys::coins)));
    // 3.
    if (engine::Image* picture = levelImage.get()) {
        // levelChosen can be 30 when every level is done, which becomes 29 here; a negative value
        // becomes 0. The size check after it covers a picture list shorter than the level count.
        const int index = std::clamp(levelChosen, 0, names::kLevelCount - 1);
        if (index < static_cast<int>(levelImages.size()))
            picture->setSprite(levelImages[static_cast<std::size_t>(index)]);
    }
    // 4.
    fadeStep(frameTime);
    // 5.
    updateEnergy();
    updateSettings();
    updateStarterOfferTimer();
    updateFreeStuffButton();
    // 6.
    setShown(stickerButtonDisabled, !levels::stickerBookOpen(PlayerPrefs::GetInt(keys::levelreached)));
    // 7.
    ++testIDFACount;
    // The counter goes on rising, so the test for equality lets this run on the 30th frame and not
    // on the later ones.
    if (testIDFACount == 30) {
        if (AdsController* a = ads.get()) a->testIDFA();
        engine().log().log("test idfa");
    }
}

void FrontEndControl::fadeStep(float frameTime) {
    const fade::Step step = fade::step(fadeAlpha, fadeUp, frameTime, fadeImage.get());
    // The music fades out with the picture.
    if (step.darkened)
        if (engine::AudioSource* m = music.get()) m->setVolume(m->volume() - fade::kSpeed * frameTime);
    if (step.finished) finishFadeOut();
}

// Carries out the scene change chosen before the fade. After a successful load request
// sceneTransition stays set, so leavingScene keeps turning away presses until the scene is
// replaced.
void FrontEndControl::finishFadeOut() {
    engine::SceneManager& scenes = engine().sceneManager();
    // A scene that is missing from the build list would leave the player on
    // a black screen: the fade is called off instead.
    auto cancel = [&](const std::string& why) {
        engine().log().error("FrontEndControl: " + why + "; staying in the front end");
        // Back to None, so that leavingScene is false and the play button works again, while
        // fadeUp lets the picture brighten.
        sceneTransition = SceneTransition::None;
        fadeUp = true;
    };
    switch (sceneTransition) {
        case SceneTransition::None: break;
        case SceneTransition::LoadEndScene:
            if (scenes.indexOf(names::kEndSceneName) < 0)
                cancel(std::string("no scene named \"") + names::kEndSceneName + "\"");
            else
                scenes.loadScene(names::kEndSceneName);
            break;
        case SceneTransition::LoadLevel: {
            // This and the area name reach the device through the save below, so both have to be
            // written before it.
            PlayerPrefs::SetFloat(keys::etime, networkClock().eTime());
            // The level's pause panel shows its area under "PAWS": the area's
            // own name, not whatever its label on the map shows.
            PlayerPrefs::SetString(keys::levelname, names::areaName(levels::areaOf(levelChosen)));
            PlayerPrefs::saveGameOnDevice();
            const int index = names::levelBuildIndex(levelChosen);
            // Checks the level as well as the build list: level 30 is past the last one, and a
            // short build list may have no scene at the index worked out for a valid level.
            if (levelChosen < 0 || levelChosen >= names::kLevelCount || index >= scenes.sceneCount())
                cancel("no scene for level " + std::to_string(levelChosen));
            else
                scenes.loadScene(index);
            break;
        }
    }
}

// ---- Network time and energy -----------------------------------------------------

void FrontEndControl::getNetworkTime() {
    // A denied permission switches the saved setting off in memory only; it reaches the device
    // with the next save. As this runs at every fetch, a player who switches notifications on
    // without the permission finds them off again.
    if (NotificationsControl* n = notifications()) {
        const NotificationPermission p = n->permissionStatus();
        if (p == NotificationPermission::Denied || p == NotificationPermission::DeniedForGood)
            PlayerPrefs::SetBool(keys::notificationson, false);
    }
    networkClock().getNetworkTime();
}

// Takes in a finished fetch before asking whether another is due, then regenerates energy and
// shows the countdown from the result.
void FrontEndControl::updateEnergy() {
    NetworkClock& clock = networkClock();
    clock.pickUpFetch();
    // Offline, fetches go on, so that the network time wins once it answers.
    if (clock.fetchDue(engine().time().time())) getNetworkTime();
    // While the time is unknown no energy is added and the countdown keeps its last text.
    if (!clock.known()) return;
    // Read once, so that regeneration and countdown work from the same moment.
    const std::int64_t networkNow = clock.networkTimeMillis();
    rememberTimeSeen(networkNow);
    const energy::Regeneration r = energy::regenerateEnergy(networkNow, {true, &engine().log()});
    setText(energyTimerUI, energy::energyCountdownText(networkNow, r.energy, r.remaining));
    setText(energyOfflineUI, clock.offline() ? "offline" : "");
    clock.keepTime(engine().time().deltaTime());
}

// Both conditions are needed: the transition is switched on and its object is really active.
// Without a transition the answer is no.
bool FrontEndControl::levelSelectShowing() const {
    const ScreenTransitions* t = levelSelectTransition.get();
    return t && t->onOff && t->sceneObject().activeInHierarchy();
}

bool FrontEndControl::resultsRunning() const {
    const LevelSelect* ls = levelSelect.get();
    return ls && ls->resultsRunning();
}

// No advert controller counts as no advert, which keeps the free-stuff button parked.
bool FrontEndControl::rewardedAdAvailable() const {
    const AdsController* a = ads.get();
    return a && a->rewardedAdAvailable();
}

// Keeps the offer's countdown and opens its popup by itself at most once per visit. It does
// nothing once the offer is bought, or while the title or a privacy panel covers the menu.
void FrontEndControl::updateStarterOfferTimer() {
    if (PlayerPrefs::GetBool(keys::starterofferbought) || showing(titleIntro) || showing(privacyInfo) ||
        showing(privacyPolicy))
        return;
    const float now = engine().time().time();
    // Set once, on the first frame that gets this far: if that is at 12.0 seconds, the offer may
    // appear from 13.0, provided the network time is known by then.
    if (starterOfferDelay == 0.0f) starterOfferDelay = now + 1.0f;
    if (starterOfferDelay > now || !networkClock().known()) return;
    if (!PlayerPrefs::GetBool(keys::starterfirst)) {
        // The first presentation waits for the level results to finish; the flag is not yet set,
        // so the next frame tries again.
        if (resultsRunning()) return;
        PlayerPrefs::SetBool(keys::starterfirst, true);
        PlayerPrefs::saveGameOnDevice();
    } else if (levelSelectShowing() && !showing(starterOfferPopup)) {
        // Once the offer has been presented before, it does not open over the level select, and
        // its countdown rests there while the popup is closed.
        return;
    }
    const std::int64_t remaining = energy::secondsUntil(PlayerPrefs::GetLong(keys::starter), networkTimeMillis());
    setText(starterOfferTimer, energy::starterCountdownText(remaining));
    // A saved game marked as a test build still gets the countdown text, but the popup does not
    // open by itself.
    if (!starterOfferShown && !PlayerPrefs::GetBool(keys::starterofferbought) && !PlayerPrefs::GetBool(keys::testbuild)) {
        setShown(starterOfferPopup, true);
        starterOfferShown = true;
        // The offer has run out: presented, and gone at once.
        if (remaining < 0) setShown(starterOfferPopup, false);
    }
}

void FrontEndControl::initFreeStuffButton() {
    if (engine::RectTransform* b = freeStuffButton.get())
        b->setAnchoredPosition({kFreeStuffParkedX, b->anchoredPosition().y});
}

// Slides the button in while there is something free to collect and an advert to pay for it. From
// -700 to -15 at 1200 units a second takes about 0.57 seconds.
void FrontEndControl::updateFreeStuffButton() {
    engine::RectTransform* b = freeStuffButton.get();
    if (!b || showing(titleIntro)) return;
    // A gift is left while the free hint is unused or ctot is 0, 1 or 2; getFreeStuff uses the
    // same limit to choose the page.
    const bool giftLeft = PlayerPrefs::GetBool(keys::freehintavailable) || PlayerPrefs::GetInt(keys::ctot) <= 2;
    engine::Vector2 p = b->anchoredPosition();
    if (!giftLeft || levelSelectShowing() || !rewardedAdAvailable()) {
        // Jumps straight back to its parking place rather than sliding out.
        p.x = kFreeStuffParkedX;
    } else if (p.x < kFreeStuffShownX) {
        // The minimum stops an overshoot: at -20 with a step of 20 the sum is 0, and the button
        // rests at -15.
        p.x = std::min(kFreeStuffShownX, p.x + kFreeStuffSpeed * engine().time().deltaTime());
    }
    b->setAnchoredPosition(p);
}

void FrontEndControl::getFreeStuff() {
    StoreControl* s = storeControl.get();
    if (!s) {
        engine().log().warning("FrontEndControl: no store to open for the free stuff");
        return;
    }
    // Coins come first: with ctot at 2 the coins page opens, with 3 the hints page.
    if (PlayerPrefs::GetInt(keys::ctot) > 2)
        s->goToBuyHints();
    else
        s->goToBuyCoins();
}

void FrontEndControl::hideOutOfEnergyFirstTimePopup() {
    if (StoreControl* s = storeControl.get()) setShown(s->outOfEnergyFirstTimePopup, false);
}

// ---- Buttons -----------------------------------------------------------------------

void FrontEndControl::gotoLevelSelect() {
    if (ScreenTransitions* t = levelSelectTransition.get()) t->initScreenOn();
    // Opens on the area of the furthest level reached, whatever area was looked at last.
    if (LevelSelect* ls = levelSelect.get()) ls->selectArea(levels::areaOf(PlayerPrefs::GetInt(keys::levelreached)));
}

// The area may have changed on the level select, so the menu's background is set again from
// areaChosen.
void FrontEndControl::exitLevelSelect() {
    if (ScreenTransitions* t = levelSelectTransition.get()) t->initScreenOff();
    setBackground();
}

void FrontEndControl::dismissTutorial() {
    setShown(tutorial, false);
    setShown(playPanel, true);
}

void FrontEndControl::dismissAreaWelcomeScreen() {
    setShown(mainMenuCurrencyBar, true);
    setShown(playPanel, true);
    if (ScreenTransitions* t = levelSelectTransition.get()) t->initScreenOn();
    if (RateUs* r = rateUsPopup.get()) r->init();
}

// Null when there is no level select or it has no such object, so the caller has to check.
engine::SceneObject* FrontEndControl::levelSelectStickerNotification() {
    LevelSelect* ls = levelSelect.get();
    return ls ? ls->stickerNotification.get() : nullptr;
}

StoreControl* FrontEndControl::store() { return storeControl.get(); }

void FrontEndControl::rateUs() {
    if (RateUs* r = rateUsPopup.get()) r->init();
}

void FrontEndControl::ppRead() {
    // A second press ends here, so the energy below is taken once only.
    if (PlayerPrefs::GetBool(keys::PP)) return;
    PlayerPrefs::SetBool(keys::PP, true);
    // This start does not pass through playLevel, so the cost is taken here: a full 10 becomes 9,
    // and any other amount stays as it is.
    if (PlayerPrefs::GetInt(keys::energy) == 10) PlayerPrefs::SetInt(keys::energy, 9);  // the first level's cost
    PlayerPrefs::saveGameOnDevice();
    if (TESTBUILD) {
        setShown(privacyPolicy, false);
        return;
    }
    sceneTransition = SceneTransition::LoadLevel;
    fadeUp = false;
}

// Starts the chosen level if it can be paid for. The checks that refuse a start come before the
// energy is written, so a refused press costs nothing.
void FrontEndControl::playLevel() {
    // Once the fade-out towards a scene has begun, a second press would pay
    // a second time for the same start.
    if (leavingScene()) {
        engine().log().log("level already starting; press ignored");
        return;
    }
    // With every level done and none picked yet, the chosen level is 30:
    // there is nothing to start, and nothing is paid.
    if (levelChosen < 0 || levelChosen >= names::kLevelCount) {
        engine().log().warning("FrontEndControl: there is no level " + std::to_string(levelChosen) + " to start");
        return;
    }
    // 1.
    int energy = PlayerPrefs::GetInt(keys::energy);
    levelNumber = PlayerPrefs::GetInt(keys::levelreached);
    // While energy is free, both shortage checks and the payment are skipped.
    const bool free = energy::energyIsFree(networkTimeMillis());
    // 2. The first time the energy falls short of a level costing 3.
    if (!free && levelCost == 3 && energy < 3 && !PlayerPrefs::GetBool(keys::firsttimeenergyloss)) {
        if (StoreControl* s = storeControl.get()) setShown(s->outOfEnergyFirstTimePopup, true);
        // Saved so that this popup comes once per saved game. With 2 energy and a cost of 3, the
        // first press ends here and the next one goes on to the ordinary popup in step 3.
        PlayerPrefs::SetBool(keys::firsttimeenergyloss, true);
        PlayerPrefs::saveGameOnDevice();
        return;
    }
    // 3.
    if (!free && energy < levelCost) {
        setShown(notEnoughEnergyPopup, true);
        return;
    }
    // 4.
    engine().log().log("level chosen = " + std::to_string(levelChosen));
    engine().log().log("level number = " + std::to_string(levelNumber));
    // 5.
    if (!free && !TESTBUILD) {
        // Changes the local copy, which step 6 saves: 5 energy at a cost of 3 leaves 2. In a test
        // build, or while energy is free, the same 5 is written back.
        energy -= levelCost;
        if (energy < 0) return;
    }
    // 6.
    if (levelChosen == levelNumber) {
        // The chosen level is the furthest one reached, so this is a first play. With
        // "levelreached" at 12, choosing 12 comes here, while choosing 7 is a replay and saves 7
        // as "replaylevelnumber".
        PlayerPrefs::SetInt(keys::energy, energy);
        PlayerPrefs::SetBool(keys::replay, false);
        PlayerPrefs::SetBool(keys::stickerupdate, false);
        engine().log().log("replay = false");
    } else {
        engine().log().log("replay = true");
        PlayerPrefs::SetInt(keys::energy, energy);
        PlayerPrefs::SetBool(keys::replay, true);
        PlayerPrefs::SetInt(keys::replaylevelnumber, levelChosen);
    }
    // 7.
    PlayerPrefs::saveGameOnDevice();
    engine().log().log("level chosen to play = " + std::to_string(levelChosen));
    PlayerPrefs::SetInt(keys::levelnumber, levelChosen);
    PlayerPrefs::saveGameOnDevice();
    // 8.
    sceneTransition = SceneTransition::LoadLevel;
    // Only starts the darkening; the scene itself is loaded by finishFadeOut.
    fadeUp = false;
}

// There is room for one target only, so a call during the fade towards a level turns it into a
// change to the end scene.
void FrontEndControl::transitionToEndOfGame() {
    sceneTransition = SceneTransition::LoadEndScene;
    fadeUp = false;
}

void FrontEndControl::setSoundOnOff() { sound::toggle(engine()); }

void FrontEndControl::setVibrationOnOff() {
    PlayerPrefs::SetBool(keys::vibrationon, !PlayerPrefs::GetBool(keys::vibrationon));
    PlayerPrefs::saveGameOnDevice();
}

// Switching off also cancels the notifications already planned; switching on only saves the choice
// here.
void FrontEndControl::setNotificationsOnOff() {
    const bool on = !PlayerPrefs::GetBool(keys::notificationson);
    PlayerPrefs::SetBool(keys::notificationson, on);
    if (!on)
        if (NotificationsControl* n = notifications()) n->cancelAllNotifications();
    PlayerPrefs::saveGameOnDevice();
    engine().log().log(std::string(" Set Notifications ") + flagText(on));
}

void FrontEndControl::setPrivacy() {
    PlayerPrefs::SetBool(keys::privacy, !PlayerPrefs::GetBool(keys::privacy));
    PlayerPrefs::saveGameOnDevice();
    // Comes after the flag is changed, because it reads the saved value.
    followPrivacyChoice();
}

// loadGame calls this before start initialises the analytics layer, so the player's saved choice
// is in force from the beginning.
void FrontEndControl::followPrivacyChoice() {
    // A player who switched reporting off expects nothing to be reported:
    // the analytics layer drops every event until it is switched on again.
    if (analytics) analytics->setReporting(PlayerPrefs::GetBool(keys::privacy));
}

// The saved flags decide what the toggles show. Repeating this each frame brings a toggle back
// into line when its flag was changed elsewhere, as getNetworkTime does for notifications.
void FrontEndControl::updateSettings() {
    setToggle(soundOnOffToggle, PlayerPrefs::GetBool(keys::soundon));
    setToggle(vibrationsOnOffToggle, PlayerPrefs::GetBool(keys::vibrationon));
    setToggle(notificationsOnOffToggle, PlayerPrefs::GetBool(keys::notificationson));
    setToggle(statsOnOffToggle, PlayerPrefs::GetBool(keys::statson));
    setToggle(privacyReporting, PlayerPrefs::GetBool(keys::privacy));
}

void FrontEndControl::playAudio(int n) {
    if (!PlayerPrefs::GetBool(keys::soundon)) return;
    // Both a number outside the list and an empty slot in it are refused: with five sounds, 0 to 4
    // are accepted if filled.
    if (n < 0 || n >= static_cast<int>(soundEffects.size()) || !soundEffects[static_cast<std::size_t>(n)]) {
        engine().log().warning("FrontEndControl: no sound effect " + std::to_string(n));
        return;
    }
    soundEffects[static_cast<std::size_t>(n)]->play();
}

void FrontEndControl::setBackground() {
    // All cameras go off before one goes on, so two areas are never left showing together. An
    // areaChosen outside the list leaves none on and logs a warning.
    for (auto& c : areaCameras) setShown(c, false);
    if (areaChosen >= 0 && areaChosen < static_cast<int>(areaCameras.size()))
        setShown(areaCameras[static_cast<std::size_t>(areaChosen)], true);
    else
        engine().log().warning("FrontEndControl: no background camera for area " + std::to_string(areaChosen));
    // Music that is already playing is left alone, so coming back from the level select does not
    // start it over.
    if (engine::AudioSource* m = music.get())
        if (PlayerPrefs::GetBool(keys::soundon) && !m->isPlaying()) m->play();
}

// ---- Application -------------------------------------------------------------------

void FrontEndControl::onApplicationFocus(bool) { networkClock().forget(); }
// The argument is ignored, so the time is dropped on leaving as well as on returning. Frames do
// not count the time spent away; updateEnergy fetches again when due and leaves energy alone while
// the time is unknown.
void FrontEndControl::onApplicationPause(bool) { networkClock().forget(); }

}  // namespace Quillon
