#include "level/Control.h"

#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "game/AnalyticsEvents.h"
#include "game/BlackFade.h"
#include "game/Comfort.h"
#include "game/Energy.h"
#include "game/Levels.h"
#include "game/LogText.h"
#include "game/SceneNames.h"
#include "game/SoundSetting.h"
#include "frontend/TitleDogControl.h"
#include "level/CameraLevelControl.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/LevelIntroControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"
#include "motion/InterfaceMotion.h"
#include "platform/services/Analytics.h"
#include "services/AdsController.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"

namespace Quillon {

using level::setShown;
using level::showing;

namespace {

constexpr float kTitleLock = 5.0f;
constexpr float kDoggyTitleLock = 9.0f;
constexpr float kStartTouchDelay = 0.5f;
constexpr float kShortTouchDelay = 0.25f;
constexpr float kDragTouchDelay = 0.2f;
// Interstitial adverts play from this many completed levels on.
constexpr int kAdvertsFromLevel = 5;

}  // namespace

Control::Control() = default;
Control::~Control() = default;

ObjectsToFindControl* Control::otfc() const { return otfcRef.get(); }

float Control::now() const { return engine().time().time(); }
bool Control::primaryDown() const { return level::primaryDown(engine()); }
bool Control::primaryUp() const { return level::primaryUp(engine()); }
bool Control::primaryHeld() const { return level::primaryHeld(engine()); }
engine::Vector3 Control::pointer() const { return level::pointer(engine()); }

// ---- Start ------------------------------------------------------------------------

void Control::start() {
    engine::Engine& e = engine();
    engine::Log& log = e.log();

    if (magGlassCenter) magGlassCenter->transform().setLocalPosition(engine::Vector3(0.1f, -0.1f, 0.0f));

    // The scene sets the HUD and the lesson; their names are for a scene that
    // did not. The advert controller comes from the front end, by its tag.
    if (!hudcontrol)
        if (engine::SceneObject* hud = e.find(names::kHudName)) hudcontrol = hud->getComponent<HUDControl>();
    if (!hudcontrol) log.warning("Control: no object named \"HUD\" with its HUD; the level plays without one");
    if (engine::SceneObject* a = e.findWithTag(names::kAdsTag))
        if (AdsController* c = a->getComponent<AdsController>()) ads = c;

    // The level starts from exactly what the front end saved.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    keys::mendDamagedLoad(PlayerPrefs::GetBool(keys::testbuild), log);
    comfort::apply(e, comfort::saved());
    if (PlayerPrefs::GetBool(keys::restartlevel)) {
        log.log("restartlevel");
        titleOn = false;
        PlayerPrefs::SetBool(keys::restartlevel, false);
        PlayerPrefs::saveGameOnDevice();
        if (cameraLevel) cameraLevel->setFarClipPlane(kFarClipInPlay);
    }
    eTime = PlayerPrefs::GetFloat(keys::etime);
    hints = PlayerPrefs::GetInt(keys::hints);
    levelNumber = PlayerPrefs::GetInt(keys::levelnumber);
    if (PlayerPrefs::GetBool(keys::played(levelNumber))) {
        hasBeenPlayed = true;
        if (hudcontrol) setShown(hudcontrol->hudTimer, false);
    }
    if (!PlayerPrefs::GetBool(keys::soundon)) e.audio().setMasterVolume(0.0f);
    if (analytics) {
        // The player's privacy choice holds in the level too: with reporting
        // off, no event of the level is kept.
        analytics->setReporting(PlayerPrefs::GetBool(keys::privacy));
        analytics->progressionEvent(services::ProgressionStatus::Start, levels::analyticsLevelName(levelNumber), levelNumber);
    }

    // The lesson waits hidden until the intro's continue button shows it.
    if (!tutorialControl)
        if (engine::SceneObject* t = e.find(names::kTutorialControlName)) tutorialControl = t->getComponent<TutorialControl>();
    if (TutorialControl* t = tutorialControl.get()) t->sceneObject().setActive(false);

    replayingLevel = PlayerPrefs::GetBool(keys::replay);
    if (PlayerPrefs::GetBool(keys::testbuild)) {
        log.log("TEST BUILD!!");
        replayingLevel = false;
    } else if (replayingLevel) {
        titleOn = false;
    }

    sceneObject().setTag(names::kLevelControlTag);
    e.application().setTargetFrameRate(60);
    titleSequenceTimer = now() + (isDoggyVersion ? kDoggyTitleLock : kTitleLock);

    if (titleOn) {
        if (hudcontrol) hudcontrol->sceneObject().setActive(false);
    } else {
        if (!isDoggyVersion && objectsToFindUI) objectsToFindUI->on = true;
        if (title && levelNumber == 0) {
            setShown(title, false);
            setShown(tapToPlay, false);
        }
        if (hudcontrol) {
            hudcontrol->sceneObject().setActive(true);
            hudcontrol->updateHintsButton();
        }
    }

    touchDelay = now() + kStartTouchDelay;
    fadeAlpha = 1.0f;
    fadeUp = true;
    if (fadeImage) fadeImage->setColor(engine::Color(0, 0, 0, 1));

    mainCamera = cameraLevel;
    if (mainCamera) clc = mainCamera->sceneObject().getComponent<CameraLevelControl>();
    if (!clc) log.warning("Control: the level camera has no camera control; the camera cannot pan");

    otfcRef = otfLevel;
    if (hudcontrol) {
        hudcontrol->initHudPaws(otfc() ? static_cast<std::int32_t>(otfc()->objectsToFind.size()) : 0);
        hudcontrol->initMagGlass(PlayerPrefs::GetInt(keys::magglass));
    }
    initMagGlass(true);

    if (replayingLevel) {
        if (otfc()) otfc()->removeObjectsToFind();
        if (hudcontrol) hudcontrol->setHUDForReplay();
        PlayerPrefs::SetBool(keys::replay, false);
        PlayerPrefs::saveGameOnDevice();
        if (levelIntro)
            if (auto* intro = levelIntro->getComponent<LevelIntroControl>())
                setShown(intro->firstAttemptBonusMessage, false);
    }
    if (!titleOn) setShown(levelIntro, true);
}

// ---- Each frame ---------------------------------------------------------------------

void Control::runFade() {
    const float dt = engine().time().deltaTime();
    const fade::Step s = fade::step(fadeAlpha, fadeUp, dt, fadeImage.get());
    if (s.darkened) {
        // The level's music and the level-complete music fade with the picture.
        const float quieter = fade::kSpeed * dt;
        ObjectsToFindControl* o = otfc();
        if (o && o->music)
            if (auto* m = o->music->getComponent<engine::AudioSource>()) m->setVolume(m->volume() - quieter);
        if (o && o->allObjectsFoundPopup)
            if (auto* end = o->allObjectsFoundPopup->getComponent<AllObjectsFoundControl>())
                if (engine::AudioSource* music = end->endMusic.get()) music->setVolume(music->volume() - quieter);
    }
    if (s.finished) actOnSceneTransition();
}

void Control::actOnSceneTransition() {
    engine::Engine& e = engine();
    switch (sceneTransition) {
        case SceneTransition::kRestartLevel:
            PlayerPrefs::SetFloat(keys::etime, eTime);
            PlayerPrefs::saveGameOnDevice();
            e.sceneManager().loadScene(names::levelBuildIndex(levelNumber));
            break;
        case SceneTransition::kLeaveLevel: {
            AdsController* a = ads.get();
            if (!a) e.log().log("Control: no advert controller; straight back to the front end");
            if (!a || !a->isAdReady() || PlayerPrefs::GetBool(keys::testbuild)) {
                sceneTransition = SceneTransition::kLoadFrontEnd;
            } else {
                sceneTransition = SceneTransition::kWaitForAdvert;
                if (PlayerPrefs::GetInt(keys::levelreached) < kAdvertsFromLevel || PlayerPrefs::GetBool(keys::noads))
                    sceneTransition = SceneTransition::kLoadFrontEnd;
                else
                    a->showAd(false);
            }
            PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
            PlayerPrefs::SetFloat(keys::etime, eTime);
            PlayerPrefs::saveGameOnDevice();
            break;
        }
        case SceneTransition::kLoadFrontEnd:
            e.sceneManager().loadScene(names::kFrontEndBuildIndex);
            break;
        case SceneTransition::kNone:
        case SceneTransition::kWaitForAdvert:
            break;
    }
}

void Control::startPlayFromTitle() {
    titleOn = false;
    setShown(title, false);
    setShown(tapToPlay, false);
    if (!isDoggyVersion && objectsToFindUI) objectsToFindUI->on = true;
    touchDelay = now() + kStartTouchDelay;
    if (hudcontrol) {
        hudcontrol->sceneObject().setActive(true);
        hudcontrol->updateHintsButton();
    }
    if (mainCamera) mainCamera->setFarClipPlane(kFarClipInPlay);
    setShown(levelIntro, true);
}

void Control::runTapChecks() {
    ObjectsToFindControl* o = otfc();
    if (!o) return;
    o->updateStickersToFind();
    if (!replayingLevel) o->updateObjectsToFind(true);
}

void Control::followPress(bool pan) {
    const engine::Vector3 p = pointer();
    if (!primaryHeld()) {
        mouseDown = false;
    } else if (!mouseDown) {
        mousePos = p;
        if (mainCamera) mouseStart = mainCamera->transform().position();
        mouseDown = true;
        magGlassStartTime = now();
    } else {
        const float dx = mousePos.x - p.x;
        const float dy = mousePos.y - p.y;
        if (pan) panCamera(dx, dy);
        if (std::fabs(dx + dy) > kDragThreshold) {
            scrolling = true;
            touchDelay = now() + kDragTouchDelay;
        }
    }
}

void Control::update() {
    engine::Engine& e = engine();

    // 1. The fade runs under every panel.
    runFade();

    // 2. The title.
    if (titleOn) {
        if (titleSequenceTimer > now()) return;
        setShown(tapToPlay, true);
        // Without a title dog the title only waits for its lock and a press.
        if ((tdc && tdc->titlePhase < TitleDogControl::kDone) || !primaryDown()) return;
        startPlayFromTitle();
        return;
    }

    // Whose the press is, noted before the panels: a press on a panel's
    // button stays the interface's after the button has closed the panel.
    if (primaryDown()) pressOnInterface = IsPointerOverUIElement(e, GetEventSystemRaycastResults(e));
    setShown(hintHoldNotice, hintHoldsCamera());

    // 3. Panels.
    if (showing(pauseMenu) || showing(levelIntro)) return;

    // 4. The in-level energy clock.
    updateEnergy();

    // 5. Presses and releases over the interface are not the scene's, and
    // neither is the release of a press the interface took: a popup's button
    // that closes its popup leaves the scene under the finger when it lifts.
    if (primaryDown() || primaryUp()) {
        const bool interfaces =
            pressOnInterface || (primaryUp() && IsPointerOverUIElement(e, GetEventSystemRaycastResults(e)));
        if (primaryUp()) pressOnInterface = false;
        if (interfaces) {
            e.log().log("over UI");
            return;
        }
    }

    // 6. Right after a find, or at the level end: taps only.
    if (stopScrolling > now()) {
        runTapChecks();
        return;
    }

    ObjectsToFindControl* o = otfc();
    // 7. The glass.
    if (magGlassOn) {
        if (touchDelay < now()) runTapChecks();
        if (!(stopScrolling > now() && magGlassOn)) updateMagGlass();
        if (o) o->updateObjectsToFindPickups();
        return;
    }

    // 8. The glass (its fade-out and the pinch that opens it), the hint.
    updateMagGlass();
    if (hintActive >= 1) {
        // The hint holds the camera, but a press is still judged as a drag
        // or a tap: the release of a look-around is no wrong tap.
        followPress(false);
        updateHintCamera();
        if (o) o->updateObjectsToFindPickups();
        if (!primaryHeld()) scrolling = false;
        return;
    }

    // 9. The flight to a hidden dog.
    updateZoomCamera();

    // 10. The first lesson holds the player until it is ready.
    if (TutorialControl* t = tutorialControl.get())
        if (t->getTutorialPhase() == 0 && !t->tutorial1Ready) return;

    // 11. The drag.
    const bool mayPan = !(o && o->cameraZooming) && tapToZoomActive == 0 && !(clc && clc->nomove) && !magGlassOn;
    if (mayPan) followPress(true);

    // 12. A release that was not a drag is a tap.
    if (!scrolling && touchDelay < now()) runTapChecks();

    // 13. Found dogs rise away.
    if (o) o->updateObjectsToFindPickups();

    // 14. The release that ended a drag has been seen; the next press starts clean.
    if (!primaryHeld()) scrolling = false;
}

// ---- Leaving, pause, settings ------------------------------------------------------

void Control::restartLevel() {
    fadeUp = false;
    sceneTransition = SceneTransition::kRestartLevel;
    PlayerPrefs::SetBool(keys::restartlevel, true);
    PlayerPrefs::saveGameOnDevice();
}

void Control::nextLevel() {
    engine().time().setTimeScale(1.0f);
    fadeUp = false;
    sceneTransition = SceneTransition::kLeaveLevel;
}

void Control::delayForTouch() { touchDelay = now() + kShortTouchDelay; }

void Control::initPauseMenu() {
    setShown(pauseMenu, true);
    engine().time().setTimeScale(0.0f);
}

void Control::removePauseMenu() {
    setShown(pauseMenu, false);
    touchDelay = now() + kShortTouchDelay;
    engine().time().setTimeScale(1.0f);
}

void Control::setSoundOnOff() { sound::toggle(engine()); }

void Control::setVibrationOnOff() { PlayerPrefs::SetBool(keys::vibrationon, !PlayerPrefs::GetBool(keys::vibrationon)); }

bool Control::isScrolling() {
    engine().log().log(std::string("scrolling = ") + flagText(scrolling));
    return scrolling;
}

std::vector<engine::RaycastResult> Control::GetEventSystemRaycastResults(engine::Engine& e) {
    return e.eventSystem().raycastAll(e.input().mousePosition());
}

bool Control::IsPointerOverUIElement(engine::Engine& e) {
    return IsPointerOverUIElement(e, GetEventSystemRaycastResults(e));
}

bool Control::IsPointerOverUIElement(engine::Engine& e, const std::vector<engine::RaycastResult>& eventSystemRaysastResults) {
    const int ui = e.layers().nameToLayer("UI");
    for (const engine::RaycastResult& r : eventSystemRaysastResults)
        if (r.sceneObject && r.sceneObject->layer() == ui) return true;
    return false;
}

// ---- Energy -------------------------------------------------------------------------

void Control::updateEnergy() { energy::regenerateOnPlayTime(eTime, engine().time().deltaTime()); }

// ---- The glass and the hint, as the rest of the level sees them -------------------

bool Control::glassAllowed() const { return PlayerPrefs::GetInt(keys::levelreached) != 0; }

bool Control::hintHoldsCamera() const {
    if (hintActive != 2 || magGlassOn || !hintDog || !hintDog->activeInHierarchy()) return false;
    const ObjectsToFindControl* o = otfc();
    if (!o) return true;
    for (std::size_t i = 0; i < o->objectsToFind.size() && i < o->objectsToFindPhase.size(); ++i)
        if (o->objectsToFind[i].get() == hintDog.get()) return o->objectsToFindPhase[i] == 0;
    return true;
}

// ---- LessonLevel ---------------------------------------------------------------------

std::int32_t Control::lessonDogsFound() const {
    const ObjectsToFindControl* o = otfc();
    return o ? o->totFound : 0;
}

LessonHud Control::lessonHud() const {
    LessonHud h;
    if (const HUDControl* hud = hudcontrol.get()) {
        h.magBackButton = hud->magBackButton;
        h.magTutorial = hud->magTutorial;
        h.hudHints = hud->hudHints;
        h.hintsTutorial = hud->hintsTutorial;
        h.pauseButton = hud->pauseButton;
        h.stickerFound = hud->stickerFound;
        h.clearedAnimation = hud->clearedAnimation;
    }
    return h;
}

void Control::lessonReached(std::int32_t phase) {
    if (analytics) analytics->designEvent(analytics::kTutorialReached, phase);  // its value is the phase reached
}

// ---- WalkerLevelGate ----------------------------------------------------------------

bool Control::cameraDoesNotMove() const { return clc && clc->nomove; }
bool Control::levelIntroShowing() const { return showing(levelIntro); }
bool Control::titleShowing() const { return showing(title); }
bool Control::tapToPlayShowing() const { return showing(tapToPlay); }

}  // namespace Quillon
