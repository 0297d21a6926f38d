#pragma once
// The officer's lessons in the first three levels, as the level scene holds
// them: the "Tutorial Control" object with its TutorialControl, and the
// lesson's overlay on its own canvas above the HUD: the officer (drawn by a
// small camera of its own into a window beside the text panel), the three
// text panels with the lesson's lines, the voice, the swaying finger of the
// first lesson, and pointing fingers on the HUD's call-outs for the glass
// and the hint buttons.
//
// The level scene builder calls it once the interface exists, for the
// levels that carry a lesson.

#include <array>
#include <string>

#include "engine/core/Engine.h"

namespace Quillon {
class Control;
class TutorialControl;
}  // namespace Quillon

namespace Quillon::content {

namespace tutorialUiNames {
inline constexpr const char* kCanvas = "Tutorial Canvas";
inline constexpr const char* kOverlay = "Tutorial Overlay";
inline constexpr const char* kOfficer = "Tutorial Officer";
inline constexpr const char* kOfficerWindow = "Tutorial Officer Window";
inline constexpr const char* kFinger = "Tutorial Finger";
inline constexpr const char* kPanel = "Tutorial Text Panel ";  // + 1, 2, 3
inline constexpr const char* kGlassFinger = "HUD Glass Tutorial Finger";
inline constexpr const char* kHintsFinger = "HUD Hints Tutorial Finger";
}  // namespace tutorialUiNames

// The layer only the officer's camera looks at.
inline constexpr int kOfficerLayer = 13;

// The lines of each level's lesson (levels 0 to 2), panel by panel.
const std::array<std::string, 3>& lessonLines(int level);

// Builds the lesson of level `level` (0 to 2) and hands it to `control`.
TutorialControl& buildTutorial(engine::Engine& e, int level, Control& control);

}  // namespace Quillon::content
