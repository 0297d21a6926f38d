#include "frontend/TitleDogControl.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/FrontEndControl.h"
#include "game/SceneNames.h"
#include "motion/MotionSupport.h"

namespace Quillon {

namespace {

constexpr const char* kComponent = "TitleDogControl";

// The dogs' animator parameters.
constexpr const char* kActionType = "ActionType_int";
constexpr const char* kAttackReady = "AttackReady_b";
constexpr const char* kAttackType = "AttackType_int";
constexpr const char* kMovement = "Movement_f";
// The running pace the dogs' animation plays, and how fast it plays.
constexpr float kRunMovement = 2.0f;
constexpr float kOtherDog1Speed = 1.5f;
// The dogs that join in run a touch faster each, so the pack does not move
// in step.
constexpr float kJoiningSpeed = 1.6f;
constexpr float kJoiningSpeedStep = 0.01f;
// Where the glass trails the dog on the way back, and its size then.
constexpr float kGlassTrail = 0.8f;
constexpr float kGlassScaleBack = 0.5f;
constexpr float kDogYBack = -0.1f;
// The title counts as faded in from this opacity on.
constexpr float kTitleShown = 1.01f;

void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

}  // namespace

void TitleDogControl::start() {
    // 1. Only the front end has a front-end controller; a scene that did not
    // hand it over has it looked up by name.
    if (!fec)
        if (engine::SceneObject* o = engine().find(names::kFrontEndControlName))
            fec = o->getComponent<FrontEndControl>();
    if (!fec && !inGame)
        engine().log().warning(std::string(kComponent) + " on '" + name() + "': no \"" +
                               names::kFrontEndControlName + "\" in the front end; the background is left as it is");
    // 2.
    const engine::Vector3 own = transform().localPosition();
    dogPos = {kStartX, own.y, own.z};
    transform().setLocalPosition(dogPos);
    // 3.
    delay = motion::now(*this) + kStartWait;
    if (engine::SceneObject* glass = magGlass.get())
        magPos = glass->transform().localPosition();
    else
        motion::warnOnce(*this, warnedMagGlass_, kComponent, "no magnifying glass to run behind the dog");
    // 4.
    setFarClip(kTitleFarClip);
    // 5.
    if (engine::CanvasGroup* ui = frontEndUI.get()) ui->setAlpha(0.0f);
}

void TitleDogControl::update() {
    const float frameTime = motion::frameTime(*this);
    driveOtherDog1();
    switch (titlePhase) {
        case kWaiting:
            setShown(frontEndMask, true);
            if (motion::hasPassed(*this, delay)) titlePhase = kRunningOut;
            break;
        case kRunningOut: runOut(frameTime); break;
        case kRunningBack: runBack(frameTime); break;
        case kTitleFadingIn: fadeInTitle(frameTime); break;
        case kTitleHeld: fadeOut(frameTime); break;
        default: break;
    }
}

void TitleDogControl::driveOtherDog1() {
    engine::SceneObject* dog = otherDog1.get();
    engine::Animator* a = dog ? dog->getComponent<engine::Animator>() : nullptr;
    if (!a) {
        motion::warnOnce(*this, warnedOtherDog1_, kComponent, "no running dog with an animator (otherDog1)");
        return;
    }
    a->setInteger(kActionType, actionType);
    a->setBool(kAttackReady, false);
    a->setInteger(kAttackType, 0);
    a->setFloat(kMovement, kRunMovement);
    a->setSpeed(kOtherDog1Speed);
}

void TitleDogControl::placeGlass() {
    if (engine::SceneObject* glass = magGlass.get()) glass->transform().setLocalPosition(magPos);
}

void TitleDogControl::runOut(float frameTime) {
    dogPos.x += frameTime * kDogSpeedOut;
    magPos.x += frameTime * kGlassSpeedOut;
    placeGlass();
    if (dogPos.x <= kTurnX) return;
    titlePhase = kRunningBack;
    dogPos.y = kDogYBack;
    if (engine::SceneObject* glass = magGlass.get())
        glass->transform().setLocalScale(engine::Vector3(kGlassScaleBack));
    magPos.x = dogPos.x - kGlassTrail;
    for (std::size_t i = 0; i < otherDogs.size(); ++i) {
        engine::SceneObject* dog = otherDogs[i].get();
        if (!dog) continue;
        dog->setActive(true);
        if (engine::Animator* a = dog->getComponent<engine::Animator>()) {
            a->setFloat(kMovement, kRunMovement);
            a->setSpeed(kJoiningSpeed + static_cast<float>(i) * kJoiningSpeedStep);
        }
    }
}

void TitleDogControl::runBack(float frameTime) {
    dogPos.x -= frameTime * kSpeedBack;
    magPos.x -= frameTime * kSpeedBack;
    placeGlass();
    if (dogPos.x < kEndX) titlePhase = kTitleFadingIn;
}

void TitleDogControl::fadeInTitle(float frameTime) {
    // Without a title to fade the sequence still goes on to the interface.
    engine::Material* title = materialOf(titleGraphic, warnedTitle_, "title graphic");
    if (title) {
        title->color.a += frameTime;
        if (title->color.a < kTitleShown) return;
        title->color.a = 1.0f;
    }
    titlePhase = kTitleHeld;
    delay = motion::now(*this) + kTitleHold;
    if (FrontEndControl* f = fec.get()) f->setBackground();
}

void TitleDogControl::fadeOut(float frameTime) {
    if (!motion::hasPassed(*this, delay)) return;
    setShown(frontEndMask, false);
    setFarClip(kGameFarClip);
    // The front end fades the title away; a level keeps the title and fades
    // the background instead.
    engine::Material* title = materialOf(titleGraphic, warnedTitle_, "title graphic");
    engine::Material* background = materialOf(backgroundGraphic, warnedBackground_, "background graphic");
    engine::Material* fading = inGame ? background : title;
    if (fading) {
        if (fading->color.a >= 0.0f) fading->color.a -= frameTime;
        if (fading->color.a >= 0.0f) return;
    }
    titlePhase = kDone;
    setShown(backgroundGraphic, false);
    if (frontEndIntroFadeUp) {
        setShown(frontEndIntroFadeUp, true);
        setShown(titleCamera, false);
    }
    if (engine::CanvasGroup* ui = frontEndUI.get()) ui->setAlpha(1.0f);
}

void TitleDogControl::skip() {
    if (titlePhase == kDone) return;
    titlePhase = kDone;
    setShown(frontEndMask, false);
    setFarClip(kGameFarClip);
    setShown(backgroundGraphic, false);
    setShown(titleCamera, false);
    if (engine::CanvasGroup* ui = frontEndUI.get()) ui->setAlpha(1.0f);
}

engine::Material* TitleDogControl::materialOf(const engine::Ref<engine::SceneObject>& graphic, bool& warned,
                                              const char* what) {
    engine::SceneObject* o = graphic.get();
    engine::MeshRenderer* r = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
    // The graphic fades on a copy of its material: others that share it keep
    // their colour.
    engine::MaterialPtr m = r ? r->ownMaterial() : nullptr;
    if (!m) {
        motion::warnOnce(*this, warned, kComponent, std::string("no ") + what + " with a material to fade");
        return nullptr;
    }
    return m.get();
}

void TitleDogControl::setFarClip(float distance) {
    if (engine::Camera* c = engine::Camera::main(engine())) c->setFarClipPlane(distance);
}

}  // namespace Quillon
