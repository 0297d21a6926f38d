#pragma once
// FrontEndControl: the controller of the front-end scene (build index 0), on
// the object named "Front End Control" and tagged "frontendcontrol".
//
// It loads the saved game or writes a fresh one, shows the play panel (or the
// privacy policy on a first start), keeps the counters and the settings
// toggles up to date, regenerates energy against network time, presents the
// starter offer and slides in the free-stuff button, opens the level select,
// starts a level (taking its energy cost) and fades out into the level's
// scene or the end scene. Every scene change happens at the end of the
// fade-out, never directly from a button.
//
// The other front-end controllers reach it through a reference: the level
// select, the store, the currency bar. Buttons and toggles of the scene call
// its public operations directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "economy/StickersControl.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Ui.h"
#include "game/NetworkTime.h"
#include "services/AdsController.h"

namespace services {
class Analytics;
class SocialNetwork;
class Purchases;
}

namespace Quillon {

class LevelSelect;
class NotificationsControl;
class RateUs;
class ScreenTransitions;
class StoreContainerControl;
class StoreControl;
class TitleDogControl;

// The sticker book reaches the front end as a StickersFrontEnd: the
// rewarded-glass popup (`magRewardPopup`, `magGlassInRewardPopup`,
// `magGlassToEquip`) and the pictures `magGlasses` and `rewardImages` are
// fields of the front end that the book uses.
class FrontEndControl : public engine::Behaviour, public StickersFrontEnd, public AdsFrontEnd {
public:
    // What happens when the fade-out completes (`sceneTransition`).
    enum class SceneTransition { None = 0, LoadLevel = 1, LoadEndScene = 3 };
    // Where the free-stuff button waits, and where it stops sliding in.
    static constexpr float kFreeStuffParkedX = -700.0f;
    static constexpr float kFreeStuffShownX = -15.0f;
    static constexpr float kFreeStuffSpeed = 1200.0f;

    FrontEndControl();
    ~FrontEndControl() override;

    // ---- Set by the scene ----
    // Test build: a fresh saved game has every level open and "testbuild";
    // starting a level takes no energy; accepting the privacy policy only
    // closes its panel.
    bool TESTBUILD = false;
    // Start every visit from a fresh saved game, and do nothing else.
    bool resetLevels = false;
    // Show the title intro when the scene starts.
    bool titleOn = false;
    engine::Ref<engine::Image> levelImage;
    // One picture per level.
    std::vector<engine::SpritePtr> levelImages;
    engine::Ref<AdsController> ads;
    engine::Ref<engine::SceneObject> titleIntro, tutorial, playPanel, mainMenuCurrencyBar, privacyPolicy, privacyInfo,
        mainMenuStickerNotification, starterOfferPopup;
    // One welcome screen per area.
    std::vector<engine::Ref<engine::SceneObject>> areaWelcomes;
    // The front end's interface canvas.
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::RectTransform> freeStuffButton;
    engine::Ref<StoreContainerControl> scc;
    engine::Ref<RateUs> rateUsPopup;
    engine::Ref<engine::Toggle> privacyReporting;
    engine::Ref<engine::SceneObject> notEnoughEnergyPopup;
    // One background camera set-up per area; exactly one is shown.
    std::vector<engine::Ref<engine::SceneObject>> areaCameras;
    engine::Ref<engine::SceneObject> homeButton, stickerButtonDisabled;
    engine::Ref<ScreenTransitions> levelSelectTransition;
    engine::Ref<StoreControl> storeControl, storeControlIPAD;
    engine::Ref<LevelSelect> levelSelect;
    engine::Ref<engine::AudioSource> music;
    std::vector<engine::Ref<engine::AudioSource>> soundEffects;
    engine::Ref<engine::Text> levelName, energyUI, hintsUI, coinsUI, energyTimerUI, versionNumber, starterOfferTimer;
    // Beside the energy countdown: says "offline" while the machine's clock
    // keeps the time because the time server cannot be reached.
    engine::Ref<engine::Text> energyOfflineUI;
    engine::Ref<engine::Toggle> soundOnOffToggle, vibrationsOnOffToggle, notificationsOnOffToggle, statsOnOffToggle;
    engine::Ref<engine::Image> fadeImage;
    // The game's own privacy policy in full (READ MORE), and the line of the
    // privacy information that answers the outside services' buttons.
    engine::Ref<engine::SceneObject> privacyPolicyText;
    engine::Ref<engine::Text> privacyServicesNote;
    // The question the back key asks on the menu before the game quits.
    engine::Ref<engine::SceneObject> quitQuestion;
    // The title sequence's dog, which a tap or a key sends to its end.
    engine::Ref<TitleDogControl> titleDog;
    // What the back key closes, topmost first: while `panel` shows, the back
    // key presses its `close` button, so it does what that button does.
    struct BackPanel {
        engine::Ref<engine::SceneObject> panel;
        engine::Ref<engine::Button> close;
    };
    std::vector<BackPanel> backPanels;
    // Settings: the time server.
    net::TimeServer timeServer;
    // The analytics layer, initialised at the end of the start sequence.
    std::shared_ptr<services::Analytics> analytics;
    // The social network's layer, started on the first visit; each visit
    // reports an app activation.
    std::shared_ptr<services::SocialNetwork> social;
    // The platform's store of things sold for money, one for the whole run;
    // on the run's first visit (`restorePurchases`) the start asks it what
    // the player owns and sets those saved flags again.
    std::shared_ptr<services::Purchases> purchases;
    bool restorePurchases = false;

    // ---- Play state, which the level select sets ----
    // Level picked on the level select (0 to 29; 30 once every level is done
    // and none is picked yet).
    int levelChosen = 0;
    int areaChosen = 0;
    // Energy cost of `levelChosen`: 1 or 3; 3 until the level select sets it.
    int levelCost = 3;

    // ---- What the front end is doing, as the screen shows it ----
    // The fade-out towards another scene has begun: no second start.
    bool leavingScene() const { return sceneTransition != SceneTransition::None; }
    SceneTransition pendingSceneTransition() const { return sceneTransition; }
    // The black fade's opacity, and whether it is darkening towards a
    // scene change.
    float fadeOpacity() const { return fadeAlpha; }
    bool fadingOut() const { return !fadeUp; }

    // ---- Network time ----
    NetworkClock& networkClock();
    // Seconds since 1900-01-01 UTC; 0 while unknown.
    std::int64_t networkTimeMillis() { return networkClock().networkTimeMillis(); }
    std::int32_t day() { return networkClock().day(); }
    // Starts a fetch (at most one runs); while the notification permission
    // is denied, notifications are switched off first.
    void getNetworkTime();

    // ---- Operations the scene's buttons and the other controllers call ----
    void gotoLevelSelect();
    void exitLevelSelect();
    void dismissTutorial();
    void dismissAreaWelcomeScreen();
    void rateUs() override;
    // The privacy policy's accept button.
    void ppRead();
    // The privacy information's four buttons: the game's own policy, and the
    // attribution, analytics and social services, which this build does not
    // use (it says so rather than opening a page).
    void tevanorPP();
    void appsFlyerPP();
    void gaPrivacy();
    void fbPrivacy();
    // Starts `levelChosen` at `levelCost` (both set by the level select).
    void playLevel();
    void transitionToEndOfGame();
    void setSoundOnOff();
    void setVibrationOnOff();
    void setNotificationsOnOff();
    void setPrivacy();
    void updateSettings();
    void playAudio(int n);
    void setBackground();

    // What the sticker book uses of the front end.
    int chosenArea() const override { return areaChosen; }
    engine::SceneObject* levelSelectStickerNotification() override;
    engine::SceneObject* menuStickerNotification() override { return mainMenuStickerNotification.get(); }
    StoreControl* store() override;

    // Energy and timed offers, each frame.
    void updateEnergy();
    void updateStarterOfferTimer();
    void initFreeStuffButton();
    void updateFreeStuffButton();
    // The free-stuff button: the store's coins page while free coin gifts
    // are left today, else its hints page.
    void getFreeStuff();
    // A rewarded advert paid the energy the out-of-energy popup offered.
    void hideOutOfEnergyFirstTimePopup() override;

    // Loads the saved game, or writes a fresh one.
    void loadGame();

    // The level select screen is showing.
    bool levelSelectShowing() const;

    // The back key (Escape on the desktop): closes the topmost panel, goes
    // from the level select back to the menu, and on the menu asks before
    // quitting.
    void backKey();
    void askToQuit();
    // The quit question's answers.
    void quitGame();
    void stayInGame();
    // The title sequence is running (its cover is up).
    bool titlePlaying() const;
    // Ends the title sequence at once, on the menu.
    void skipTitle();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

private:
    void fadeStep(float frameTime);
    void finishFadeOut();
    void showPrivacyServiceNote(const char* service);
    // The analytics layer reports while the saved "privacy" flag is true.
    void followPrivacyChoice();
    // Navigation of each frame: the title's skip, the end of the title, the
    // back key.
    void navigationStep();
    void restoreOwnedPurchases();
    void initSocial();
    void findStore();
    void scaleForNearSquareScreen();
    bool resultsRunning() const;
    bool rewardedAdAvailable() const;
    NotificationsControl* notifications();

    // ---- Working state ----
    // "levelreached" at start.
    int currentLevel = 0;
    float fadeAlpha = 0.0f;
    // true: fading in (or idle); false: fading out towards a scene change.
    bool fadeUp = true;
    // "levelreached" as read at start and when a level is started.
    int levelNumber = 0;
    int areaNumber = 0;
    // Frames since the scene started, for the advertising-identifier check.
    int testIDFACount = 0;
    SceneTransition sceneTransition = SceneTransition::None;
    // The starter offer has been presented in this visit.
    bool starterOfferShown = false;
    // Engine time from which the starter offer may be presented; 0 until set.
    float starterOfferDelay = 0.0f;

    std::unique_ptr<NetworkClock> clock_;
    engine::Ref<NotificationsControl> notifications_;
};

}  // namespace Quillon
