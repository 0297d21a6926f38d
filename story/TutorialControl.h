#pragma once
// TutorialControl: the officer who talks the player through the first three
// levels, on the level's object named "Tutorial Control".
//
// Each level's lesson is a run of numbered phases of one state machine: the
// first level (phases 0 to 5) teaches panning and tapping a dog, the second
// (6 to 15) the magnifying glass and then hints, the third (16 to 20)
// stickers. The officer rises from the bottom of the screen beside a text
// panel, types out a line and waits until the player has done what it
// explained. The level code asks getTutorialPhase() to hold back what the
// step does not want yet. A finished lesson is saved and never runs again;
// leaving the level before its last fade has ended means it runs again.
//
// The level supplies the lines (the panels' texts), the officer and the
// voice; the lesson finds the level it teaches in through LessonLevel.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/ui/Ui.h"
#include "story/LessonLevel.h"
#include "story/OfficerTalk.h"

namespace Quillon {

class TutorialControl : public engine::Behaviour {
public:
    // The first phase of each lesson, as the level scenes set it.
    static constexpr std::int32_t kFirstLessonPhase = 0;
    static constexpr std::int32_t kSecondLessonPhase = 6;
    static constexpr std::int32_t kThirdLessonPhase = 16;
    // Height / width above which the screen counts as near-square.
    static constexpr float kNearSquareRatio = 0.65f;
    // Where the officer stands on a near-square screen.
    static constexpr float kNearSquareOfficerX = -0.57f;

    // ---- Set in the scene ----
    // The level controller (the component on "Control" that is a
    // LessonLevel); looked up when the lesson starts unless set.
    engine::Ref<engine::Component> control;
    engine::Ref<engine::SceneObject> tutorialFinger;
    engine::Ref<engine::AudioSource> audioTalk;
    std::vector<engine::Ref<engine::SceneObject>> tutorialTextPanels;
    std::vector<engine::Ref<engine::SceneObject>> officers;
    std::vector<engine::Ref<engine::Text>> tutorialTexts;
    std::vector<engine::Ref<engine::SceneObject>> tutorialOfficers;
    engine::Ref<engine::CanvasGroup> tutorialFade;
    std::int32_t tutorialPhase = kFirstLessonPhase;

    // ---- Read by the level ----
    bool tutorial1Ready = false;  // the first line of the first lesson is shown whole
    bool tutorial2Ready = false;  // its second line is shown whole
    bool tutorial3Ready = false;  // a hint was started in the hint step
    bool tutorialActive = true;

    // The full lines, filled from the panels' texts when the lesson starts.
    std::vector<std::string> tutorialTextsCopy;

    // The lesson's phase; -1 when no lesson is active.
    std::int32_t getTutorialPhase() const { return tutorialActive ? tutorialPhase : -1; }

    void start() override;
    void update() override;

    // Where the officer stands and the typing state, for the level's tests.
    const engine::Vector3& officerPosition() const { return officerPos; }
    const story::OfficerTalk& talk() const { return talk_; }

private:
    static constexpr float piOver180 = 0.017453292f;
    float fingerMove = 0.0f;
    engine::Vector3 officerPos{0.0f};
    engine::Vector3 officerPosEnd{0.0f};
    float officerPost = 0.0f;
    std::int32_t level = 0;
    bool tutadvance = false;
    // The second lesson's opening talk has begun (its event goes out once,
    // also when a paused frame finds the overlay still clear).
    bool glassTalkBegun_ = false;
    bool levelNumberLogged_ = false;
    story::OfficerTalk talk_;

    LessonLevel* lessonLevel() const;
    float now() const;
    float opacity() const;
    void setOpacity(float alpha);
    bool pointerHeld() const;
    const std::string& line(int t) const;
    bool lineComplete(int t) const;
    // One typing step of line t, once its wait has passed and until it is whole.
    void talkLine(int t);

    void showPanel(int p);
    void beginTalk(int p);
    void rise();
    void fade();
    void sink();
    // Moves to the next phase and reports it.
    void step();
    void moveTo(std::int32_t phase, bool report);
    void finishLesson();

    void runPhase();
    void placeOfficers();
    void hideOverlay();
};

}  // namespace Quillon
