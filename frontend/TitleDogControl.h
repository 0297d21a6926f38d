#pragma once
// TitleDogControl: the title sequence. A dog runs out to the right with the
// magnifying glass behind it, the other dogs join in, the pack runs back to
// the left, then the title fades in, holds for a second and fades out (in a
// level the background fades instead), and the interface appears.
//
// It runs on the component's own object, the title dog, in the front end and
// over the first level (`inGame`). In the front end it has the front-end
// controller (from the scene, or found by its object name) and has it
// switch the background on as the title is complete; in a level there is
// none, and that step is skipped.
// The level controller reads `titlePhase` and lets the first level's tap to
// play through only from phase 5 on.
//
// The dog itself runs on the spot (its animation moves it): `dogPos` only
// measures the run, the object stays where start() put it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/ui/Ui.h"

namespace engine {
class Material;
}

namespace Quillon {

class FrontEndControl;

class TitleDogControl : public engine::Behaviour {
public:
    // The phases of the sequence (`titlePhase`).
    static constexpr int kWaiting = 0;
    static constexpr int kRunningOut = 1;
    static constexpr int kRunningBack = 2;
    static constexpr int kTitleFadingIn = 3;
    static constexpr int kTitleHeld = 4;
    static constexpr int kDone = 5;

    // Where the run starts and turns, along x, and how fast it goes.
    static constexpr float kStartX = -1.0f;
    static constexpr float kTurnX = 2.25f;
    static constexpr float kEndX = -1.5f;
    static constexpr float kDogSpeedOut = 0.75f;
    static constexpr float kGlassSpeedOut = 0.8f;
    static constexpr float kSpeedBack = 0.85f;
    static constexpr float kStartWait = 0.2f;
    static constexpr float kTitleHold = 1.0f;
    // The main camera's far clip distance while the sequence runs, and after.
    static constexpr float kTitleFarClip = 10.0f;
    static constexpr float kGameFarClip = 300.0f;

    // ---- Set by the scene ----
    // True when the sequence runs over the first level, false in the front end.
    bool inGame = false;
    engine::Ref<engine::SceneObject> magGlass, titleGraphic, backgroundGraphic, titleCamera, frontEndIntroFadeUp;
    // The dog that runs with the title dog from the start (it has an animator).
    engine::Ref<engine::SceneObject> otherDog1;
    // The dogs that join in at the turn (each with an animator).
    std::vector<engine::Ref<engine::SceneObject>> otherDogs;
    // The interface, hidden until the sequence is over.
    engine::Ref<engine::CanvasGroup> frontEndUI;
    engine::Ref<engine::SceneObject> frontEndMask;

    // ---- Run state ----
    // The action code `otherDog1` plays.
    int actionType = 1;
    int titlePhase = kWaiting;
    // The front-end controller, from the scene or found by name at start;
    // null in a level.
    engine::Ref<FrontEndControl> fec;
    // How far the run has come (the pack's feet follow it).
    engine::Vector3 dogPos{0.0f};

    void start() override;
    void update() override;

    // Ends the sequence at once, as its last phase leaves it: the interface
    // shown, the title's camera and backdrop gone (the front end switches its
    // background on itself). For the front end's skip; the first level's
    // title is never skipped.
    void skip();

private:
    void driveOtherDog1();
    void runOut(float frameTime);
    void runBack(float frameTime);
    void fadeInTitle(float frameTime);
    void fadeOut(float frameTime);
    void placeGlass();
    // The own material of a graphic's renderer, or null after one warning.
    engine::Material* materialOf(const engine::Ref<engine::SceneObject>& graphic, bool& warned, const char* what);
    void setFarClip(float distance);

    // Engine time at which the wait of the current phase ends.
    float delay = 0.0f;
    // Where the magnifying glass runs.
    engine::Vector3 magPos{0.0f};

    bool warnedMagGlass_ = false;
    bool warnedOtherDog1_ = false;
    bool warnedTitle_ = false;
    bool warnedBackground_ = false;
};

}  // namespace Quillon
