#include "story/FingerPoint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace Quillon {

namespace {
constexpr float kPointSway = 40.0f;
constexpr float kPointSpeed = 400.0f;  // degrees a second: a cycle in 0.9 s
constexpr float kTapDip = 10.0f;       // the finger tips down to this many degrees
constexpr float kTapSpeed = 300.0f;    // degrees a second: a tap every 1.2 s
constexpr float kRingGrowth = 2.0f;    // the ring's scale and fade, a second
}  // namespace

void FingerPoint::start() {
    if (auto* r = sceneObject().getComponent<engine::RectTransform>()) startPos = r->anchoredPosition();
}

void FingerPoint::update() {
    if (auto* r = sceneObject().getComponent<engine::RectTransform>()) {
        engine::Vector2 p = r->anchoredPosition();
        p.x = startPos.x + std::sin(pulse * piOver180) * kPointSway;
        r->setAnchoredPosition(p);
    }
    pulse += engine().time().deltaTime() * kPointSpeed;
}

void FingerTap::spreadRing(engine::Image& ring, float dt) {
    ring.transform().setLocalScale(engine::Vector3(tapScale, tapScale, 1.0f));
    tapScale += kRingGrowth * dt;
    ring.setColor(engine::Color(1.0f, 1.0f, 1.0f, tapPointAlpha));
    tapPointAlpha -= kRingGrowth * dt;
}

void FingerTap::update() {
    const float dt = engine().time().deltaTime();
    const float s = std::sin(rot * piOver180) * kTapDip;
    engine::Image* ring = tapPoint.get();
    float turn = 0.0f;
    if (s > 0.0f) {
        // The finger is down: the ring appears under it, then spreads.
        if (ring && !ring->sceneObject().activeSelf()) {
            ring->sceneObject().setActive(true);
            tapScale = 1.0f;
            tapPointAlpha = 1.0f;
            ring->transform().setLocalScale(engine::Vector3(1.0f));
            ring->setColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        } else if (ring) {
            spreadRing(*ring, dt);
        }
    } else {
        // The finger lifts; the ring spreads on and is gone once clear.
        if (ring && ring->sceneObject().activeSelf()) {
            spreadRing(*ring, dt);
            if (tapPointAlpha < 0.0f) {
                ring->sceneObject().setActive(false);
                tapPointAlpha = 1.0f;
            }
        }
        turn = s;
    }
    sceneObject().transform().setLocalEulerAngles(engine::Vector3(0.0f, 0.0f, turn));
    rot += dt * kTapSpeed;
}

}  // namespace Quillon
