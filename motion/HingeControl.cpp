/*
 * Plays one of two named animator states and keeps the door's state in flags, with doorIsOpen
 * alone deciding which way openCloseDoor goes.
 */
#include "motion/HingeControl.h"

#include "engine/core/SceneObject.h"
#include "motion/MotionSupport.h"

namespace Quillon {

void HingeControl::start() { doorToOpen = sceneObject().getComponent<engine::Animator>(); }

engine::Animator* HingeControl::animator() {
    // A lookup that found nothing is repeated on the next call.
    if (!doorToOpen) doorToOpen = sceneObject().getComponent<engine::Animator>();
    if (!doorToOpen)
        motion::warnOnce(*this, warnedNoAnimator_, "HingeControl", "no animator on the door; it cannot swing");
    return doorToOpen.get();
}

void HingeControl::openDoor() {
    // Without an animator the flags and sound still go ahead, so the door counts as open.
    if (engine::Animator* a = animator()) a->play(doorToOpenAnimationName);
    open = true;
    doorIsOpen = true;
    if (openDoorSound) openDoorSound->play();
}

void HingeControl::closeDoor() {
    if (engine::Animator* a = animator()) a->play(doorToCloseAnimationName);
    doorIsOpen = false;
    if (closeDoorSound) closeDoorSound->play();
}

void HingeControl::openCloseDoor() {
    if (doorIsOpen)
        closeDoor();
    else
        openDoor();
}

}  // namespace Quillon
