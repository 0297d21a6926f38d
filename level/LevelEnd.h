#pragma once
// What a level shows when it is over and when it is paused:
//
// - AllObjectsFoundControl, on the level-complete popup: fills in the dog
//   bonus, the time bonus, the stickers found and the time taken, plays the
//   end music, and leaves the level on a tap (after 3 seconds) or a button;
// - EndLevelPopupDogControl, on the dog on that popup: rests and plays random
//   actions, and answers taps and drags on it with actions of its own;
// - EndDogAnimations, on each celebrating dog that the camera sets up at the
//   level end: random actions at random speeds;
// - PauseControl, on the pause panel: the level's name, the sound and
//   vibration toggles, resume and quit;
// - TapObjectDetect: a diagnostic that logs when the pointer is over an
//   object to find.

#include <array>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class Control;
class ObjectsToFindControl;

// The dogs' action table: rest, and six actions.
inline constexpr std::array<std::int32_t, 7> kEndDogActions = {0, 1, 2, 10, 11, 12, 4};

class AllObjectsFoundControl : public engine::Behaviour {
public:
    static constexpr float kWaitSeconds = 3.0f;

    // ---- Set in the scene ----
    engine::Ref<engine::SceneObject> firstTimeBadge;
    engine::Ref<engine::Text> dogsRewardCoinAmount, timeTaken, timeRewardCoinAmount, stickersFoundAmount;
    engine::Ref<engine::AudioSource> endMusic;
    engine::Ref<engine::SceneObject> timeContainer, timeRewardContainer, stickersFoundContainer;

    // ---- Working state ----
    float waitTime = 0.0f;
    engine::Ref<Control> control;

    void start() override;
    void update() override;
    void continueGame();
    void replay();

private:
    bool left_ = false;
};

class EndLevelPopupDogControl : public engine::Behaviour {
public:
    std::int32_t animationType = 0;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Animator> anim;
    float atimer = 0.0f;
    std::array<std::int32_t, 7> anis = kEndDogActions;
    std::int32_t flip = 0;
    engine::Ray ray;
    engine::RaycastHit rhit;
    float tapTime = 0.0f;
    float lrTime = 0.0f;
    std::int32_t lrdir = 0;
    std::int32_t plrdir = 0;
    float udTime = 0.0f;
    std::int32_t uddir = 0;
    std::int32_t puddir = 0;
    bool held = false;
    engine::Vector3 mouseStart{0};
    bool dragLeftRight = false;
    bool dragUpDown = false;

    void start() override;
    void update() override;
};

class EndDogAnimations : public engine::Behaviour {
public:
    std::int32_t animationType = 0;
    engine::Ref<engine::Animator> anim;
    float atimer = 0.0f;
    std::array<std::int32_t, 7> anis = kEndDogActions;

    void start() override;
    void update() override;
};

class PauseControl : public engine::Behaviour {
public:
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Toggle> soundOnOffToggle;
    engine::Ref<engine::Toggle> vibrationsOnOffToggle;
    engine::Ref<engine::SceneObject> firstTimeWarning;
    engine::Ref<Control> control;

    void start() override;
    void update() override;
    void resume();
    void quit();
    void setSoundOnOff();
    void setVibrationOnOff();
    void updateSettings();
};

class TapObjectDetect : public engine::Behaviour {
public:
    engine::Ref<ObjectsToFindControl> otfc;
    engine::RaycastHit hit;

    void update() override;
};

}  // namespace Quillon
