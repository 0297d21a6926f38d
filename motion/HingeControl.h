#pragma once
// A door, hatch or lid on a hinge that swings open to show the dog hidden
// behind it. The level's objects to find open it when the player taps that
// dog before the door was ever opened, read `open`, and set
// `associatedDogFound` once the dog is found. The door does nothing per frame.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace Quillon {

class HingeControl : public engine::Behaviour {
public:
    HingeControl() { wantsUpdate_ = false; }

    // Played as the door opens and as it closes; either may be left unset.
    engine::Ref<engine::AudioSource> openDoorSound;
    engine::Ref<engine::AudioSource> closeDoorSound;
    // The door's animator: the one on this object, taken when it starts.
    engine::Ref<engine::Animator> doorToOpen;
    // The animator states that swing the door open and shut.
    std::string doorToOpenAnimationName;
    std::string doorToCloseAnimationName;
    // Opened at least once (stays true after the door closes again).
    bool open = false;
    // The dog behind this door has been found.
    bool associatedDogFound = false;
    // Open right now.
    bool doorIsOpen = false;

    void start() override;

    // Swings the door open (again, when it already is), with its sound.
    void openDoor();
    // Swings it shut, with its sound.
    void closeDoor();
    // Opens a closed door, closes an open one.
    void openCloseDoor();

private:
    // The animator to play on, looked up on this object when the door is
    // worked before it started; null (after one log line) when there is none.
    engine::Animator* animator();
    bool warnedNoAnimator_ = false;
};

}  // namespace Quillon
