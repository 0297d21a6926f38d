#include "level/LevelEnd.h"

#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "game/SceneNames.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"
#include "motion/DogAnimation.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

using level::setShown;
using level::setText;

namespace {

// Seconds between the dogs' automatic changes of action.
constexpr float kActionSeconds = 3.0f;
// A press on the popup dog shorter than this is a tap.
constexpr float kDogTapSeconds = 0.2f;
// Pixels the pointer must stray from the press point to be on one side of it.
constexpr float kDragSidePixels = 10.0f;
// A second change of side within this many seconds is a drag; the drag is
// forgotten this long after the last change.
constexpr float kDragWindow = 0.5f;
// The celebrating dogs' speeds: 0.8 to 1.3.
constexpr float kEndDogSpeedBase = 0.8f;
constexpr float kEndDogSpeedSpread = 0.5f;
constexpr int kActionCount = static_cast<int>(kEndDogActions.size());

// Indices into the action table for the popup dog's answers.
constexpr std::int32_t kTapAction = 1;
constexpr std::int32_t kUpDownAction = 2;
constexpr std::int32_t kLeftRightAction = 3;
constexpr std::int32_t kCircleAction = 5;

// The level controller on the object named "Control", or null: for a popup
// or panel whose scene did not set its controller.
Control* findLevelControl(engine::Engine& e) {
    engine::SceneObject* o = e.find(names::kLevelControlName);
    return o ? o->getComponent<Control>() : nullptr;
}

// Warns once per component about a partner it cannot find, for the
// components that notice it in their frame work.
void warnOnce(engine::Component& c, const std::string& line) {
    static std::set<std::weak_ptr<const engine::Object>, std::owner_less<>> warned;
    std::erase_if(warned, [](const std::weak_ptr<const engine::Object>& w) { return w.expired(); });
    if (warned.insert(c.weak_from_this()).second) c.engine().log().warning(line);
}

// The action code at `index` of a dog's table; an index out of range (set
// from outside) plays the rest action.
std::int32_t actionAt(engine::Component& c, const std::array<std::int32_t, 7>& anis, std::int32_t index) {
    if (index < 0 || index >= kActionCount) {
        warnOnce(c, "dog animation: action index " + std::to_string(index) + " out of range; resting instead");
        return anis[0];
    }
    return anis[static_cast<std::size_t>(index)];
}

// The interface's cast at the pointer finds a button or toggle there. The
// popup's own backdrop and card take ray casts too (they swallow presses
// meant for the scene), so only a widget the release could click counts.
bool pointerOverWidget(engine::Engine& e) {
    return e.eventSystem().selectableAt(e.input().primaryPointerPosition()) != nullptr;
}

// The pointer is over the dog of the popup, as that dog's own camera sees it.
bool pointerOverPopupDog(engine::Engine& e) {
    for (EndLevelPopupDogControl* dog : e.findObjectsOfType<EndLevelPopupDogControl>()) {
        engine::Camera* camera = dog->mainCamera.get();
        if (!camera) continue;
        engine::RaycastHit hit;
        if (e.physics().raycast(camera->screenPointToRay(e.input().mousePosition()), hit, engine::Mathf::Infinity) &&
            hit.collider && hit.collider->sceneObject().compareTag(names::kPopupDogTag))
            return true;
    }
    return false;
}

}  // namespace

// ---- Level-complete popup -----------------------------------------------------------

void AllObjectsFoundControl::start() {
    engine::Engine& e = engine();
    engine::Log& log = e.log();

    if (!control) control = findLevelControl(e);
    Control* c = control.get();
    if (!c) log.warning("AllObjectsFoundControl: no level controller named \"Control\"; the popup shows no results");

    ObjectsToFindControl* otfc = c ? c->otfc() : nullptr;
    if (c && !otfc) otfc = c->otfLevel.get();

    // The celebrating dogs, one per dog of the level.
    if (c) {
        if (CameraLevelControl* clc = c->clc.get()) {
            clc->initEndDogs(otfc ? static_cast<std::int32_t>(otfc->objectsToFind.size()) : 0);
        } else {
            log.warning("AllObjectsFoundControl: the level camera has no camera control; no celebrating dogs");
        }
    }

    if (otfc) {
        setText(dogsRewardCoinAmount, std::to_string(otfc->dogBonus));
        setText(timeRewardCoinAmount, std::to_string(otfc->timeBonus));
        setText(stickersFoundAmount, std::to_string(otfc->stickersFoundThisSession));
    } else if (c) {
        log.warning("AllObjectsFoundControl: the level has no objects to find; the bonuses stay blank");
    }
    if (c) {
        if (HUDControl* hud = c->hudcontrol.get())
            setText(timeTaken, hud->getTime());
        else
            log.warning("AllObjectsFoundControl: no HUD; the time taken stays blank");
    }

    // No first-attempt badge, time or time bonus on a level attempted before.
    if (c && c->hasBeenPlayed) {
        setShown(firstTimeBadge, false);
        setShown(timeContainer, false);
        setShown(timeRewardContainer, false);
    }
    // Stickers count only once the third lesson is done.
    if (!PlayerPrefs::GetBool(keys::Tut3Complete)) setShown(stickersFoundContainer, false);

    if (engine::AudioSource* music = endMusic.get()) music->play();
    waitTime = e.time().time() + kWaitSeconds;
}

void AllObjectsFoundControl::update() {
    engine::Engine& e = engine();
    if (left_ || waitTime > e.time().time() || !level::primaryUp(e)) return;
    // A release over the popup's buttons is theirs (the click was handled
    // before this update), not the tap that leaves.
    if (pointerOverWidget(e)) return;
    // Nor is a release on the popup's dog, which answers taps of its own.
    if (pointerOverPopupDog(e)) return;
    continueGame();
}

void AllObjectsFoundControl::continueGame() {
    if (left_) return;
    Control* c = control.get();
    if (!c) {
        engine().log().warning("AllObjectsFoundControl: no level controller to leave the level with");
        return;
    }
    left_ = true;
    c->nextLevel();
}

void AllObjectsFoundControl::replay() {
    if (left_) return;
    Control* c = control.get();
    if (!c) {
        engine().log().warning("AllObjectsFoundControl: no level controller to replay the level with");
        return;
    }
    left_ = true;
    c->restartLevel();
}

// ---- The popup dog ------------------------------------------------------------------

void EndLevelPopupDogControl::start() {
    anim = sceneObject().getComponent<engine::Animator>();
    if (!anim)
        engine().log().warning("EndLevelPopupDogControl: no animator on \"" + sceneObject().name() +
                               "\"; the dog stands still");
    if (!mainCamera) engine().log().warning("EndLevelPopupDogControl: no camera; the dog does not answer the pointer");
    atimer = engine().time().time() + kActionSeconds;
}

void EndLevelPopupDogControl::update() {
    engine::Engine& e = engine();
    engine::Log& log = e.log();
    const float now = e.time().time();

    if (engine::Animator* a = anim.get()) {
        a->setSpeed(1.0f);
        a->setInteger(dogAnimation::kActionType, actionAt(*this, anis, animationType));
    }

    // Rest and a random action in turn.
    if (atimer < now) {
        atimer = now + kActionSeconds;
        animationType = flip == 1 ? e.random().range(0, kActionCount) : 0;
        flip = 1 - flip;
    }

    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    const engine::Vector3 p = level::pointer(e);
    ray = cam->screenPointToRay(p);
    rhit = engine::RaycastHit{};
    if (!e.physics().raycast(ray, rhit)) return;
    if (!rhit.collider || !rhit.collider->sceneObject().compareTag(names::kPopupDogTag)) return;

    if (level::primaryHeld(e)) {
        if (!held) {
            held = true;
            tapTime = now;
            mouseStart = p;
            return;
        }
        // One axis of the drag: which side of the press point the pointer
        // is on, and whether it changed side twice within the window.
        const auto track = [now](float d, std::int32_t& dir, std::int32_t& pdir, float& until, bool& drag) {
            if (d > kDragSidePixels)
                dir = 1;
            else if (d < -kDragSidePixels)
                dir = -1;
            if (dir != pdir) {
                if (until > now) drag = true;
                until = now + kDragWindow;
            } else if (until < now) {
                drag = false;
            }
            pdir = dir;
        };
        track(mouseStart.x - p.x, lrdir, plrdir, lrTime, dragLeftRight);
        track(mouseStart.y - p.y, uddir, puddir, udTime, dragUpDown);

        if (dragLeftRight && dragUpDown) {
            animationType = kCircleAction;
            log.log("circle");
        } else if (dragLeftRight) {
            animationType = kLeftRightAction;
            log.log("drag left right");
        } else if (dragUpDown) {
            animationType = kUpDownAction;
            log.log("drag up down");
        }
        if (dragLeftRight || dragUpDown) atimer = now + kActionSeconds;
    } else if (held) {
        // Released over the dog.
        if (now - tapTime < kDogTapSeconds) {
            animationType = kTapAction;
            atimer = now + kActionSeconds;
            log.log("Tapped on dog");
        }
        held = false;
        dragLeftRight = false;
        dragUpDown = false;
    }
}

// ---- The celebrating dogs -----------------------------------------------------------

void EndDogAnimations::start() {
    anim = sceneObject().getComponent<engine::Animator>();
    if (!anim)
        engine().log().warning("EndDogAnimations: no animator on \"" + sceneObject().name() +
                               "\"; the dog stands still");
    atimer = engine().time().time() + kActionSeconds;
}

void EndDogAnimations::update() {
    engine::Engine& e = engine();
    engine::Animator* a = anim.get();
    if (a) a->setInteger(dogAnimation::kActionType, actionAt(*this, anis, animationType));
    const float now = e.time().time();
    if (atimer < now) {
        atimer = now + kActionSeconds;
        animationType = e.random().range(0, kActionCount);
        const float speed = e.random().value() * kEndDogSpeedSpread + kEndDogSpeedBase;
        if (a) a->setSpeed(speed);
    }
}

// ---- Pause panel --------------------------------------------------------------------

void PauseControl::start() {
    engine::Engine& e = engine();
    if (!control) control = findLevelControl(e);
    setText(levelText, "PAWS\n" + PlayerPrefs::GetString(keys::levelname));
    if (Control* c = control.get())
        setShown(firstTimeWarning, !c->hasBeenPlayed && !c->replayingLevel);
    else
        e.log().warning("PauseControl: no level controller named \"Control\"; resume and quit do nothing");
}

void PauseControl::update() { updateSettings(); }

void PauseControl::resume() {
    if (Control* c = control.get())
        c->removePauseMenu();
    else
        engine().log().warning("PauseControl: no level controller to resume");
}

void PauseControl::quit() {
    if (Control* c = control.get())
        c->nextLevel();
    else
        engine().log().warning("PauseControl: no level controller to quit with");
}

// The level controller keeps the one rule for both settings; the panel only
// forwards the toggles to it.
void PauseControl::setSoundOnOff() {
    if (Control* c = control.get())
        c->setSoundOnOff();
    else
        engine().log().warning("PauseControl: no level controller; the sound setting stays");
}

void PauseControl::setVibrationOnOff() {
    if (Control* c = control.get())
        c->setVibrationOnOff();
    else
        engine().log().warning("PauseControl: no level controller; the vibration setting stays");
}

void PauseControl::updateSettings() {
    if (engine::Toggle* t = soundOnOffToggle.get()) t->setIsOnWithoutNotify(PlayerPrefs::GetBool(keys::soundon));
    if (engine::Toggle* t = vibrationsOnOffToggle.get())
        t->setIsOnWithoutNotify(PlayerPrefs::GetBool(keys::vibrationon));
}

// ---- Diagnostic ---------------------------------------------------------------------

void TapObjectDetect::update() {
    engine::Engine& e = engine();
    ObjectsToFindControl* o = otfc.get();
    if (!o) {
        warnOnce(*this, "TapObjectDetect: no objects to find to check the pointer against");
        return;
    }
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam) return;
    hit = engine::RaycastHit{};
    if (e.physics().raycast(cam->screenPointToRay(level::pointer(e)), hit) && hit.collider)
        o->isThisAnObjectToFind(hit.collider->sceneObject());
}

}  // namespace Quillon
