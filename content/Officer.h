#pragma once
// The officer who teaches the first three levels and speaks at the end of
// the game: a figure in the style of the game's people, with an animator
// (idle, talk, rise) whose speed the talk sets, and the officer's voice, a
// looping babble that plays while words appear.
//
// The figure is built for an interface overlay: it stands on its origin,
// facing the camera (-z), about 1.8 units tall.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace Quillon::content {

engine::SceneObject& buildOfficer(engine::Engine& e, const std::string& name, engine::Transform* parent = nullptr);

// The officer's animation controller (idle, talk and rise states).
engine::AnimatorControllerPtr officerController();

// The officer's voice: a babble of syllables, meant to loop.
engine::AudioClipPtr officerVoice();

}  // namespace Quillon::content
