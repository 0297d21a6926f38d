#pragma once
// AdsController: the advert controller, on the object tagged "ads" that comes
// with the front-end scene and lives for the whole run. This first version
// holds what the front end calls: the advertising-identifier check on the
// 30th frame of every front-end visit, and whether a rewarded advert is
// ready (which the free-stuff button asks).
//
// Still to come with the adverts: the local advertising layer (a house
// advert shown in the game), loading and showing the interstitial and the
// rewarded advert, the rewards they pay and the no-advert popup.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Quillon {

class AdsController : public engine::Behaviour {
public:
    AdsController() { wantsUpdate_ = false; }

    // A rewarded advert is loaded. Nothing loads one yet.
    bool rewardedAd = false;
    // The no-advert popup; when unset it is taken from the store canvas.
    engine::Ref<engine::SceneObject> noAdsAvailable;
    // Which reward the next rewarded advert pays: a hint (the store's daily
    // free hint) or coins (the store's free coins). The store sets one just
    // before ShowRewardedAd.
    bool freeHint = false;
    bool freeCoins = false;

    // When a second front-end load brings a second controller, that copy
    // removes itself at the end of the frame; the controller survives scene
    // loads.
    void awake() override;

    // Starts the advertising layer (once the adverts exist, it reloads both
    // of them on every front-end visit).
    void testIDFA();
    // A rewarded advert is loaded and can be shown now.
    bool rewardedAdAvailable() const { return rewardedAd; }
    // An interstitial advert is loaded. Nothing loads one yet.
    virtual bool isAdReady() const { return false; }
    // Shows the interstitial (false) or the rewarded advert (true). When the
    // interstitial closes, the controller loads the front end.
    virtual void showAd(bool rewarded);
    // Shows the rewarded advert for a free hint.
    virtual void ShowRewardedAd();
    // Shows the no-advert popup (hidden and shown, so that it starts over).
    virtual void showNoAdsAvailable();
};

}  // namespace Quillon
