#pragma once
// What the officer's lessons need to know of the level they teach in, and
// what they drive there. The level controller, in the level code above this
// folder, implements it; the lessons find it on the scene object named
// "Control" when they start.

#include <cstdint>

#include "engine/core/SceneObject.h"

namespace Quillon {

// The HUD's parts that a lesson shows, hides and watches.
struct LessonHud {
    engine::Ref<engine::SceneObject> magBackButton;  // the glass button (carries a PulseButton)
    engine::Ref<engine::SceneObject> magTutorial;    // the call-out beside it
    engine::Ref<engine::SceneObject> hudHints;       // the hint button
    engine::Ref<engine::SceneObject> hintsTutorial;  // the call-out beside it
    engine::Ref<engine::SceneObject> pauseButton;
    engine::Ref<engine::SceneObject> stickerFound;      // the sticker-found popup
    engine::Ref<engine::SceneObject> clearedAnimation;  // the level-cleared banner
};

class LessonLevel {
public:
    virtual ~LessonLevel() = default;
    // The level's title sequence is on screen.
    virtual bool lessonTitleOn() const = 0;
    virtual std::int32_t lessonLevelNumber() const = 0;
    // The player is panning the camera right now.
    virtual bool isScrolling() = 0;
    // The magnifying glass is on; it has been moved since it came on.
    virtual bool lessonGlassOn() const = 0;
    virtual bool lessonGlassMoved() const = 0;
    // A hint is under way (starting, showing its dog or flying back).
    virtual bool lessonHintRunning() const = 0;
    // Dogs found so far in this visit.
    virtual std::int32_t lessonDogsFound() const = 0;
    // The lesson that gave hints away is over: hints cost again.
    virtual void endFreeHints() = 0;
    virtual LessonHud lessonHud() const = 0;
    // A lesson reached `phase` (the analytics design event).
    virtual void lessonReached(std::int32_t phase) = 0;
};

}  // namespace Quillon
