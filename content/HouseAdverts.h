#pragma once
// The desktop's advertising layer: house adverts, drawn by the game itself on
// a canvas above everything, that promote the game's own areas and features
// (the six areas and their thirty places, the sticker book, the magnifying
// glasses). Nothing is fetched and nobody pays for them.
//
// A load takes a short while, and brings an advert as often as the fill
// rate says (drawn from a seeded random source of the layer's own, so a run
// is the same every time and the game's other random draws are untouched).
// A shown advert fills the screen with a countdown: the interstitial's close
// button comes when it ends; the rewarded one can be closed at any time,
// but pays only once the countdown has run out, and asks first when the
// player closes it early, saying that closing now pays nothing.
//
// Also here: the no-advert popup of the store canvas, which the advert
// controller shows when no rewarded advert is ready.

#include <memory>

#include "content/FrontEndConfig.h"
#include "engine/core/Engine.h"
#include "platform/services/Adverts.h"

namespace Quillon::content {

// How long a load takes and how long each advert counts down, in seconds of
// real time (a paused level does not stop them).
inline constexpr float kHouseAdvertLoadSeconds = 1.5f;
inline constexpr float kHouseInterstitialSeconds = 5.0f;
inline constexpr float kHouseRewardedSeconds = 10.0f;
// The reward's kind, as the advert service names it.
inline constexpr const char* kHouseRewardType = "coins";

// The objects of a shown house advert, by name.
namespace houseAdvertNames {
inline constexpr const char* kCanvas = "House Adverts";
inline constexpr const char* kPanel = "House Advert";
inline constexpr const char* kTitle = "House Advert Title";
inline constexpr const char* kCountdown = "House Advert Countdown";
inline constexpr const char* kRewardNote = "House Advert Reward Note";
inline constexpr const char* kCloseButton = "House Advert Close Button";
// The question when a rewarded advert is closed early, and its answers.
inline constexpr const char* kEarlyClose = "House Advert Early Close";
inline constexpr const char* kKeepWatchingButton = "House Advert Keep Watching Button";
inline constexpr const char* kCloseAnywayButton = "House Advert Close Anyway Button";
}  // namespace houseAdvertNames

class HouseAdverts : public services::Adverts {
public:
    // `settings` gives the reward amount and the fill rate; a fill rate
    // outside 0 to 1 is logged and held within it.
    HouseAdverts(engine::Engine& e, const AdvertSettings& settings);
    ~HouseAdverts() override;

    void initialise(std::function<void()> done) override;
    void loadInterstitial(const std::string& unit, const std::string& keyword,
                          Loaded<services::InterstitialAdvert> done) override;
    void loadRewarded(const std::string& unit, Loaded<services::RewardedAdvert> done) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The no-advert popup on the store canvas, hidden, named
// names::kNoAdsAvailableName.
engine::SceneObject& buildNoAdsAvailablePopup(engine::Engine& e, engine::SceneObject& storeCanvas);

}  // namespace Quillon::content
