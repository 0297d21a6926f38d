/*
 * Turns taps into found stickers, found dogs or penalties, and ends the level once the last dog is
 * found. The sticker pass and the dog pass each cast their own ray from the pointer into the
 * shared tapHit, with different layer masks. A found dog moves through objectsToFindPhase: 0
 * waiting, 1 rising, 2 gone; the dog pass makes the first step and the pickup pass the second. The
 * dog pass also runs the timed completion sequence, which works out the bonuses before it shows
 * the popup that reads them. start() must come first, as it sizes the sticker arrays and sets the
 * layers the rays rely on.
 */
#include "level/ObjectsToFindControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/Comfort.h"
#include "game/Layers.h"
#include "game/LogText.h"
#include "game/SceneNames.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/HingeControl.h"
#include "motion/MotionSupport.h"
#include "platform/services/Haptics.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"

namespace Quillon {

using level::setShown;
using level::showing;

namespace {

// Sticker objects are looked up by base name with the suffixes _00 to _99.
constexpr int kStickerSuffixes = 100;
constexpr float kMinStickerRadius = 2.0f;
constexpr float kGlassSweepRadius = 2.0f;
// Taps less than this many seconds apart count as one rapid run.
constexpr float kRapidTapWindow = 0.5f;
constexpr int kRapidTapsServed = 5;
constexpr float kFindPause = 0.5f;
constexpr float kDoggyFindPause = 0.2f;
constexpr float kFinishDelay = 1.0f;
constexpr float kClearedSeconds = 4.0f;
// Seconds added to stopScrolling once the level is cleared; while that time lies ahead, the dog
// pass counts no wrong taps.
constexpr float kTapsOnlyFromNowOn = 3000.0f;
constexpr int kCoinsPerDog = 5;
// At 4 units a second a found dog covers the 3 units of kRiseHeight in about 0.75 seconds.
constexpr float kRiseSpeed = 4.0f;
constexpr float kSpinSpeed = 600.0f;
constexpr float kRiseHeight = 3.0f;
constexpr float kSwellSpeed = 200.0f;
constexpr float kPenaltyLabelRise = 64.0f;
// Room in the list of dogs a hint may show.
constexpr int kHintCandidates = 8;

// Left unscoped so that the values convert to the int that haptic() takes.
enum HapticKind { kSuccess, kFailure, kHeavy };

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

ObjectsToFindControl::ObjectsToFindControl() = default;

// Dog rays pass through the side walls, see-through objects and stickers, so a sticker in front of
// a dog does not take its tap.
std::uint32_t ObjectsToFindControl::dogRayMask() {
    return ~(engine::Layers::maskOf(layers::kLeftWall) | engine::Layers::maskOf(layers::kRightWall) |
             engine::Layers::maskOf(layers::kSeeThrough) | engine::Layers::maskOf(layers::kSticker));
}

// The same mask with the sticker layer left in. Dogs are not masked out, so a dog in front of a
// sticker blocks it.
std::uint32_t ObjectsToFindControl::stickerRayMask() {
    return ~(engine::Layers::maskOf(layers::kLeftWall) | engine::Layers::maskOf(layers::kRightWall) |
             engine::Layers::maskOf(layers::kSeeThrough));
}

float ObjectsToFindControl::now() const { return engine().time().time(); }

// Gives null when no controller is set, after a single warning; the passes that call it then do
// nothing for that frame.
Control* ObjectsToFindControl::level() {
    Control* c = control.get();
    if (!c) motion::warnOnce(*this, warnedNoControl_, "ObjectsToFindControl", "no level controller; taps do nothing");
    return c;
}

// ---- Start and each frame -------------------------------------------------------------

void ObjectsToFindControl::start() {
    engine::Engine& e = engine();
    std::vector<engine::SceneObject*> found;
    // The result is grouped by base name in the order of stickerNamesToFind, then by suffix.
    for (const std::string& base : stickerNamesToFind)
        for (int n = 0; n < kStickerSuffixes; ++n)
            if (engine::SceneObject* s = e.find(base + "_" + twoDigits(n))) found.push_back(s);
    // The four sticker arrays share one length, so an index valid in one is valid in all. Slots
    // beyond the stickers found stay null. The slots filled here follow the search order; when a
    // sticker is tapped, updateStickersToFind() rewrites the slot of its name with the object hit.
    const std::size_t slots = std::max<std::size_t>(found.size(), kStickersPerArea);
    e.log().log("tot stickers = " + std::to_string(slots));
    stickersToFind.assign(slots, nullptr);
    stickerFoundUpdatePhase.assign(slots, 0);
    stickerFoundAnimation1.assign(slots, 0.0f);
    stickerAnimationCount.assign(slots, 0.0f);
    for (std::size_t i = 0; i < found.size(); ++i) {
        engine::SceneObject& s = *found[i];
        stickersToFind[i] = &s;
        e.log().log("sticker " + std::to_string(i) + " = " + s.name());
        s.setLayer(layers::kSticker);
        s.setTag(names::kStickerTag);
        // The sphere takes over from the mesh as the tap target, and its radius is raised to at
        // least 2 so that small stickers can still be hit.
        auto& sphere = s.addComponent<engine::SphereCollider>();
        if (auto* mesh = s.getComponent<engine::MeshCollider>()) mesh->setEnabled(false);
        if (sphere.radius() < kMinStickerRadius) sphere.setRadius(kMinStickerRadius);
    }
    for (const auto& dog : objectsToFind)
        if (dog) dog->setLayer(layers::kDog);
    // The penalty label appears near the tap point, so it must not catch the interface's own
    // casts.
    if (plus5seconds) plus5seconds->setRaycastTarget(false);
}

void ObjectsToFindControl::update() {
    const float dt = engine().time().deltaTime();
    // The alpha is applied before it is lowered, so the frame after it reaches zero still writes
    // that value and the cross disappears fully. From 1 it fades in about a second; the penalty
    // label below loses half as much per second and takes about two.
    if (cross) cross->setAlpha(crossAlpha);
    if (crossAlpha > 0.0f) crossAlpha -= dt;
    if (plus5seconds) plus5seconds->setAlpha(plus5secondsalpha);
    if (plus5secondsalpha > 0.0f) {
        plus5secondsalpha -= 0.5f * dt;
        if (plus5seconds)
            if (auto* rt = plus5seconds->sceneObject().getComponent<engine::RectTransform>())
                rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vector2(0.0f, 1.0f));
    }
}

void ObjectsToFindControl::haptic(int kind) {
    // The setting is read on each call, so switching vibration off works at once.
    if (!haptics || !PlayerPrefs::GetBool(keys::vibrationon)) return;
    haptics->play(kind == kSuccess   ? services::HapticPattern::Success
                  : kind == kFailure ? services::HapticPattern::Failure
                                     : services::HapticPattern::HeavyImpact);
}

void ObjectsToFindControl::spawn(std::size_t effect, const engine::Vector3& at) {
    // An effect that is missing or unset is skipped, so a scene may fill only part of the list.
    if (effect >= pickupEffects.size() || !pickupEffects[effect]) return;
    engine::SceneObject& o = engine().instantiate(pickupEffects[effect]);
    o.transform().setPosition(at);
    o.setActive(true);
}

void ObjectsToFindControl::setPickupEffect(const engine::Vector3& pos) {
    // Effects 0 to 3 mark a dog's pickup; 4 is used when the dog is tapped, 5 and 6 when a sticker
    // is found.
    for (std::size_t i = 0; i < 4; ++i) spawn(i, pos + engine::Vector3(0.0f, 0.5f, 0.0f));
}

namespace {

void placeOnScreen(const engine::Ref<engine::Image>& image, const engine::Vector2& at) {
    if (engine::Image* i = image.get())
        if (auto* rt = i->sceneObject().getComponent<engine::RectTransform>()) rt->setScreenPosition(at);
}

}  // namespace

// ---- Stickers ---------------------------------------------------------------------------

void ObjectsToFindControl::updateStickersToFind() {
    Control* c = level();
    if (!c) return;
    engine::Engine& e = engine();
    const engine::Vector3 p = level::pointer(e);
    // Cleared first, so that without a camera no hit from an earlier cast is taken for this
    // frame's.
    tapHit = {};
    if (engine::Camera* cam = c->mainCamera.get())
        e.physics().raycast(cam->screenPointToRay(p), tapHit, kTapRayLength, stickerRayMask());

    // On the first levels stickers are off: neither taps nor the swell below are handled. Both
    // numbers must be low, so a player who has got further can find stickers on these levels too.
    if (PlayerPrefs::GetInt(keys::levelnumber) <= 1 && PlayerPrefs::GetInt(keys::levelreached) <= 2) return;

    if (level::primaryUp(e)) {
        engine::SceneObject* hit = tapHit.sceneObject;
        if (hit) e.log().log("taphit found = " + hit->name());
        bool newSticker = false;
        // While the tutorial runs on level 2, only the sticker it teaches can be found.
        const bool pizzaOnly = PlayerPrefs::GetInt(keys::levelnumber) == 2 && c->tutorialControl &&
                               c->tutorialControl->tutorialActive;
        for (std::size_t k = 0; k < stickerNamesToFind.size() && k < stickersToFind.size(); ++k) {
            if (pizzaOnly && stickerNamesToFind[k] != kTutorialSticker) continue;
            // The name only has to contain the base name, so an object named ball_07 would match
            // the base ball.
            if (!hit || hit->name().find(stickerNamesToFind[k]) == std::string::npos) continue;
            HUDControl* hud = c->hudcontrol.get();
            // The HUD has the last word: when it refuses the sticker the loop ends with newSticker
            // still false, and on a replay the tap is then marked as a miss.
            if (!hud || !hud->initStickerFound(static_cast<std::int32_t>(k))) break;
            stickersToFind[k] = hit;
            stickerFoundUpdatePhase[k] = 1;
            level::showFoundRim(*hit);
            ++stickersFoundThisSession;
            newSticker = true;
            break;
        }
        // Only a replay marks a miss here, and without a time penalty; in normal play wrong taps
        // are judged by the dog pass.
        if (!newSticker && c->replayingLevel) {
            placeOnScreen(cross, engine::Vector2(p));
            crossAlpha = 1.0f;
            if (cross) cross->setRaycastTarget(false);
            haptic(kFailure);
        }
    }

    const float dt = e.time().deltaTime();
    // Each slot runs through 1 (just found: stars and starting scale), 2 (swelling) and 3
    // (finished). Phase 0 is left alone.
    for (std::size_t k = 0; k < stickerFoundUpdatePhase.size(); ++k) {
        engine::SceneObject* s = stickersToFind[k].get();
        if (stickerFoundUpdatePhase[k] == 1) {
            stickerFoundAnimation1[k] = 1.0f;
            stickerFoundUpdatePhase[k] = 2;
            if (!s) continue;
            // The stars start at the top of the sticker's sphere and move one unit towards the
            // camera, so the sticker does not cover them. The length check avoids normalizing a
            // zero vector.
            engine::Vector3 at = s->transform().position();
            if (auto* sphere = s->getComponent<engine::SphereCollider>()) at.y += sphere->bounds().size().y / 2.0f;
            if (engine::Camera* cam = c->mainCamera.get()) {
                const engine::Vector3 towards = cam->transform().position() - at;
                if (glm::length(towards) > 0.0f) at += glm::normalize(towards);
            }
            spawn(5, at);
            spawn(6, at);
            la = s->transform().localScale();
        } else if (stickerFoundUpdatePhase[k] == 2 && comfort::reducedMotion()) {
            // Reduced motion: the found sticker does not swell; its stars
            // and its sound say it was found.
            stickerFoundAnimation1[k] = 0.0f;
            // Puts the starting scale back, which matters if reduced motion is switched on halfway
            // through a swell.
            if (s) s->transform().setLocalScale(la);
            stickerFoundUpdatePhase[k] = 3;
        } else if (stickerFoundUpdatePhase[k] == 2) {
            // The count serves as an angle in degrees: at 90 the sine is 1 and 0.5 is added to
            // each axis, and towards 180 the addition falls back to nothing. At 200 a second the
            // swell lasts about 0.9 seconds.
            stickerFoundAnimation1[k] = std::sin(stickerAnimationCount[k] * piOver180) * 0.5f;
            stickerAnimationCount[k] += kSwellSpeed * dt;
            if (s) s->transform().setLocalScale(la + engine::Vector3(stickerFoundAnimation1[k]));
            if (stickerAnimationCount[k] >= 180.0f) stickerFoundUpdatePhase[k] = 3;
        }
    }
}

// ---- Dogs -------------------------------------------------------------------------------

bool ObjectsToFindControl::tutorialGateClosed() {
    // Returns true while the tutorial keeps dogs from being tapped. Open phases are 3 to 5, 10 and
    // 15, along with 2 and 12 once their ready flags are set; 0, 1, 6 to 9, 11, 13, 14 and
    // everything from 16 up are closed. Without a tutorial the gate is open.
    Control* c = control.get();
    TutorialControl* t = c ? c->tutorialControl.get() : nullptr;
    if (!t) return false;
    const int p = t->getTutorialPhase();
    if (p == 0 || p == 1) return true;
    if (p == 2 && !t->tutorial2Ready) return true;
    if (p == 11) return true;
    if (p == 12 && !t->tutorial3Ready) return true;
    if (p >= 6 && p <= 14) {
        engine().log().log(std::string("returning from tutorial ") + flagText(c->tutorialOn));
        if (p != 10 && p != 12) return true;
    }
    return p >= 16;
}

bool ObjectsToFindControl::rapidTapGuard() {
    // lastTapTime holds the end of the current window, not the moment of the tap. The first tap of
    // a run resets the count to 0, the next five bring it to 5 and are served, and the seventh
    // makes it 6 and is refused. A refused tap renews the window too, so the player must pause for
    // half a second before taps count again.
    if (lastTapTime > now()) {
        ++spamTapCount;
        if (spamTapCount > kRapidTapsServed) {
            engine().log().log("spam Tap!");
            lastTapTime = now() + kRapidTapWindow;
            return false;
        }
    } else {
        spamTapCount = 0;
    }
    lastTapTime = now() + kRapidTapWindow;
    return true;
}

void ObjectsToFindControl::updateObjectsToFind(bool accept) {
    Control* c = level();
    if (!c) return;
    engine::Engine& e = engine();
    HUDControl* hud = c->hudcontrol.get();
    // Returning here, or at the tutorial gate, also holds back the completion sequence at the end
    // of this method.
    if (hud && showing(hud->stickerFound)) return;
    if (tutorialGateClosed()) return;

    const engine::Vector3 p = level::pointer(e);
    std::vector<engine::RaycastHit> sweep;
    if (c->magGlassOn && c->magCamera) {
        engine::Transform& m = c->magCamera->transform();
        // Collects everything within 2 units of the glass camera's line of sight, so a dog seen
        // through the glass counts even where the pointer's own ray misses it.
        sweep = e.physics().sphereCastAll(m.position(), kGlassSweepRadius, m.forward(), kTapRayLength, dogRayMask());
    }
    tapHit = {};
    engine::Vector3 g{0};
    if (engine::Camera* cam = c->mainCamera.get()) {
        e.physics().raycast(cam->screenPointToRay(p), tapHit, kTapRayLength, dogRayMask());
        if (c->magGlass) g = cam->worldToScreenPoint(c->magGlass->transform().position());
    }
    if (level::primaryDown(e) && tapHit.sceneObject) e.log().log("tap hit = " + tapHit.sceneObject->name());

    const bool glassPhase10 = c->tutorialControl && c->tutorialControl->getTutorialPhase() == 10;
    const float glassDistance = glm::distance(engine::Vector2(g), engine::Vector2(p));
    bool anyCandidate = false;
    for (std::size_t i = 0; i < objectsToFind.size() && i < kMaxDogs; ++i) {
        engine::SceneObject* dog = objectsToFind[i].get();
        if (!dog) continue;
        // In tutorial phase 10 a direct hit is ignored, so the dog can only be found through the
        // glass.
        bool pointed = tapHit.sceneObject == dog && !glassPhase10;
        if (c->magGlassOn && glassDistance < kGlassTapRadius)
            for (const auto& h : sweep)
                if (h.sceneObject == dog) pointed = true;
        // With the glass on, a dog can be picked only within kGlassTapWindow seconds of
        // magGlassStartTime.
        const bool candidate = pointed && !(c->magGlassOn && now() - c->magGlassStartTime > kGlassTapWindow);
        if (!candidate) continue;
        // Set even if the dog is already found or the tap is not accepted, so a tap on a dog is
        // not punished as a wrong one.
        anyCandidate = true;
        if (objectsToFindPhase[i] == 0 && level::primaryUp(e) && accept) findDog(static_cast<int>(i));
        break;
    }
    // findDog() raises this flag when it uses up the tap without a find; the rest of the call is
    // skipped and the flag is lowered for the next frame.
    if (findEndedCall_) {
        findEndedCall_ = false;
        return;
    }
    // A release reaches either findDog() or this branch, not both, so rapidTapGuard() counts it
    // once.
    if (!anyCandidate && level::primaryUp(e) && c->stopScrolling < now() && !c->magGlassOn) {
        if (!rapidTapGuard()) return;
        wrongTap(p);
    }
    // Runs on frames without a tap too, since the sequence moves on by the clock.
    levelCompleteSequence();
}

void ObjectsToFindControl::findDog(int i) {
    Control* c = control.get();
    engine::SceneObject* dog = objectsToFind[static_cast<std::size_t>(i)].get();
    if (!c || !dog) return;
    if (!rapidTapGuard()) {
        findEndedCall_ = true;
        return;
    }
    auto* walker = dog->getComponent<FollowWaypointsControl>();
    // A dog behind a closed door can take three taps: the first zooms the camera in, the second
    // opens the door and the third finds the dog. With a hint active, the first tap zooms and
    // opens the door at once.
    if (walker && walker->hiddenBehindDoor) {
        engine().log().log("hidden");
        if (!cameraZooming) {
            c->initZoomCameraForHiddenObject(dog->transform().position() + engine::Vector3(0.0f, 2.0f, 0.0f));
            cameraZooming = true;
            cameraZoomItem = i;
            if (c->hintActive == 0) {
                findEndedCall_ = true;
                return;
            }
        }
        HingeControl* door = walker->hiddenBehindDoor.get();
        if (!door->open) {
            door->openDoor();
            walker->resetPosition();
            findEndedCall_ = true;
            return;
        }
        door->associatedDogFound = true;
    }
    engine().log().log("Tapped on dog 1");
    // Leaving phase 0 keeps the dog from being counted twice, and phase 1 hands it to
    // updateObjectsToFindPickups() for its rise.
    objectsToFindPhase[static_cast<std::size_t>(i)] = 1;
    level::showFoundRim(*dog);
    spawn(4, dog->transform().position() + engine::Vector3(0.0f, 0.5f, 0.0f));
    // totFound is still the count before this find, so the first three dogs show sounds 0, 1 and
    // 2. Later finds reuse sound 2, switched off and on again because it is already active.
    if (totFound < 3) {
        if (static_cast<std::size_t>(totFound) < soundEffects.size()) setShown(soundEffects[static_cast<std::size_t>(totFound)], true);
    } else if (soundEffects.size() > 2) {
        setShown(soundEffects[2], false);
        setShown(soundEffects[2], true);
    }
    ++totFound;
    if (c->hudcontrol) {
        c->hudcontrol->initPawFound();
        c->hudcontrol->initLostDogFound(i);
    }
    haptic(kSuccess);
    // For this short pause the dog pass treats no release as a wrong tap, which spares a player
    // who taps again just after a find.
    c->stopScrolling = now() + (c->isDoggyVersion ? kDoggyFindPause : kFindPause);
    if (c->magGlassOn) c->initMagGlass(false);
    // wrongTap() reads this flag to tell whether the zoomed-in view may end.
    if (walker) walker->objectFound = true;
}

void ObjectsToFindControl::wrongTap(const engine::Vector3& p) {
    Control* c = control.get();
    if (!c) return;
    // Zoomed in, a miss costs nothing: it ends the zoom if the dog zoomed on has been found, and
    // is otherwise ignored.
    if (!cameraZooming) {
        placeOnScreen(cross, engine::Vector2(p));
        crossAlpha = 1.0f;
        ++wrongTaps;
        // The first three wrong taps of the level show only the cross; from the fourth on, each
        // one adds the time penalty.
        if (wrongTaps > 3) {
            placeOnScreen(plus5seconds, engine::Vector2(p) + engine::Vector2(0.0f, kPenaltyLabelRise));
            plus5secondsalpha = 1.0f;
            if (plus5seconds) plus5seconds->setRaycastTarget(false);
            if (c->hudcontrol) c->hudcontrol->add5Seconds();
        }
        if (cross) cross->setRaycastTarget(false);
        haptic(kFailure);
        return;
    }
    engine::SceneObject* zoomDog = static_cast<std::size_t>(cameraZoomItem) < objectsToFind.size()
                                       ? objectsToFind[static_cast<std::size_t>(cameraZoomItem)].get()
                                       : nullptr;
    auto* walker = zoomDog ? zoomDog->getComponent<FollowWaypointsControl>() : nullptr;
    if (walker && walker->objectFound) {
        c->tapToZoomActive = 2;
        cameraZooming = false;
    }
}

void ObjectsToFindControl::levelCompleteSequence() {
    Control* c = control.get();
    if (!c) return;
    const auto dogs = static_cast<std::int32_t>(objectsToFind.size());
    // Goes on only when all dogs are found and stops for good while the popup is up. From here
    // each frame passes one timer at a time: 1 second of delay, 4 seconds of cleared animation,
    // then the popup.
    if (totFound != dogs || showing(allObjectsFoundPopup)) return;
    // Zero means the timer has not been started; clearedAnimationOn uses the same convention.
    if (finishDelay == 0.0f) {
        finishDelay = now() + kFinishDelay;
        return;
    }
    if (finishDelay > now()) return;
    HUDControl* hud = c->hudcontrol.get();
    // Entered once, because the timer is set inside; otherwise the coins would be added again on
    // each frame.
    if (clearedAnimationOn == 0.0f) {
        setShown(c->magGlass, false);
        clearedAnimationOn = now() + kClearedSeconds;
        if (hud) setShown(hud->clearedAnimation, true);
        c->stopScrolling = now() + kTapsOnlyFromNowOn;
        if (hud) hud->sceneObject().setActive(false);
        setShown(c->hintDogBark, false);
        if (soundEffects.size() > 3) setShown(soundEffects[3], true);
        setShown(music, false);

        const bool doubled = PlayerPrefs::GetBool(keys::doublerewards);
        const int multiplier = doubled ? 2 : 1;
        // With 6 dogs and doubled rewards this is 6 * 5 * 2 = 60 coins. The popup's start() reads
        // dogBonus and timeBonus, so both must be set before it is shown.
        dogBonus = totFound * kCoinsPerDog * multiplier;
        timeBonus = 0;
        if (hud) hud->totalCoins += dogBonus;
        // Only a first attempt earns a time bonus; otherwise timeBonus keeps the zero set above.
        if (!c->hasBeenPlayed) {
            const std::int32_t level = PlayerPrefs::GetInt(keys::levelnumber);
            if (hud) {
                const float played = hud->bonusClock();
                // The bonus clock picks the table column: 75 seconds uses column 1, exactly 90
                // uses column 2, and 120 or more earns nothing.
                const std::int32_t bonus = played < 60.0f    ? hud->getTimeBonusForLevel(level, 0)
                                           : played < 90.0f  ? hud->getTimeBonusForLevel(level, 1)
                                           : played < 120.0f ? hud->getTimeBonusForLevel(level, 2)
                                                             : 0;
                hud->totalCoins += multiplier * bonus;
                timeBonus = bonus * multiplier;
            }
            PlayerPrefs::SetBool(keys::first(level), true);
            PlayerPrefs::saveGameOnDevice();
        }
        for (engine::SceneObject* character : engine().findAllWithTag(names::kCharactersTag))
            if (auto* w = character->getComponent<FollowWaypointsControl>()) w->setCheering = true;
        return;
    }
    if (clearedAnimationOn > now()) return;
    if (hud) setShown(hud->clearedAnimation, false);
    setShown(allObjectsFoundPopup, true);
    setShown(endConfetti, true);
    haptic(kHeavy);
    // Completion is recorded only on the furthest level reached, so finishing an earlier level
    // again does not set the flag.
    if (PlayerPrefs::GetInt(keys::levelnumber) == PlayerPrefs::GetInt(keys::levelreached)) {
        PlayerPrefs::SetBool(keys::levelcomplete, true);
        if (hud) hud->getTimeLeft();
        PlayerPrefs::saveGameOnDevice();
    }
}

void ObjectsToFindControl::updateObjectsToFindPickups() {
    const float dt = engine().time().deltaTime();
    for (std::size_t i = 0; i < objectsToFind.size() && i < kMaxDogs; ++i) {
        engine::SceneObject* dog = objectsToFind[i].get();
        if (!dog || objectsToFindPhase[i] != 1) continue;
        engine::Transform& t = dog->transform();
        t.setPosition(t.position() + engine::Vector3(0.0f, kRiseSpeed * dt, 0.0f));
        // The climb is summed apart from the position, so the dog rises the same distance wherever
        // it stood.
        foundY[i] += kRiseSpeed * dt;
        t.rotate(engine::Vector3(0.0f, kSpinSpeed * dt, 0.0f));
        t.setLocalScale(t.localScale() + engine::Vector3(dt));
        if (foundY[i] > kRiseHeight) {
            // Switching the dog off takes it out of later ray casts and hint choices; phase 2 ends
            // its handling here.
            dog->setActive(false);
            setPickupEffect(t.position());
            objectsToFindPhase[i] = 2;
        }
    }
}

// ---- Hints, replays, diagnostics --------------------------------------------------------

void ObjectsToFindControl::isThisAnObjectToFind(engine::SceneObject& t) {
    // Only logs a match; the dog's state stays untouched.
    for (const auto& dog : objectsToFind)
        if (dog.get() == &t) engine().log().log("Hit object to find");
}

engine::SceneObject* ObjectsToFindControl::getRandomDogToFind() {
    std::array<int, kHintCandidates> shown{};
    int count = 0;
    // Lists the indices of dogs still active in the scene, up to the room in the array; collected
    // dogs have been switched off and drop out.
    for (std::size_t i = 0; i < objectsToFind.size() && count < kHintCandidates; ++i)
        if (objectsToFind[i] && objectsToFind[i]->activeInHierarchy()) shown[static_cast<std::size_t>(count++)] = static_cast<int>(i);
    int entry = 0;
    Control* c = control.get();
    // From tutorial phase 1 on the choice is fixed to the second listed dog, so the lesson does
    // not depend on chance.
    if (c && c->tutorialControl && c->tutorialControl->getTutorialPhase() >= 1) {
        engine().log().log("get dog 3 for tutorial");
        entry = 1;
    } else {
        // Scales the random value to the list: 0.6 with 4 dogs gives 2.4, cut to entry 2.
        entry = static_cast<int>(engine().random().value() * static_cast<float>(count));
    }
    // An entry past the listed ones (the slots are 0) reads as dog 0.
    const int index = entry < count ? shown[static_cast<std::size_t>(entry)] : 0;
    // Can still return null, for an empty list or an unset entry, so callers must check.
    return static_cast<std::size_t>(index) < objectsToFind.size() ? objectsToFind[static_cast<std::size_t>(index)].get()
                                                                    : nullptr;
}

void ObjectsToFindControl::removeObjectsToFind() {
    // Hides the dogs but keeps the list, so its size still counts in the completion test and
    // hiding them does not finish the level.
    for (const auto& dog : objectsToFind) setShown(dog, false);
}

}  // namespace Quillon
