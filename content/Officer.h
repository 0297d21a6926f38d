#pragma once
// The officer who teaches the first three levels and speaks at the end of
// the game: a friendly police officer of the game's own making, built from
// the same soft-shaded primitives as the dogs and the people (peaked cap
// with a gold badge, a navy tunic with silver buttons, belt and star, a
// whistle on its cord, a big moustache), with an animator whose speed the
// talk sets (1 while the voice sounds, 0.2 in its pauses), and the
// officer's voice, a looping babble of syllables that plays while words
// appear.
//
// The figure is built for an interface overlay: it stands on its origin,
// facing the camera (-z), about 1.8 units tall. Its root carries the
// Animator and no rotation, so a talk may move it about freely.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace Quillon::content {

// The states of officerController(). Each pose follows the animator's own
// state time, so the talk's speed slows every one of them alike.
namespace officerStates {
// Standing easy: breathing, a slow sway, a look about.
inline constexpr const char* kIdle = "Idle";
// Talking (the default): nodding along, the mouth moving, one hand
// explaining.
inline constexpr const char* kTalk = "Talk";
// Rising into view: a cheerful wave hello.
inline constexpr const char* kRise = "Rise";
}  // namespace officerStates

engine::SceneObject& buildOfficer(engine::Engine& e, const std::string& name, engine::Transform* parent = nullptr);

// The officer's animation controller (idle, talk and rise states; talk is
// the default).
engine::AnimatorControllerPtr officerController();

// The officer's voice: a babble of syllables, meant to loop.
engine::AudioClipPtr officerVoice();

}  // namespace Quillon::content
