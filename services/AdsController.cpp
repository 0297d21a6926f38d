/*
 * Runs an interstitial and a rewarded advert through the same cycle: a request lets go of the held
 * advert, the answer to the load stores the new one and hooks its events, and the close event
 * requests the next. The callbacks hold a Ref to the controller and do nothing once it is gone. A
 * closed interstitial sets returnToFrontEnd, which update turns into a scene load. ShowRewardedAd
 * mutes the game, rewardUser picks the reward from freeCoins, freeHint and the scene and saves it
 * at once, and the sound returns when the advert closes or fails to open.
 */
#include "services/AdsController.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/SceneNames.h"
#include "game/SoundSetting.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

using engine::SceneObject;

namespace {

// The energy a rewarded advert pays in the front end when nothing else was
// asked for (the out-of-energy popup's advert button).
constexpr std::int32_t kEnergyReward = 3;

// A number as the advert service's texts write it: 20, 20.7.
std::string numberText(double v) {
    // The default stream format drops trailing zeros, where std::to_string would write 20.000000.
    // It keeps six significant digits.
    std::ostringstream out;
    out << v;
    return out.str();
}

// The coins a reward of `amount` pays: the amount cut to a whole number
// toward zero. An amount that is no number or below 0 pays nothing; one
// beyond what the saved count can hold pays up to that.
std::int64_t wholeCoins(double amount) {
    // Written as a negated comparison so that NaN, which compares false with everything, ends here
    // as well.
    if (!(amount > 0.0)) return 0;
    // Compared as a double before the cast, because converting a double that does not fit the
    // integer type is undefined. 20.7 gives 20, 3e9 gives 2147483647.
    if (amount >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(std::trunc(amount));
}

// Adds in 64 bits, so the sum cannot wrap before it is cut to the 32-bit range: 2147483640 and 20
// give 2147483647, not a negative count.
std::int32_t heldSum(std::int64_t have, std::int64_t add) {
    const std::int64_t sum = have + add;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

// ---- The one controller of the run ------------------------------------------------

void AdsController::awake() {
    // The count includes this object, so more than one means that a controller from an earlier
    // load is already there.
    if (engine().findAllWithTag(names::kAdsTag).size() > 1) engine().destroy(sceneObject());
    sceneObject().dontDestroyOnLoad();
}

// The destroy in awake leaves the object pending for a while, and start or initAds may still be
// called on that copy. They ask here first, so that a copy on its way out loads no adverts.
bool AdsController::removing() const { return sceneObject().destroyPending(); }

void AdsController::start() {
    if (removing()) return;
    // AdsFrontEnd is not an engine component type, so each component of the object is tried with a
    // dynamic_cast. If several match, the last one is kept.
    if (SceneObject* o = engine().find(names::kFrontEndControlName))
        for (engine::Component* c : o->getComponents<engine::Component>())
            if (dynamic_cast<AdsFrontEnd*>(c)) fec = c;
}

void AdsController::update() {
    if (!returnToFrontEnd) return;
    // Cleared before the load, so one closed advert gives one scene load. The advert's callback
    // only sets the flag; the load itself runs from the frame loop.
    returnToFrontEnd = false;
    engine().sceneManager().loadScene(names::kFrontEndBuildIndex);
}

void AdsController::testIDFA() { initAds(); }

void AdsController::initAds() {
    if (removing()) return;
    services::Adverts* layer = adverts.get();
    if (!layer) {
        engine().log().log("Ads: no advertising layer on this build; no advert is loaded");
        return;
    }
    // Both loads wait for the layer to report that it is initialised. The controller may be gone
    // by then, which is why the callback holds a Ref and not `this`.
    layer->initialise([self = engine::Ref<AdsController>(*this)] {
        AdsController* a = self.get();
        if (!a) return;
        a->engine().log().log("Ads Initialised");
        a->requestInterstitial();
        a->LoadRewardedAd();
    });
}

// ---- Interstitial ---------------------------------------------------------------------

void AdsController::requestInterstitial() {
    // The old advert goes before the new one is asked for, so until the answer arrives, or if the
    // load fails, the slot is empty and isAdReady says false.
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    engine().log().log("Loading the interstitial ad.");
    if (!adverts) return;
    adverts->loadInterstitial(interstitialAdUnitId, keyword,
                              [self = engine::Ref<AdsController>(*this)](
                                  std::shared_ptr<services::InterstitialAdvert> advert, const std::string& error) {
                                  if (AdsController* a = self.get()) a->interstitialLoaded(std::move(advert), error);
                              });
}

void AdsController::interstitialLoaded(std::shared_ptr<services::InterstitialAdvert> advert,
                                       const std::string& error) {
    engine::Log& log = engine().log();
    // An advert that arrives together with an error text counts as failed and is destroyed, not
    // kept. The advert already held, if there is one, stays.
    if (!advert || !error.empty()) {
        if (advert) advert->destroy();
        log.error("interstitial ad failed to load an ad with error : " + error);
        return;
    }
    // A second request may have been answered first: the newer advert stays.
    if (interstitial) interstitial->destroy();
    log.log("Interstitial ad loaded with response : " + advert->responseInfo());
    interstitial = advert;
    // The events capture the controller's Ref and not the advert: a shared_ptr to the advert
    // inside its own events would keep it alive for ever.
    const engine::Ref<AdsController> self(*this);
    services::AdvertEvents& on = advert->events;
    on.paid = [self](std::int64_t value, const std::string& currency) {
        if (AdsController* a = self.get())
            a->engine().log().log("Interstitial ad paid " + std::to_string(value) + " " + currency + ".");
    };
    on.impression = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Interstitial ad recorded an impression.");
    };
    on.clicked = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Interstitial ad was clicked.");
    };
    on.opened = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Interstitial ad full screen content opened.");
    };
    on.closed = [self] {
        AdsController* a = self.get();
        if (!a) return;
        a->engine().log().log("Interstitial ad full screen content closed.");
        a->onScreen_ = false;
        a->returnToFrontEnd = true;
        // Has to stay last: it lets go of the advert whose events hold this very callback, so
        // nothing captured may be used after it.
        a->requestInterstitial();
    };
    // Unlike a close, this requests no new interstitial; the next request replaces the one that
    // failed.
    on.failedToOpen = [self](const std::string& why) {
        AdsController* a = self.get();
        if (!a) return;
        a->engine().log().error("Interstitial ad failed to open full screen content with error : " + why);
        a->onScreen_ = false;
        // The level waits faded out for the advert to close; no close comes
        // for an advert that never opened, so the player goes on to the
        // front end the same way.
        a->returnToFrontEnd = true;
    };
}

bool AdsController::isAdReady() const { return interstitial && interstitial->canShow(); }

void AdsController::showAd(bool) {
    engine::Log& log = engine().log();
    if (!interstitial) log.log("interstitial is null");
    // When no advert is ready, only the log hears of it and returnToFrontEnd is not set. A caller
    // that counts on the return to the front end has to ask isAdReady first.
    if (!interstitial || !interstitial->canShow()) {
        log.error("Interstitial ad is not ready yet.");
        return;
    }
    log.log("Showing interstitial ad.");
    // Set before show(), so that a close or failure reported from inside show() is not overwritten
    // afterwards.
    onScreen_ = true;
    interstitial->show();
}

// ---- Rewarded advert ------------------------------------------------------------------

void AdsController::LoadRewardedAd() {
    // The same order as in requestInterstitial: rewardedAdAvailable says false from here until a
    // load succeeds.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    engine().log().log("Loading the rewarded ad.");
    if (!adverts) return;
    adverts->loadRewarded(_adUnitId, [self = engine::Ref<AdsController>(*this)](
                                         std::shared_ptr<services::RewardedAdvert> advert, const std::string& error) {
        if (AdsController* a = self.get()) a->rewardedLoaded(std::move(advert), error);
    });
}

void AdsController::rewardedLoaded(std::shared_ptr<services::RewardedAdvert> advert, const std::string& error) {
    engine::Log& log = engine().log();
    if (!advert || !error.empty()) {
        if (advert) advert->destroy();
        log.error("Rewarded ad failed to load an ad with error : " + error);
        return;
    }
    // Two loads can be under way at once, for example one from a close and one from initAds. The
    // advert answered last is kept and the earlier one destroyed.
    if (rewardedAd) rewardedAd->destroy();
    log.log("Rewarded ad loaded with response : " + advert->responseInfo());
    rewardedAd = advert;
    const engine::Ref<AdsController> self(*this);
    services::AdvertEvents& on = advert->events;
    on.paid = [self](std::int64_t value, const std::string& currency) {
        if (AdsController* a = self.get())
            a->engine().log().log("Rewarded ad paid " + std::to_string(value) + " " + currency + ".");
    };
    on.impression = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Rewarded ad recorded an impression.");
    };
    on.clicked = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Rewarded ad was clicked.");
    };
    on.opened = [self] {
        if (AdsController* a = self.get()) a->engine().log().log("Rewarded ad full screen content opened.");
    };
    on.closed = [self] {
        AdsController* a = self.get();
        if (!a) return;
        a->engine().log().log("Rewarded ad full screen content closed.");
        a->onScreen_ = false;
        // Undoes the mute of ShowRewardedAd. It is needed here and in failedToOpen, since a
        // showing can end either way.
        a->soundBack();
        a->engine().log().log("Rewarded Ad full screen content closed.");
        a->LoadRewardedAd();
    };
    on.failedToOpen = [self](const std::string& why) {
        AdsController* a = self.get();
        if (!a) return;
        // Built once, as it is logged both before and after the popup and the sound are dealt
        // with.
        const std::string line = "Rewarded ad failed to open full screen content with error : " + why;
        a->engine().log().error(line);
        a->onScreen_ = false;
        a->showNoAdsAvailable();
        a->soundBack();
        a->engine().log().error(line);
        // Last for the same reason as in the interstitial's close: it may release the advert that
        // owns this callback.
        a->LoadRewardedAd();
    };
}

bool AdsController::rewardedAdAvailable() const { return rewardedAd && rewardedAd->canShow(); }

void AdsController::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->canShow()) {
        // Muted only once an advert is known to be ready, because the branch without one never
        // calls soundBack.
        engine().audio().setMasterVolume(0.0f);
        onScreen_ = true;
        rewardedAd->show([self = engine::Ref<AdsController>(*this)](const services::AdvertReward& reward) {
            if (AdsController* a = self.get()) a->rewardUser(reward);
        });
        return;
    }
    showNoAdsAvailable();
    // The request is dropped along with the advert. A freeCoins left set would make a later
    // advert, watched for energy, pay coins instead.
    freeHint = false;
    freeCoins = false;
}

void AdsController::rewardUser(const services::AdvertReward& reward) {
    engine::Engine& e = engine();
    e.log().log("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + numberText(reward.amount) +
                ".");
    // Coins are looked at first, so they win over a hint, even inside a level. With 100 coins
    // held, an amount of 20.7 makes 120.
    if (freeCoins) {
        freeCoins = false;
        // True for NaN as well as for amounts below 0. An amount of exactly 0 also adds nothing,
        // but without the warning.
        if (!(reward.amount >= 0.0))
            e.log().warning("Ads: a reward of " + numberText(reward.amount) + " coins pays nothing");
        PlayerPrefs::SetInt(keys::coins, heldSum(PlayerPrefs::GetInt(keys::coins), wholeCoins(reward.amount)));
        PlayerPrefs::saveGameOnDevice();
        return;
    }
    // The presence of the level control object means the advert was watched inside a level, where
    // the reward is a hint. A hint reward is always one, whatever amount the advert names, and
    // uses up the free hint in both cases.
    if (e.find(names::kLevelControlName) || freeHint) {
        PlayerPrefs::SetInt(keys::hints, heldSum(PlayerPrefs::GetInt(keys::hints), 1));
        PlayerPrefs::SetBool(keys::freehintavailable, false);
        PlayerPrefs::saveGameOnDevice();
    } else {
        // Neither coins nor a hint, so energy is paid: a fixed 3, not the advert's amount. A
        // player with 2 ends up with 5.
        PlayerPrefs::SetInt(keys::energy, heldSum(PlayerPrefs::GetInt(keys::energy), kEnergyReward));
        PlayerPrefs::saveGameOnDevice();
        // Looked up anew and not taken from `fec`, because this controller survives scene loads
        // and the front end found in start may be gone.
        if (SceneObject* o = e.find(names::kFrontEndControlName))
            for (engine::Component* c : o->getComponents<engine::Component>())
                if (auto* frontEnd = dynamic_cast<AdsFrontEnd*>(c)) frontEnd->hideOutOfEnergyFirstTimePopup();
    }
    freeHint = false;
}

// The player who turned the sound off keeps it off: the volume goes back to
// what "soundon" says, not to full.
void AdsController::soundBack() { sound::applyVolume(engine()); }

// ---- The no-advert popup --------------------------------------------------------------

void AdsController::showNoAdsAvailable() {
    // Searched only while the Ref is empty, so a popup set by the scene or found earlier is used
    // as it is. A missing canvas or popup ends in the warning below.
    if (!noAdsAvailable)
        if (SceneObject* canvas = engine().find(names::kStoreCanvasName))
            if (engine::Transform* popup = canvas->transform().find(names::kNoAdsAvailableName))
                noAdsAvailable = popup->sceneObject();
    SceneObject* popup = noAdsAvailable.get();
    if (!popup) {
        engine().log().warning(std::string("Ads: no \"") + names::kNoAdsAvailableName +
                               "\" popup on the store canvas; nothing shows that no advert is ready");
        return;
    }
    popup->setActive(false);
    popup->setActive(true);
}

}  // namespace Quillon
