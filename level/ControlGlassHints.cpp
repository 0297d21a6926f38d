// The magnifying glass and the hint flight of the level controller.
//
// The glass is a lens laid on the level camera's near plane under a screen
// point, showing what the magnifier camera sees there, enlarged. Two fingers
// pinch its power and move it; one finger held for a quarter second drags it
// (it sits up and left of the finger, not under it, so that the finger does
// not cover it; a mouse pointer covers nothing, so a mouse holds the glass
// under the pointer); near the screen's edges a moving glass scrolls the
// camera. The hint flies the camera to a dog
// still hidden, clears the line of sight, barks over the dog every three
// seconds until the player taps it, and flies back.

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/AnalyticsEvents.h"
#include "game/Comfort.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"
#include "platform/services/Analytics.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

using level::setShown;
using level::showing;

namespace {

constexpr float kPinchThreshold = 8.0f;
constexpr float kPinchPowerPerPixel = 0.025f;
constexpr float kMaxPower = 10.0f;
constexpr float kGlassTouchDelay = 0.25f;
constexpr float kHoldBeforeMove = 0.25f;
// Where the glass sits from a finger that drags it (a mouse drags it under
// the pointer).
constexpr float kGlassOffsetX = -350.0f;
constexpr float kGlassOffsetY = 350.0f;
constexpr float kGlassFadeSpeed = 2.0f;
constexpr float kAimLength = 1000.0f;
constexpr float kBeyondNearPlane = 1.01f;
constexpr float kEdgeLeft = 300.0f;
constexpr float kEdgeRightMargin = 500.0f;
constexpr float kEdgeTopMargin = 100.0f;
constexpr float kEdgeBottom = 500.0f;
// A mouse holds the glass under the pointer, so the edges it scrolls at are
// bands along the screen's sides, as near as a finger must come to the right
// and bottom edges.
constexpr float kMouseEdgeBand = 150.0f;
constexpr float kEdgeScrollSpeed = 10.0f;
constexpr float kEdgeRiseStep = 0.1f;

constexpr float kHintDistance = 12.0f;
constexpr float kHintSmoothTime = 0.25f;
// Reduced motion: the same flight, shorter.
float hintSmoothTime() { return comfort::motionSeconds(kHintSmoothTime); }
constexpr float kHintHome = 0.1f;
constexpr float kHintFirstBubble = 2.0f;
constexpr float kBubbleCycle = 3.0f;
constexpr float kBubbleShown = 1.0f;
constexpr float kBubbleAboveDog = 64.0f;
constexpr float kLineOfSightRadius = 0.25f;
constexpr float kLineOfSightLength = 100.0f;

// The two touches' distance now and one frame earlier.
void pinchDistances(const engine::Input& in, float& now, float& before) {
    const engine::Touch& a = in.touch(0);
    const engine::Touch& b = in.touch(1);
    now = glm::distance(a.position, b.position);
    before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
}

}  // namespace

// ---- The glass ----------------------------------------------------------------------

void Control::setGlassOpacity(float alpha) {
    for (const auto& o : {magGlass, magGlassSurround})
        if (o)
            if (auto* r = o->getComponent<engine::MeshRenderer>())
                if (engine::MaterialPtr m = r->ownMaterial()) m->color = engine::Color(1, 1, 1, alpha);
}

void Control::placeGlass(float x, float y) {
    magGlassPosX = x;
    magGlassPosY = y;
}

void Control::initMagGlass(bool init) {
    engine::Engine& e = engine();
    if (!glassAllowed()) return;  // no glass before the first level is done
    HUDControl* hud = hudcontrol.get();
    if (!init) {
        touchDelay = now() + kGlassTouchDelay;
        magGlassOn = !magGlassOn;
        if (!magGlassOn) {
            if (hud) {
                setShown(hud->magOn, true);
                setShown(hud->magOff, false);
            }
            return;
        }
        if (magCamera) magCamera->sceneObject().setActive(true);
        setShown(magGlass, true);
        magGlassAlpha = 0.0f;
        if (hud) {
            setShown(hud->magOn, false);
            setShown(hud->magOff, true);
        }
        e.log().log("init mag");
    }
    const engine::Input& in = e.input();
    if (in.touchCount() == 2) {
        const engine::Vector2 mid = (in.touch(0).position + in.touch(1).position) * 0.5f;
        placeGlass(mid.x, mid.y);
    } else {
        placeGlass(std::floor(static_cast<float>(e.screen().width()) / 2.0f),
                   std::floor(static_cast<float>(e.screen().height()) / 2.0f));
    }
    setGlassOpacity(0.0f);
    magGlassZoom = 1.0f;
    if (analytics) analytics->designEvent(Quillon::analytics::kUseMagGlass, PlayerPrefs::GetInt(keys::levelnumber));
}

void Control::initMagGlassFromButton() {
    initMagGlass(false);
    placeGlass(std::floor(static_cast<float>(engine().screen().width()) / 2.0f),
               std::floor(static_cast<float>(engine().screen().height()) / 2.0f));
    magGlassZoom = 0.1f;
}

void Control::edgeScroll(const engine::Vector3& p, bool moving) {
    engine::Engine& e = engine();
    const engine::Input& in = e.input();
    engine::Camera* cam = mainCamera.get();
    if (!cam || !moving || in.touchCount() < 1 || (clc && clc->nomove)) return;
    engine::Transform& t = cam->transform();
    const float dt = e.time().deltaTime();
    const float width = static_cast<float>(e.screen().width());
    const float height = static_cast<float>(e.screen().height());
    // With two fingers each edge looks at the finger nearest it.
    auto nearest = [&](auto better) {
        engine::Vector2 q(p);
        if (in.touchCount() == 2) {
            const engine::Vector2 a = in.touch(0).position, b = in.touch(1).position;
            q = better(a, b) ? a : b;
        }
        return q;
    };
    engine::Vector2 leftmost = nearest([](auto a, auto b) { return a.x < b.x; });
    engine::Vector2 rightmost = nearest([](auto a, auto b) { return a.x > b.x; });
    engine::Vector2 topmost = nearest([](auto a, auto b) { return a.y > b.y; });
    engine::Vector2 lowest = nearest([](auto a, auto b) { return a.y < b.y; });
    float leftEdge = kEdgeLeft, rightEdge = width - kEdgeRightMargin;
    float topEdge = height - kEdgeTopMargin, bottomEdge = kEdgeBottom;
    if (in.primaryTouchIsMouse()) {
        // The glass itself, which a mouse holds under the pointer (or pinches
        // about its middle), not the pinch's made-up fingers.
        leftmost = rightmost = topmost = lowest = engine::Vector2(p);
        leftEdge = bottomEdge = kMouseEdgeBand;
        rightEdge = width - kMouseEdgeBand;
        topEdge = height - kMouseEdgeBand;
    }

    const engine::Vector3 before = t.position();
    if (leftmost.x < leftEdge) {
        t.setPosition(t.position() - t.right() * (kEdgeScrollSpeed * dt));
        pushBackFromWall(6, -t.right());
    }
    if (rightmost.x > rightEdge) {
        t.setPosition(before + t.right() * (kEdgeScrollSpeed * dt));
        pushBackFromWall(7, t.right());
    }
    const float lower = clc ? clc->cameraLimitLower : 6.0f;
    const float upper = clc ? clc->cameraLimitUpper : 10.5f;
    engine::Vector3 pos = t.position();
    if (topmost.y > topEdge) pos.y = std::min(pos.y + kEdgeRiseStep, upper);
    if (lowest.y < bottomEdge) pos.y = std::max(pos.y - kEdgeRiseStep, lower);
    t.setPosition(pos);
}

void Control::updateMagGlass() {
    engine::Engine& e = engine();
    const engine::Input& in = e.input();
    const float dt = e.time().deltaTime();

    if (!magGlassOn) {
        if (magGlassAlpha > 0.0f) {
            setGlassOpacity(magGlassAlpha);
            magGlassAlpha -= kGlassFadeSpeed * dt;
            if (magGlassAlpha <= 0.0f) {
                setShown(magGlass, false);
                if (magCamera) magCamera->sceneObject().setActive(false);
            }
        } else if (in.touchCount() == 2) {
            float nowDistance = 0, before = 0;
            pinchDistances(in, nowDistance, before);
            if (std::fabs(nowDistance - before) > kPinchThreshold) initMagGlass(false);
        }
        return;
    }

    // 1-2. Power.
    if (in.touchCount() == 2) {
        float nowDistance = 0, before = 0;
        pinchDistances(in, nowDistance, before);
        const float change = nowDistance - before;
        if (std::fabs(change) > kPinchThreshold) {
            magGlassZoom = std::clamp(magGlassZoom + change * kPinchPowerPerPixel, 0.0f, kMaxPower);
            touchDelay = now() + kGlassTouchDelay;
        }
    }
    const float s = magGlassZoom * 0.1f + 1.0f;
    if (magGlass) magGlass->transform().setLocalScale(engine::Vector3(-0.1f * s, 0.0001f, 0.1f * s));
    if (magCamera) magCamera->setFieldOfView(12.1f - magGlassZoom);

    // 3-6. Moves.
    engine::Vector3 p(magGlassPosX, magGlassPosY, 0.0f);
    bool moving = in.touchCount() != 1;
    if (in.touchCount() == 2) {
        const engine::Vector2 mid = (in.touch(0).position + in.touch(1).position) * 0.5f;
        p = engine::Vector3(mid, 0.0f);
        placeGlass(mid.x, mid.y);
        magGlassMoved = true;
        touchDelay = now() + kGlassTouchDelay;
    } else if (in.touchCount() == 1 && level::primaryHeld(e)) {
        const engine::Vector2 finger = in.touch(0).position;
        if (magGlassMoveDis == engine::Vector3(0.0f)) magGlassMoveDis = engine::Vector3(finger, 0.0f);
        if (magGlassHoldTime == 0.0f) magGlassHoldTime = now() + kHoldBeforeMove;
        magGlassStartTime = now();
        if (magGlassHoldTime < now()) {
            const engine::Vector2 offset =
                in.primaryTouchIsMouse() ? engine::Vector2(0.0f) : engine::Vector2(kGlassOffsetX, kGlassOffsetY);
            p = engine::Vector3(finger + offset, 0.0f);
            placeGlass(p.x, p.y);
            magGlassMoved = true;
            touchDelay = now() + kGlassTouchDelay;
            moving = true;
        }
    }
    if (in.touchCount() == 0) {
        magGlassMoveDis = engine::Vector3(0.0f);
        magGlassHoldTime = 0.0f;
    }

    // 7. Aim the magnifier and lay the glass under p.
    if (engine::Camera* cam = cameraLevel.get()) {
        engine::RaycastHit hit;
        const std::uint32_t notWalls = ~(engine::Layers::maskOf(6) | engine::Layers::maskOf(7));
        if (e.physics().raycast(cam->screenPointToRay(p), hit, kAimLength, notWalls) && magCamera) {
            engine::Transform& m = magCamera->transform();
            m.lookAt(hit.point);
            m.setPosition(cam->screenToWorldPoint(engine::Vector3(0.0f, 0.0f, cam->nearClipPlane())));
        }
        // On the near plane, a hair beyond it so the lens is never clipped.
        if (magGlass)
            magGlass->transform().setPosition(
                cam->screenToWorldPoint(engine::Vector3(p.x, p.y, cam->nearClipPlane() * kBeyondNearPlane)));
    }

    // 8. Edge scrolling.
    edgeScroll(p, moving);

    // 9. Fade in.
    if (magGlassAlpha < 1.0f) magGlassAlpha = std::min(1.0f, magGlassAlpha + kGlassFadeSpeed * dt);
    setGlassOpacity(magGlassAlpha);
}

// ---- Hints ----------------------------------------------------------------------------

void Control::askForHint() {
    hints = PlayerPrefs::GetInt(keys::hints);
    if (hintActive > 0) return;
    HUDControl* hud = hudcontrol.get();
    if (hints <= 0) {
        if (hud) {
            hud->initNoHintsLeft();
            setShown(hud->noHintsLeftPopup, true);
        }
    } else if (otfc() && mainCamera) {
        if (!tutorialOn) --hints;
        engine::Transform& cam = mainCamera->transform();
        hintCameraStartPos = cam.position();
        hintDog = otfc()->getRandomDogToFind();
        if (hintDog) {
            hintDogActual = hintDog->transform().position();
            hintDogPos = hintDogActual - cam.forward() * kHintDistance;
            hintActive = 1;
        }
        PlayerPrefs::SetInt(keys::hints, hints);
        PlayerPrefs::saveGameOnDevice();
        if (hud) hud->updateHintsButton();
        if (whistle) whistle->play();
    }
    if (magGlassOn) initMagGlass(false);
}

void Control::watchAdForHint() {
    hints += 1;
    PlayerPrefs::SetInt(keys::hints, hints);
    PlayerPrefs::saveGameOnDevice();
    setShown(fakeAd, false);
    touchDelay = now() + kGlassTouchDelay;
    if (hudcontrol) hudcontrol->updateHintsButton();
}

void Control::updateHintCamera() {
    engine::Engine& e = engine();
    engine::Camera* cam = mainCamera.get();
    if (!cam) {
        hintActive = 0;
        return;
    }
    engine::Transform& t = cam->transform();
    const float dt = e.time().deltaTime();
    switch (hintActive) {
        case 1:
            hintTimer = now() + kHintFirstBubble;
            hintActive = 2;
            // The list starts afresh; what it held keeps its see-through look.
            hitObjectsListPnt = 0;
            return;
        case 2: {
            engine::SceneObject* dog = hintDog.get();
            if (!dog) {
                hintActive = 3;
                restoreHitObjectList();
                endHiddenDogZoom();
                return;
            }
            hintDogActual = dog->transform().position();
            hintDogPos = hintDogActual - t.forward() * kHintDistance;
            const auto hits =
                e.physics().sphereCastAll(hintDogActual - t.forward() * 2.0f, kLineOfSightRadius, -t.forward(),
                                          kLineOfSightLength, engine::Layers::DefaultRaycastLayers);
            restoreHitObjectList();
            for (const engine::RaycastHit& h : hits)
                if (h.sceneObject) addToHitObjectList(*h.sceneObject);
            if (dt > 0.0f) t.setPosition(engine::Mathf::smoothDamp(t.position(), hintDogPos, hintDogt, hintSmoothTime(), dt));

            if (hintTimer < now()) {
                hintTimer = now() + kBubbleCycle;
                setShown(hintDogBark, false);
            }
            if (hintTimer - now() < kBubbleShown) {
                if (!showing(hintDogBark) && bark) bark->play();
                setShown(hintDogBark, true);
            }

            // The release of a drag is no tap, during a hint as anywhere.
            if (otfc() && !scrolling) otfc()->updateObjectsToFind(true);

            if (hintDogBark && canvas) {
                const engine::Vector3 sp = cam->worldToScreenPoint(hintDogActual);
                auto* bubble = hintDogBark->getComponent<engine::RectTransform>();
                auto* area = canvas->sceneObject().getComponent<engine::RectTransform>();
                if (bubble && area) {
                    const engine::Vector2 size(area->rect().width, area->rect().height);
                    bubble->setAnchoredPosition(
                        engine::Vector2(sp.x * size.x / static_cast<float>(e.screen().width()),
                                        sp.y * size.y / static_cast<float>(e.screen().height()) + kBubbleAboveDog));
                }
            }

            if (!dog->activeInHierarchy()) {
                hintActive = 3;
                restoreHitObjectList();
                endHiddenDogZoom();
            }
            return;
        }
        case 3:
            setShown(hintDogBark, false);
            if (dt > 0.0f)
                t.setPosition(engine::Mathf::smoothDamp(t.position(), hintCameraStartPos, hintDogt, hintSmoothTime(), dt));
            if (glm::distance(t.position(), hintCameraStartPos) < kHintHome) {
                hintActive = 0;
                // A finger still down starts a fresh drag from where the hint
                // left the camera, not from where it pressed during the hint.
                mouseDown = false;
            }
            return;
        default:
            hintActive = 0;
    }
}

}  // namespace Quillon
