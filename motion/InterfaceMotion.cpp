#include "motion/InterfaceMotion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "game/Comfort.h"
#include "motion/MotionSupport.h"

namespace Quillon {

namespace {
void setUniformScale(engine::Transform& t, float s) { t.setLocalScale(engine::Vector3(s)); }

// A pop: the scale `amount` above 1 at the top of a half sine that has come
// `degrees` of its way (0 and 180: at rest).
float popScale(float degrees, float amount) { return 1.0f + std::sin(degrees * 0.017453292f) * amount; }
}  // namespace

// ---- PulseButton ---------------------------------------------------------

void PulseButton::update() {
    // Reduced motion: the button stands still; its colour and words still
    // ask for the press.
    if (!pulsing || comfort::reducedMotion()) {
        pulse = 0.0f;
        // Back at 1 it leaves the scale alone, so that the button's own
        // bounce can use it.
        if (!atRest_) setUniformScale(transform(), 1.0f);
        atRest_ = true;
    } else {
        atRest_ = false;
        // Only the upper half of the sine swells it; the lower half is the rest.
        setUniformScale(transform(), 1.0f + std::max(0.0f, std::sin(pulse * piOver180) * 0.25f));
    }
    pulse += motion::frameTime(*this) * 200.0f;
}

// ---- PulseOn -------------------------------------------------------------

void PulseOn::update() {
    if (comfort::reducedMotion()) pulse = 180.0f;
    setUniformScale(transform(), popScale(pulse, 0.5f));
    if (pulse < 180.0f)
        pulse += motion::frameTime(*this) * 400.0f;
    else
        pulse = 180.0f;
}

// ---- ReleaseBounce -------------------------------------------------------

engine::Selectable* ReleaseBounce::selectable() { return sceneObject().getComponent<engine::Selectable>(); }

void ReleaseBounce::bounce() {
    // A press that hid its own button leaves no bounce for its next showing.
    if (comfort::reducedMotion() || !isActiveAndEnabled()) return;
    pulse = 0.0f;
}

void ReleaseBounce::onDisable() {
    // A button hidden mid-bounce comes back at rest.
    wasHeld_ = false;
    pulse = 180.0f;
    if (moved_) setUniformScale(transform(), 1.0f);
    moved_ = false;
}

void ReleaseBounce::update() {
    engine::Selectable* s = selectable();
    const bool live = s && s->isInteractable();
    const bool held = live && s->state() == engine::Selectable::State::Pressed;
    if (wasHeld_ && !held && live) bounce();
    wasHeld_ = held;
    float scale = 1.0f;
    if (!live || comfort::reducedMotion()) {
        pulse = 180.0f;
    } else if (!held && bouncing()) {
        scale = popScale(pulse, peakScale - 1.0f);
        pulse = std::min(180.0f, pulse + motion::frameTime(*this) * 180.0f / std::max(seconds, 0.01f));
    }
    // At rest it leaves the scale alone (a pulse may be using it) once it is
    // back at 1.
    if (scale == 1.0f && !moved_) return;
    setUniformScale(transform(), scale);
    moved_ = scale != 1.0f;
}

// ---- UISlideOn -----------------------------------------------------------

void UISlideOn::start() {
    if (!r) r = sceneObject().getComponent<engine::RectTransform>();
    engine::Vector3 p = transform().localPosition();
    p.x = startOff ? offX : onX;
    p.y = startOff ? offY : onY;
    transform().setLocalPosition(p);
    startDelay = motion::now(*this) + startDelay;
}

void UISlideOn::update() {
    if (!motion::hasPassed(*this, startDelay)) return;
    const float dt = motion::frameTime(*this);
    engine::Vector3 p = transform().localPosition();
    const float smooth = comfort::motionSeconds(slideSpeed);
    p.x = engine::Mathf::smoothDamp(p.x, on ? onX : offX, onXt, smooth, dt);
    p.y = engine::Mathf::smoothDamp(p.y, on ? onY : offY, onYt, smooth, dt);
    transform().setLocalPosition(p);
}

void UISlideOn::slideOn(bool ton) {
    if (ton) sceneObject().setActive(true);
    on = ton;
}

void UISlideOn::turnOff() {
    on = false;
    if (!r) r = sceneObject().getComponent<engine::RectTransform>();
    if (r) {
        r->setAnchoredPosition({offX, offY});
        return;
    }
    // Without a layout rectangle the anchored position is still the local
    // position of the object.
    motion::warnOnce(*this, warnedNoRect_, "UISlideOn", "no layout rectangle; moving the object itself");
    engine::Vector3 p = transform().localPosition();
    p.x = offX;
    p.y = offY;
    transform().setLocalPosition(p);
}

// ---- ScreenTransitions ---------------------------------------------------

engine::CanvasGroup* ScreenTransitions::ownGroup() {
    engine::CanvasGroup* g = sceneObject().getComponent<engine::CanvasGroup>();
    if (!g)
        motion::warnOnce(*this, warnedNoGroup_, "ScreenTransitions", "no canvas group on the screen; it cannot fade");
    return g;
}

void ScreenTransitions::initScreenOn() {
    onOff = true;
    sceneObject().setActive(true);
    if (engine::CanvasGroup* g = ownGroup()) g->setAlpha(1.0f);
}

void ScreenTransitions::initScreenInstantOn() {
    initScreenOn();
    alpha = 1.0f;
}

void ScreenTransitions::initScreenOff() { onOff = false; }

void ScreenTransitions::update() {
    if (onOff) {
        alpha = 1.0f;
        if (homeButton) {
            homeButton->sceneObject().setActive(true);
            homeButton->setAlpha(1.0f);
        }
        if (levelSelectCamera) levelSelectCamera->setActive(true);
    } else {
        alpha = 0.0f;
        sceneObject().setActive(false);
        if (homeButton) {
            homeButton->sceneObject().setActive(false);
            homeButton->setAlpha(0.0f);
        }
        if (levelSelectCamera) levelSelectCamera->setActive(false);
    }
    if (engine::CanvasGroup* g = ownGroup()) g->setAlpha(alpha);
    if (zarboImage) {
        zarboImage->setAlpha(1.0f - alpha);
        if (mainMenu)
            mainMenu->setAlpha(1.0f - alpha);
        else
            motion::warnOnce(*this, warnedNoMainMenu_, "ScreenTransitions",
                             "a title image but no main menu to fade with it");
    }
}

// ---- PlayAnimationOut ----------------------------------------------------

void PlayAnimationOut::playOut() {
    if (engine::Animator* a = sceneObject().getComponent<engine::Animator>())
        a->play(outAnimationName);
    else
        motion::warnOnce(*this, warnedNoAnimator_, "PlayAnimationOut",
                         "no animator for the exit animation; hiding without it");
    timed = motion::now(*this) + 0.5f;
}

void PlayAnimationOut::update() {
    if (timed > 0.0f && motion::hasPassed(*this, timed)) {
        sceneObject().setActive(false);
        timed = 0.0f;
    }
}

// ---- FrontEndIntroFade ---------------------------------------------------

void FrontEndIntroFade::start() {
    im = sceneObject().getComponent<engine::Image>();
    alpha = 1.0f;
}

void FrontEndIntroFade::update() {
    if (im)
        im->setAlpha(alpha);
    else
        motion::warnOnce(*this, warnedNoImage_, "FrontEndIntroFade", "no image to fade");
    alpha -= motion::frameTime(*this);
    if (alpha < 0.0f) sceneObject().setActive(false);
}

// ---- FPSCalc -------------------------------------------------------------

void FPSCalc::update() {
    if (motion::hasPassed(*this, fpstime)) {
        fpstime = motion::now(*this) + 1.0f;
        sfps = fps;
        fps = 0;
    } else {
        ++fps;
    }
    if (fpsText)
        fpsText->setText(std::to_string(sfps));
    else
        motion::warnOnce(*this, warnedNoText_, "FPSCalc", "no text to show the frame rate in");
}

}  // namespace Quillon
