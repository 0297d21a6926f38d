#pragma once
// The end scene, "AllDogsFound": the park in town on a sunny day, every
// one of the game's dogs gathered on the lawn and celebrating, confetti
// falling, two officers either side, a thank-you panel (one for every dog
// found, one for every dog and every sticker) and the officer's closing
// line typed out in a speech card, all run by EndSceneControl.

#include "engine/core/Engine.h"

namespace Quillon::content {

// The names the scene and its tests share.
namespace endSceneNames {
inline constexpr const char* kControl = "End Scene Control";
inline constexpr const char* kCanvas = "End Scene Canvas";
inline constexpr const char* kEverythingFound = "Everything Found";
inline constexpr const char* kAllDogsFoundOnly = "All Dogs Found Only";
inline constexpr const char* kSpeechCard = "Officer Speech";
inline constexpr const char* kTapHint = "Tap To Go On";
inline constexpr const char* kFade = "End Scene Fade";
inline constexpr const char* kVoice = "Officer Voice";
inline constexpr const char* kOfficerLeft = "Officer Left";
inline constexpr const char* kOfficerRight = "Officer Right";
inline constexpr const char* kConfetti = "Confetti";
// The gathered dogs are this name followed by a number from 1.
inline constexpr const char* kDogPrefix = "Gathered Dog ";
inline constexpr int kDogCount = 12;
}  // namespace endSceneNames

// The officer's closing lines: 0 when every dog is found, 1 when every
// sticker is too.
const char* endSceneLine(int talkType);

void buildEndScene(engine::Engine& e);

}  // namespace Quillon::content
