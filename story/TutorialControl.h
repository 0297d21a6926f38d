#pragma once
// TutorialControl: the officer who talks the player through the first three
// levels, on the level's object named "Tutorial Control".
//
// This first version holds what the level code reads of it: the lesson's
// phase (-1 while no lesson runs) and the readiness flags of the first three
// lessons. The officer's lessons themselves (the talk, the pointing hand,
// the phases moving on) are still to come; until then nothing moves the
// phase, so a level that carries one behaves as if no lesson ran.

#include <cstdint>

#include "engine/core/Component.h"

namespace Quillon {

class TutorialControl : public engine::Behaviour {
public:
    TutorialControl() { wantsUpdate_ = false; }

    // The lesson's step; -1 when no lesson is active.
    std::int32_t tutorialPhase = -1;
    // The first, second and third lessons are ready for the player to act.
    bool tutorial1Ready = false;
    bool tutorial2Ready = false;
    bool tutorial3Ready = false;
    // A lesson is talking to the player.
    bool tutorialActive = false;

    std::int32_t getTutorialPhase() const { return tutorialPhase; }
};

}  // namespace Quillon
