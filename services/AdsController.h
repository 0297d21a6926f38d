#pragma once
// AdsController: the advert controller, on the object tagged "ads" that comes
// with the front-end scene and lives for the whole run. It keeps one
// interstitial and one rewarded advert of the platform's advertising layer
// loaded, shows the interstitial when the player leaves a level (the level
// controller decides when), shows the rewarded advert when the player asks
// for free coins, a free hint or energy, pays its reward, silences the game
// while it plays and shows the no-advert popup when there is none.
//
// The front end starts the layer on the 30th frame of every visit
// (testIDFA), which reloads both adverts. A load that fails is not tried
// again until then; after each showing the advert of that kind is loaded
// anew.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "platform/services/Adverts.h"

namespace Quillon {

// What the advert controller asks of the front-end controller, which lives
// in the front-end code above this folder: the component on the object
// named "Front End Control" implements it.
class AdsFrontEnd {
public:
    virtual ~AdsFrontEnd() = default;
    // Hides the first-time out-of-energy popup of the store panel the front
    // end uses (a rewarded advert has just paid the energy it asked for).
    virtual void hideOutOfEnergyFirstTimePopup() = 0;
};

class AdsController : public engine::Behaviour {
public:
    // ---- Set by the scene ----

    // The platform's advertising layer; without one no advert ever loads.
    std::shared_ptr<services::Adverts> adverts;
    // The interstitial's ad unit and the keyword of its requests (settings).
    std::string interstitialAdUnitId;
    std::string keyword;

    // ---- The controller's state ----

    // The front-end controller, looked up by its name when the controller
    // starts; the component that implements AdsFrontEnd.
    engine::Ref<engine::Component> fec;
    // The no-advert popup; when unset it is taken from the store canvas.
    engine::Ref<engine::SceneObject> noAdsAvailable;
    // Set when an interstitial closes; the next frame loads the front end.
    bool returnToFrontEnd = false;
    // The loaded interstitial, or none.
    std::shared_ptr<services::InterstitialAdvert> interstitial;
    // The rewarded advert's ad unit (a setting).
    std::string _adUnitId;
    // The loaded rewarded advert, or none.
    std::shared_ptr<services::RewardedAdvert> rewardedAd;
    // Which reward the next rewarded advert pays: a hint (the store's daily
    // free hint) or coins (the store's free coins). The store sets one just
    // before ShowRewardedAd.
    bool freeHint = false;
    bool freeCoins = false;

    // When a second front-end load brings a second controller, that copy
    // removes itself at the end of the frame; the controller survives scene
    // loads.
    void awake() override;
    void start() override;
    // Loads the front end on the frame after an interstitial closed.
    void update() override;

    // Starts the advertising layer, which reloads both adverts.
    void testIDFA();
    void initAds();
    // An interstitial is loaded and can be shown now.
    virtual bool isAdReady() const;
    // Shows the interstitial (`rewarded` is not looked at). When it closes,
    // the next frame loads the front end.
    virtual void showAd(bool rewarded);
    // A rewarded advert is loaded and can be shown now.
    virtual bool rewardedAdAvailable() const;
    // Shows the rewarded advert, or the no-advert popup when none is ready.
    virtual void ShowRewardedAd();
    // Shows the no-advert popup (hidden and shown, so that it starts over).
    virtual void showNoAdsAvailable();
    // Loads a new rewarded advert (the old one let go first).
    void LoadRewardedAd();
    // An advert of either kind is on the screen: from its showing until it
    // closes or fails to open. The back key is the advert's meanwhile.
    bool advertOnScreen() const { return onScreen_; }
    // Loads a new interstitial (the old one let go first).
    void requestInterstitial();

private:
    bool onScreen_ = false;
    bool removing() const;
    void interstitialLoaded(std::shared_ptr<services::InterstitialAdvert> advert, const std::string& error);
    void rewardedLoaded(std::shared_ptr<services::RewardedAdvert> advert, const std::string& error);
    // Pays the reward of a rewarded advert watched to the end.
    void rewardUser(const services::AdvertReward& reward);
    // The game's sound back after a rewarded advert.
    void soundBack();
};

}  // namespace Quillon
