#pragma once
// Control: the level controller, on the level scene's object named "Control"
// (tagged "control" once it starts). One per level scene.
//
// It reloads the saved game the front end left, wires the level's other
// components together (HUD, objects to find, tutorial, advert controller,
// level camera), runs the optional title and the level-intro panel, and then
// each frame turns the pointer into camera panning, magnifying-glass work,
// hint flights and taps on the scene. It owns leaving the level: the fade to
// black, the optional interstitial advert and the scene load; and it keeps
// the in-level energy clock.
//
// Its duties are split over several files: Control.cpp (start, frame loop,
// input gates, leaving, pause, settings, energy), ControlCamera.cpp (drag pan,
// see-through list, hidden-dog flight) and ControlGlassHints.cpp (the
// magnifying glass and the hint flight).
//
// The walkers of the level ask it the questions of WalkerLevelGate.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "motion/FollowWaypointsControl.h"
#include "story/LessonLevel.h"

namespace services {
class Analytics;
}

namespace Quillon {

class AdsController;
class CameraLevelControl;
class HUDControl;
class ObjectsToFindControl;
class TitleDogControl;
class TutorialControl;
class UISlideOn;

class Control : public engine::Behaviour, public WalkerLevelGate, public LessonLevel {
public:
    // What the end of the fade-out does (`sceneTransition`). While an
    // interstitial plays the level waits: the advert controller loads the
    // front end when the advert closes.
    enum class SceneTransition { kNone, kRestartLevel, kLeaveLevel, kWaitForAdvert, kLoadFrontEnd };
    // The see-through list's capacity.
    static constexpr int kSeeThroughCapacity = 64;
    // Pan: world units per pixel of drag, and the press movement beyond
    // which a press is a drag and not a tap.
    static constexpr float kPanUnitsPerPixel = 0.02f;
    static constexpr float kDragThreshold = 8.0f;
    // The camera keeps this far from the pan walls.
    static constexpr float kWallDistance = 2.0f;
    static constexpr float kFarClipInPlay = 300.0f;

    Control();
    ~Control() override;

    // ---- Set in the scene ----
    std::int32_t levelNumber = 0;
    bool tutorialOn = false;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> cameraLevel;
    engine::Ref<engine::Camera> magCamera;
    engine::Ref<engine::SceneObject> magGlass, magGlassSurround, magGlassCenter, magGlassEdge;
    engine::Ref<ObjectsToFindControl> otfLevel;
    engine::Ref<HUDControl> hudcontrol;
    engine::Ref<TutorialControl> tutorialControl;
    engine::Ref<TitleDogControl> tdc;
    engine::Ref<AdsController> ads;
    bool isDoggyVersion = false;
    engine::Ref<engine::SceneObject> hintDogBark, fakeAd;
    // A few words on screen while a hint holds the camera on its dog, so
    // that a player whose drag does nothing knows why.
    engine::Ref<engine::SceneObject> hintHoldNotice;
    engine::Ref<UISlideOn> objectsToFindUI;
    engine::Ref<engine::SceneObject> pauseMenu;
    engine::Ref<engine::SceneObject> levelIntro;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> title, tapToPlay;
    engine::Ref<engine::AudioSource> whistle, bark;
    engine::Ref<engine::Image> fadeImage;
    // The see-through material laid on scenery in the way.
    engine::MaterialPtr otrans;
    bool titleOn = true;
    // Where the level's events go (the level-start progression event).
    std::shared_ptr<services::Analytics> analytics;

    // ---- Working state the level's other parts read or set ----
    ObjectsToFindControl* otfc() const;
    engine::Ref<ObjectsToFindControl> otfcRef;
    engine::Ref<CameraLevelControl> clc;

    float stopScrolling = 0.0f;
    bool replayingLevel = false;
    bool magGlassOn = false;
    bool hasBeenPlayed = false;
    float magGlassStartTime = 0.0f;
    std::int32_t hintActive = 0;

    // Camera (see-through list, hidden-dog flight).
    std::array<engine::Ref<engine::SceneObject>, kSeeThroughCapacity> hitObjectsList{};
    std::array<engine::MaterialPtr, kSeeThroughCapacity> hitObjectsMaterials{};
    std::int32_t hitObjectsListPnt = 0;
    std::int32_t tapToZoomActive = 0;
    bool hiddenObjectZoom = false;

    // Magnifying glass.
    float magGlassPosX = 0.0f;
    float magGlassPosY = 0.0f;
    bool magGlassMoved = false;
    float magGlassAlpha = 0.0f;
    float magGlassZoom = 0.0f;

    // The dog a hint shows.
    engine::Ref<engine::SceneObject> hintDog;

    // ---- The controller's own state, as the level's other parts see it ----
    // What the end of the fade-out will do.
    SceneTransition transitionAfterFade() const { return sceneTransition; }
    // The screen is fading out to leave the level.
    bool fadingOut() const { return !fadeUp; }
    // Before this engine time no tap is accepted.
    float tapsAcceptedFrom() const { return touchDelay; }
    // The level's working copy of the hints.
    std::int32_t hintsLeft() const { return hints; }

    // ---- Lifecycle ----
    void start() override;
    void update() override;

    // ---- Leaving, pause, settings ----
    void restartLevel();
    void nextLevel();
    void delayForTouch();
    void initPauseMenu();
    void removePauseMenu();
    void setSoundOnOff();
    void setVibrationOnOff();
    bool isScrolling() override;

    // The pointer is over an interface element (an element on the "UI" layer).
    static bool IsPointerOverUIElement(engine::Engine& e);
    static bool IsPointerOverUIElement(engine::Engine& e, const std::vector<engine::RaycastResult>& eventSystemRaysastResults);
    static std::vector<engine::RaycastResult> GetEventSystemRaycastResults(engine::Engine& e);

    // ---- Energy: one point per 1200 seconds of play ----
    void updateEnergy();

    // ---- Camera ----
    // One step of the drag pan: horizontal from the drag's start, the walls,
    // then the height (dx, dy in pixels, press point minus pointer).
    void panCamera(float dx, float dy);
    void initZoomCameraForHiddenObject(const engine::Vector3& zoomPoint);
    void updateZoomCamera();
    void endDoubleTapZoom();
    // Ends the catalogue's hidden-dog zoom and sends any flight to a door home.
    void endHiddenDogZoom();
    void addToHitObjectList(engine::SceneObject& t);
    void restoreHitObjectList();

    // ---- Magnifying glass and hints (ControlGlassHints.cpp) ----
    void initMagGlass(bool init);
    void initMagGlassFromButton();
    void updateMagGlass();
    void askForHint();
    void watchAdForHint();
    void updateHintCamera();

    // The magnifying glass exists once the first level is done.
    bool glassAllowed() const;
    // A hint holds the camera on a dog not found yet.
    bool hintHoldsCamera() const;

    // ---- WalkerLevelGate ----
    bool cameraDoesNotMove() const override;
    bool hintRunning() const override { return hintActive > 0; }
    bool levelIntroShowing() const override;
    bool hasTitle() const override { return static_cast<bool>(title); }
    bool titleShowing() const override;
    bool tapToPlayShowing() const override;

    // ---- LessonLevel: what the officer's lessons ask and drive ----
    bool lessonTitleOn() const override { return titleOn; }
    std::int32_t lessonLevelNumber() const override { return levelNumber; }
    bool lessonGlassOn() const override { return magGlassOn; }
    bool lessonGlassMoved() const override { return magGlassMoved; }
    bool lessonHintRunning() const override { return hintActive > 0; }
    std::int32_t lessonDogsFound() const override;
    void endFreeHints() override { tutorialOn = false; }
    LessonHud lessonHud() const override;
    void lessonReached(std::int32_t phase) override;

private:
    std::int32_t hints = 0;

    bool mouseDown = false;
    engine::Vector3 mousePos{0};
    engine::Vector3 mouseStart{0};
    bool scrolling = false;
    // The current press went down on an interface element: its release is
    // the interface's, even when that element has closed under it.
    bool pressOnInterface = false;

    float titleSequenceTimer = 0.0f;
    float touchDelay = 0.0f;
    float fadeAlpha = 1.0f;
    bool fadeUp = false;
    SceneTransition sceneTransition = SceneTransition::kNone;
    float eTime = 0.0f;

    // Camera (drag walls, hidden-dog flight).
    engine::RaycastHit rhit;
    engine::Vector3 hintDogt{0};
    float tapToZoomTimer = 0.0f;
    engine::Vector3 cameraZoomStart{0};
    engine::Vector3 cameraZoomEnd{0};

    // Magnifying glass.
    engine::Vector3 magGlassMoveDis{0};
    float magGlassHoldTime = 0.0f;

    // Hint flight.
    engine::Vector3 hintCameraStartPos{0};
    engine::Vector3 hintDogPos{0};
    engine::Vector3 hintDogActual{0};
    float hintTimer = 0.0f;

    float now() const;
    bool primaryDown() const;
    bool primaryUp() const;
    bool primaryHeld() const;
    engine::Vector3 pointer() const;
    // The tap checks of the frame: stickers, then (unless replaying) dogs.
    void runTapChecks();
    // Follows the primary pointer's press: starts a drag, measures it against
    // the drag threshold and, when `pan`, moves the camera with it.
    void followPress(bool pan);
    void runFade();
    void startPlayFromTitle();
    void actOnSceneTransition();
    void pushBackFromWall(int layer, const engine::Vector3& towardsWall);
    void setGlassOpacity(float alpha);
    void placeGlass(float x, float y);
    void edgeScroll(const engine::Vector3& p, bool moving);
};

}  // namespace Quillon
