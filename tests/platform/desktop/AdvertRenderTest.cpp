// The desktop's house adverts drawn by the renderer in a real window (Xvfb,
// Mesa's software renderer), over the real front end: an interstitial, a
// rewarded advert during its countdown and once it has paid, and the
// no-advert popup when no advert is ready, against their reference pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ReferenceImage.h"
#include "content/FrontEndConfig.h"
#include "content/GameScenes.h"
#include "content/HouseAdverts.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "services/AdsController.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/platform/desktop/TestWindow.h"
#include "tests/support/TestSupport.h"

namespace {

namespace content = Quillon::content;
namespace keys = Quillon::keys;
using Quillon::PlayerPrefs;
using desktop::PixelImage;

// Tests count time in frames, so a wait of two seconds is written as 2 * 60 = 120 calls of
// frame().
constexpr int kFramesPerSecond = 60;

// A test calls startFrontEnd before it asks for an advert, then lets the game go on through run
// and shot. Googletest builds a new fixture for each test, so folder_ and the saves in it are not
// shared between tests.
class AdvertRender : public desktoptest::WindowTest {
public:
    // The front end of a player past the lessons, with house adverts that
    // fill every load, or none when `fillRate` is 0.
    void startFrontEnd(double fillRate) {
        // The ASSERT macros below return from this function, which is why it has to return void
        // and report through the test's result.
        engine_->application().setPersistentDataPath(folder_.path());
        ASSERT_TRUE(PlayerPrefs::configure(folder_.path(), zarbotest::gameKeyText(), &engine_->log()));
        // The saves are cleared before they are seeded, so the coin balance checked later comes
        // only from what this test does.
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(false);
        PlayerPrefs::SetBool(keys::PP, true);
        PlayerPrefs::SetBool(keys::Tut1Complete, true);
        PlayerPrefs::SetBool(keys::Tut2Complete, true);
        PlayerPrefs::SetBool(keys::Tut3Complete, true);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
        PlayerPrefs::SetInt(keys::levelreached, 7);
        PlayerPrefs::saveGameOnDevice();

        content::FrontEndConfig config;
        config.title = false;
        config.timeServer = {"127.0.0.1", 9};  // nothing answers: the machine's clock
        config.advertSettings.interstitialUnit = "house-interstitial";
        config.advertSettings.rewardedUnit = "house-rewarded";
        config.advertSettings.keyword = "game";
        config.advertSettings.rewardAmount = 20;
        config.advertSettings.fillRate = fillRate;
        ASSERT_TRUE(content::registerGameScenes(engine_->sceneManager(), config));
        engine_->loadSceneNow(0);
        // By those figures the advert is loaded at about frame 30 + 90 = 120, and the 180 frames
        // run here leave a second to spare.
        run(kFramesPerSecond * 3);  // started on frame 30, loaded 1.5 seconds later
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) app_->frame();
    }
    // The capture has to be requested before the frame it applies to. A shot therefore moves the
    // game on by one frame, so a picture taken after run(60) shows frame 61.
    PixelImage shot() {
        app_->captureNextFrame();
        app_->frame();
        return app_->capturedFrame();
    }
    // Throws when the scene holds no controller, so the test ends with a message and the callers
    // can use the reference without a check.
    Quillon::AdsController& ads() {
        auto* a = engine_->findObjectOfType<Quillon::AdsController>();
        if (!a) throw std::runtime_error("no advert controller");
        return *a;
    }
    bool on(const char* name) { return engine_->find(name) != nullptr; }

    zarbotest::TempFolder folder_{"zarbo-advert-render"};
};

void expectReference(const PixelImage& actual, const std::string& name) {
    desktoptest::expectReference(actual, name, ZARBO_REFERENCE_DIR, ZARBO_OUTPUT_DIR, "advert-");
}

TEST_F(AdvertRender, AnInterstitialFillsTheScreenWithItsCountdown) {
    startFrontEnd(1.0);
    ASSERT_TRUE(ads().isAdReady());
    // The close button is still missing one second in, which the checks below rely on as much as
    // on the countdown.
    ads().showAd(false);
    run(kFramesPerSecond);
    EXPECT_TRUE(on(content::houseAdvertNames::kCountdown));
    EXPECT_FALSE(on(content::houseAdvertNames::kCloseButton));
    expectReference(shot(), "advert_interstitial.png");
}

TEST_F(AdvertRender, ARewardedAdvertCountsDownAndThenOffersItsReward) {
    startFrontEnd(1.0);
    ASSERT_TRUE(ads().rewardedAdAvailable());
    // Set before the advert is shown, since the payment of coins is checked at the end.
    ads().freeCoins = true;
    ads().ShowRewardedAd();
    run(kFramesPerSecond * 2);
    EXPECT_TRUE(on(content::houseAdvertNames::kCountdown));
    expectReference(shot(), "advert_rewarded_countdown.png");
    // Closed early, it asks first; the answer "keep watching" goes on.
    engine_->find(content::houseAdvertNames::kCloseButton)->getComponent<engine::Button>()->click();
    run(kFramesPerSecond / 2);
    ASSERT_TRUE(on(content::houseAdvertNames::kEarlyClose));
    expectReference(shot(), "advert_rewarded_early_close.png");
    engine_->find(content::houseAdvertNames::kKeepWatchingButton)->getComponent<engine::Button>()->click();
    // Runs the advert's full length again although two seconds have already played. That margin
    // covers the fraction lost in the cast to int, and a countdown that stood still while the
    // question was open.
    run(static_cast<int>(content::kHouseRewardedSeconds) * kFramesPerSecond);
    EXPECT_FALSE(on(content::houseAdvertNames::kCountdown));
    // The 20 is rewardAmount from startFrontEnd; a second payment would make it 40.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 20) << "paid once watched to the end";
    expectReference(shot(), "advert_rewarded_earned.png");
}

TEST_F(AdvertRender, ARewardedAdvertFitsAScreenHeldUpright) {
    std::string error;
    // The first window is released before the upright one opens on the same engine, and the front
    // end starts only afterwards, so its scenes load at 360x640.
    app_.reset();
    app_ = desktoptest::openTestWindow(*engine_, 360, 640, error);
    ASSERT_TRUE(app_) << error;
    startFrontEnd(1.0);
    ASSERT_TRUE(ads().rewardedAdAvailable());
    ads().ShowRewardedAd();
    run(kFramesPerSecond * 2);
    expectReference(shot(), "advert_rewarded_upright.png");
}

TEST_F(AdvertRender, TheNoAdvertPopupShowsWhenNoAdvertIsReady) {
    startFrontEnd(0.0);
    ASSERT_FALSE(ads().rewardedAdAvailable());
    // Asked for although nothing is available, because this request is what brings up the popup.
    ads().ShowRewardedAd();
    run(kFramesPerSecond);
    expectReference(shot(), "advert_no_advert.png");
}

}  // namespace
