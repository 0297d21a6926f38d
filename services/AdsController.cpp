#include "services/AdsController.h"

#include "engine/core/Engine.h"
#include "game/SceneNames.h"

namespace Quillon {

void AdsController::awake() {
    if (engine().findAllWithTag(names::kAdsTag).size() > 1) engine().destroy(sceneObject());
    sceneObject().dontDestroyOnLoad();
}

void AdsController::testIDFA() { engine().log().log("Ads: no advertising layer yet; no advert is loaded"); }

}  // namespace Quillon

namespace Quillon {

using engine::SceneObject;

void AdsController::showAd(bool rewarded) {
    engine().log().log(rewarded ? "Ads: no rewarded advert is loaded" : "Ads: no interstitial advert is loaded");
}

void AdsController::ShowRewardedAd() { showAd(true); }

void AdsController::showNoAdsAvailable() {
    if (SceneObject* popup = noAdsAvailable.get()) {
        popup->setActive(false);
        popup->setActive(true);
    }
}

}  // namespace Quillon
