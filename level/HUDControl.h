#pragma once
// HUDControl: the overlay of a level, on the object named "HUD". It shows the
// level clock, one paw per dog (marked when the dog is found), the "Lost
// dogs" panel (each dog ticked off when it is found), the hint
// button with the hints left, the glass and pause buttons, the sticker-found
// popup, and the no-hints-left and not-enough-coins popups. Behind the
// display it keeps the time played, the bonus clock on which the time bonus
// is judged, and the coins earned in the level; and the per-level
// time-bonus table.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class Control;

class HUDControl : public engine::Behaviour {
public:
    static constexpr int kLevels = 30;
    static constexpr int kBonusColumns = 4;
    static constexpr std::int32_t kOneHintPrice = 125;
    static constexpr std::int32_t kThreeHintsPrice = 300;
    // Height / width above which the near-square store panel is used.
    static constexpr float kTabletRatio = 0.65f;
    static constexpr float kStickerPopupSeconds = 2.0f;

    HUDControl();

    // ---- Set in the scene ----
    std::vector<engine::Ref<engine::SceneObject>> hudPaws;
    std::vector<engine::Ref<engine::SceneObject>> hudPawsFound;
    std::vector<engine::SpritePtr> magGlasses;
    std::vector<engine::Vector3> magGlassesOffsets;
    std::vector<engine::SpritePtr> stickers;
    engine::Ref<engine::Image> stickerFoundImage;
    engine::Ref<engine::Text> hintsTotal, clock, outOfHintsCoins, outOfCoinsCoins, stickersFoundSoFar;
    engine::Ref<engine::SceneObject> hudHints, hudHintsActive, hudHintsWatchAd;
    engine::Ref<engine::SceneObject> magBackButton, pauseButton, clearedAnimation;
    engine::Ref<engine::SceneObject> hintsTutorial, magTutorial;
    engine::Ref<engine::SceneObject> magOn, magOff;
    engine::Ref<engine::SceneObject> hudTimer;
    engine::Ref<engine::SceneObject> stickerFound;
    engine::Ref<engine::SceneObject> noHintsLeftPopup, noHintsLeftFreeHintButton, noHintsLeftBuyOneHintButton;
    engine::Ref<engine::SceneObject> noCoinsLeftPopup;
    engine::Ref<engine::SceneObject> storePopup, storePopupIPAD;
    engine::Ref<engine::AudioSource> kerchingSound;
    // The "Lost dogs" panel: a picture of each dog of the level, in the
    // level's order, and the found look laid over each (a tick); the
    // picture greys when its dog is found.
    std::vector<engine::Ref<engine::Image>> lostDogs;
    std::vector<engine::Ref<engine::SceneObject>> lostDogsFound;

    // The level controller; looked up by its name when the scene left it unset.
    engine::Ref<Control> control;

    // ---- Working state that the level's other parts share ----
    // Coins earned in the level (the catalogue adds the bonuses).
    std::int32_t totalCoins = 0;

    // The level clock as it stands: whole minutes, and the time played in
    // seconds, penalties included.
    std::int32_t minutesPlayed() const { return minutes; }
    float timePlayed() const { return 60.0f * static_cast<float>(minutes) + seconds; }
    // The bonus clock: seconds of play with the penalties, on which the
    // time bonus is judged. Unlike the level clock it runs on under the
    // popups.
    float bonusClock() const { return coinsSeconds; }

    void start() override;
    void update() override;

    void initHudPaws(std::int32_t total);
    void initPawFound();
    // Marks dog `dog` (its index among the level's dogs) found on the
    // "Lost dogs" panel.
    void initLostDogFound(std::int32_t dog);
    void setHUDForReplay();
    void initMagGlass(std::int32_t n);
    void updateHintsButton();
    void initNoHintsLeft();
    bool initStickerFound(std::int32_t n);
    void add5Seconds();
    std::string getTime() const;
    std::int32_t getTimeBonusForLevel(std::int32_t level, std::int32_t tb) const;
    void getTimeLeft();
    void initCoins(std::int32_t c);
    void initPause();
    void askFroHint();
    void endDoubleTapZoom();
    void initMag();
    void endMag();
    void buyOneHint();
    void buyThreeHints();
    void getFreeHint();
    void buyMoreHints();
    void buyMoreCoins();

private:
    std::array<std::int32_t, kLevels * kBonusColumns> timeBonuses{};
    float coinsSeconds = 0.0f;
    // Until this engine time the sticker-found popup stays up.
    float stickerFoundPopupOn = 0.0f;
    std::int32_t minutes = 0;
    float seconds = 0.0f;
    // Paws marked so far.
    std::int32_t tot = 0;

    void buyHints(std::int32_t price, std::int32_t count);
    void openStoreOn(int page);
    Control* level();
    bool warnedNoControl_ = false;
    // The "Lost dogs" panel is off screen for the hint's notice.
    bool lostDogsAside_ = false;
};

}  // namespace Quillon
