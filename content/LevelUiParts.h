#pragma once
// Pieces of the level interface that the builder (LevelUi.cpp) puts together
// and the tests look up: the fixed names of the level's panels and buttons,
// the confetti of the level end, and the window through which the
// level-complete popup shows its dog.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"
#include "game/SceneNames.h"

namespace Quillon::content {

namespace levelUiNames {
inline constexpr const char* kCanvas = "Level Canvas";
inline constexpr const char* kFadeCanvas = "Level Fade Canvas";
inline constexpr const char* kHud = names::kHudName;
inline constexpr const char* kHudTimer = "HUD Timer";
inline constexpr const char* kClock = "HUD Clock";
inline constexpr const char* kPauseButton = "HUD Pause Button";
inline constexpr const char* kHints = "HUD Hints";
inline constexpr const char* kHintButton = "HUD Hint Button";
inline constexpr const char* kHintWatchAdButton = "HUD Hint Watch Ad Button";
inline constexpr const char* kHintsTotal = "HUD Hints Total";
inline constexpr const char* kGlassButton = "HUD Glass Button";
inline constexpr const char* kGlassOn = "HUD Glass On";
inline constexpr const char* kGlassOff = "HUD Glass Off";
inline constexpr const char* kHintsTutorial = "HUD Hints Tutorial";
inline constexpr const char* kGlassTutorial = "HUD Glass Tutorial";
inline constexpr const char* kStickerFound = "Sticker Found Popup";
inline constexpr const char* kNoHintsLeft = "No Hints Left Popup";
inline constexpr const char* kFreeHintButton = "No Hints Left Free Hint Button";
inline constexpr const char* kBuyOneHintButton = "No Hints Left Buy One Hint Button";
inline constexpr const char* kBuyThreeHintsButton = "No Hints Left Buy Three Hints Button";
inline constexpr const char* kHintsStoreButton = "No Hints Left Store Button";
inline constexpr const char* kNoHintsCloseButton = "No Hints Left Close Button";
inline constexpr const char* kNoCoinsLeft = "No Coins Left Popup";
inline constexpr const char* kCoinsStoreButton = "No Coins Left Store Button";
inline constexpr const char* kNoCoinsCloseButton = "No Coins Left Close Button";
inline constexpr const char* kCleared = "Level Cleared";
inline constexpr const char* kFindTheseDogs = "Find These Dogs";
inline constexpr const char* kIntro = "Level Intro";
inline constexpr const char* kIntroStartButton = "Level Intro Start Button";
inline constexpr const char* kIntroReplayStartButton = "Level Intro Replay Start Button";
inline constexpr const char* kIntroQuitButton = "Level Intro Quit Button";
inline constexpr const char* kPause = "Pause Menu";
inline constexpr const char* kSoundToggle = "Pause Sound Toggle";
inline constexpr const char* kVibrationToggle = "Pause Vibration Toggle";
inline constexpr const char* kResumeButton = "Pause Resume Button";
inline constexpr const char* kQuitButton = "Pause Quit Button";
inline constexpr const char* kAllFound = "All Objects Found Popup";
inline constexpr const char* kDogWindow = "All Objects Found Dog Window";
inline constexpr const char* kContinueButton = "All Objects Found Continue Button";
inline constexpr const char* kReplayButton = "All Objects Found Replay Button";
inline constexpr const char* kPopupDogStage = "Popup Dog Stage";
inline constexpr const char* kPopupDog = "Popup Dog";
inline constexpr const char* kPopupDogCamera = "Popup Dog Camera";
inline constexpr const char* kConfetti = "End Confetti";
inline constexpr const char* kCross = "Wrong Tap Cross";
inline constexpr const char* kPlusFive = "Plus Five Seconds";
inline constexpr const char* kBark = "Hint Dog Bark";
inline constexpr const char* kHintHold = "Hint Hold Notice";
inline constexpr const char* kFakeAd = "Fake Ad";
inline constexpr const char* kFakeAdCloseButton = "Fake Ad Close Button";
inline constexpr const char* kTitle = "Level Title";
inline constexpr const char* kTapToPlay = "Level Tap To Play";
inline constexpr const char* kFade = "Level Fade";
// The popup dog's tag, which its own component looks for under the pointer.
inline constexpr const char* kDogTag = names::kPopupDogTag;
}  // namespace levelUiNames

// The popup dog and its camera stand on a layer of their own, far below the
// level, where no level camera reaches and no level ray passes.
inline constexpr int kPopupDogLayer = 12;
inline constexpr engine::Vector3 kPopupDogStagePosition{0.0f, -4000.0f, 0.0f};

// Coloured bits falling over the screen while shown; each bit that leaves
// the bottom comes back in at the top. Runs on the scaled clock.
class ConfettiFall : public engine::Behaviour {
public:
    struct Bit {
        engine::Ref<engine::RectTransform> rect;
        float speed = 0.0f;  // canvas units per second, down
        float sway = 0.0f;   // amplitude, canvas units
        float phase = 0.0f;  // radians
        float spin = 0.0f;   // degrees per second
        float x = 0.0f;      // where its sway is centred
    };
    std::vector<Bit> bits;

    void onEnable() override;
    void update() override;

private:
    float height() const;
    void scatter(Bit& bit, bool anywhere);
    float time_ = 0.0f;
};

}  // namespace Quillon::content
