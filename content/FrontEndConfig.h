#pragma once
// What the front-end scene takes from the settings: the test-build and reset
// switches, the four privacy pages (kept as settings; the game shows its own
// policy and opens none of them), the store page, the time server, and the
// analytics layer the events go to.

#include <memory>
#include <string>

#include "platform/net/SntpClient.h"

namespace engine {
class Settings;
}
namespace services {
class Analytics;
class SocialNetwork;
class PlacePictures;
class Purchases;
class Adverts;
class Notifications;
}

namespace Quillon::content {

// The settings read here (the table and its defaults are the executables').
inline constexpr const char* kTestBuildSetting = "build.test";
inline constexpr const char* kResetLevelsSetting = "build.reset_levels";
inline constexpr const char* kTitleSetting = "frontend.title";
inline constexpr const char* kMakerPrivacySetting = "privacy.maker_url";
inline constexpr const char* kAttributionPrivacySetting = "privacy.attribution_url";
inline constexpr const char* kAnalyticsPrivacySetting = "privacy.analytics_url";
inline constexpr const char* kSocialPrivacySetting = "privacy.social_url";
inline constexpr const char* kStorePageSetting = "store.page_url";
inline constexpr const char* kDataDirSetting = "data.dir";
inline constexpr const char* kSaveKeySetting = "save.key";
inline constexpr const char* kInterstitialUnitSetting = "ads.interstitial_unit";
inline constexpr const char* kRewardedUnitSetting = "ads.rewarded_unit";
inline constexpr const char* kAdvertKeywordSetting = "ads.keyword";
inline constexpr const char* kRewardAmountSetting = "ads.reward_amount";
inline constexpr const char* kFillRateSetting = "ads.fill_rate";

// The advert units the advert controller loads, the keyword of the
// interstitial's requests, and what the local house adverts do: the reward
// of the rewarded one and the share of loads that bring an advert (0 to 1).
struct AdvertSettings {
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string keyword;
    double rewardAmount = 1.0;
    double fillRate = 1.0;
};

struct FrontEndConfig {
    bool testBuild = false;
    bool resetLevels = false;
    // The front end opens with its title sequence (when it is neither a
    // first start nor a return from a level).
    bool title = true;
    std::string makerPrivacyUrl;
    std::string attributionPrivacyUrl;
    std::string analyticsPrivacyUrl;
    std::string socialPrivacyUrl;
    std::string storePageUrl;  // the game's page in the app store (the rating prompt)
    net::TimeServer timeServer;
    // The analytics layer of the run, for the front end and the store; the
    // game's build list makes the one over the data folder's file when the
    // caller brought none. A front end built without one reports nothing.
    std::shared_ptr<services::Analytics> analytics;
    // The social network's layer, one for the whole run (it is started
    // once); when unset, the first front-end visit makes the local one.
    std::shared_ptr<services::SocialNetwork> social;
    // The pictures of the levels and areas made from the places themselves;
    // when unset (no renderer), the front end shows its drawn ones.
    std::shared_ptr<services::PlacePictures> pictures;
    // The platform's purchases, adverts and notifications, one each for the
    // whole run; when unset, the front end makes the local ones.
    std::shared_ptr<services::Purchases> purchases;
    std::shared_ptr<services::Adverts> adverts;
    std::shared_ptr<services::Notifications> notifications;
    // The front end's start asks the purchase layer what the player owns;
    // the build list clears it after the run's first visit.
    bool restorePurchases = true;
    AdvertSettings advertSettings;
};

// The configuration from a settings table; settings it lacks keep their
// defaults above.
FrontEndConfig frontEndConfigFromSettings(const engine::Settings& settings);

}  // namespace Quillon::content
