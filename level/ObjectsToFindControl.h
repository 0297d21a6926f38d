#pragma once
// ObjectsToFindControl: the level's catalogue of things to find. It holds the
// level's dogs (at most six), discovers the level's stickers by name when the
// scene starts, and decides what a tap does: find a dog, find a sticker, open
// the door in front of a hidden dog, or count as a wrong tap (from the fourth
// in the level on, with a 5-second penalty). It animates found dogs and
// stickers, plays the find sounds, effects and haptics, and runs the
// level-complete sequence: the wait after the last dog, the level-cleared
// step, the dog and time bonuses, the saved completion and the popup.
//
// It reads no input on its own schedule: the level controller runs its tap
// checks in the frames in which taps are allowed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"

namespace services {
class Haptics;
}

namespace Quillon {

class Control;

class ObjectsToFindControl : public engine::Behaviour {
public:
    static constexpr int kMaxDogs = 6;
    static constexpr int kStickersPerArea = 12;
    static constexpr float kTapRayLength = 1000.0f;
    // Glass taps: the release within this many pixels of the glass centre,
    // and within this many seconds of the last hold on the glass.
    static constexpr float kGlassTapRadius = 250.0f;
    static constexpr float kGlassTapWindow = 0.25f;
    // The only sticker that the third level's lesson lets the player take.
    static constexpr const char* kTutorialSticker = "SM_Prop_LargeSign_Pizza";

    ObjectsToFindControl();

    // ---- Set in the scene ----
    engine::Ref<Control> control;
    std::vector<std::string> stickerNamesToFind;
    std::vector<engine::Ref<engine::SceneObject>> objectsToFind;
    engine::Ref<engine::SceneObject> allObjectsFoundPopup;
    engine::Ref<engine::SceneObject> endConfetti;
    // 0-3 when a found dog vanishes, 4 when a dog is tapped, 5 and 6 when a
    // sticker is found.
    std::vector<engine::Prefab> pickupEffects;
    // Played by showing them: 0, 1, 2 the first, second and later finds, 3
    // the level cleared.
    std::vector<engine::Ref<engine::SceneObject>> soundEffects;
    engine::Ref<engine::SceneObject> music;
    engine::Ref<engine::Image> cross;
    engine::Ref<engine::Image> plus5seconds;
    // The phone's vibrations; none on a machine without them.
    std::shared_ptr<services::Haptics> haptics;

    // ---- Working state the level's other parts read ----
    std::vector<engine::Ref<engine::SceneObject>> stickersToFind;
    std::int32_t totFound = 0;
    std::int32_t dogBonus = 0;
    std::int32_t timeBonus = 0;
    std::int32_t stickersFoundThisSession = 0;
    std::array<std::int32_t, kMaxDogs> objectsToFindPhase{};
    float crossAlpha = 0.0f;
    float plus5secondsalpha = 0.0f;
    float clearedAnimationOn = 0.0f;
    std::int32_t wrongTaps = 0;
    bool cameraZooming = false;

    void start() override;
    void update() override;

    void updateStickersToFind();
    void updateObjectsToFind(bool accept);
    void updateObjectsToFindPickups();
    void setPickupEffect(const engine::Vector3& pos);
    void endCameraZoom() { cameraZooming = false; }
    void isThisAnObjectToFind(engine::SceneObject& t);
    engine::SceneObject* getRandomDogToFind();
    void removeObjectsToFind();

    // Layer masks of the tap rays: the dog ray (and the glass sweep) see every
    // layer but 6, 7, 9 and 10; the sticker ray every layer but 6, 7 and 9.
    static std::uint32_t dogRayMask();
    static std::uint32_t stickerRayMask();

private:
    // Each found sticker's swell: its step, its swell counter and its size.
    std::vector<std::int32_t> stickerFoundUpdatePhase;
    std::vector<float> stickerAnimationCount;
    std::vector<float> stickerFoundAnimation1;
    float piOver180 = 0.017453292f;
    // How high each found dog has risen.
    std::array<float, kMaxDogs> foundY{};
    float finishDelay = 0.0f;
    engine::RaycastHit tapHit;
    engine::Vector3 la{0};
    // The rapid-tap guard.
    float lastTapTime = 0.0f;
    std::int32_t spamTapCount = 0;
    std::int32_t cameraZoomItem = 0;

    float now() const;
    Control* level();
    // False when the tap must be dropped ("spam Tap!").
    bool rapidTapGuard();
    void findDog(int i);
    void wrongTap(const engine::Vector3& p);
    void levelCompleteSequence();
    void spawn(std::size_t effect, const engine::Vector3& at);
    void haptic(int kind);
    bool tutorialGateClosed();
    // Set by a find that ends the whole dog check (a dropped rapid tap, the
    // first taps on a hidden dog).
    bool findEndedCall_ = false;
    bool warnedNoControl_ = false;
};

}  // namespace Quillon
