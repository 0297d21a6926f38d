/*
 * Drives the lesson as one switch over tutorialPhase, entered at most once per update(). start()
 * keeps the panels' texts as the lines to type, turns the lesson off when its saved flag is set,
 * and otherwise leaves the overlay clear with the officer below his place. The phases then steer
 * by shared state: the overlay's opacity says whether a fade has ended, talk_.tutorialDelay is the
 * clock time typing waits for, and talk_.tutorialWord says how far the line has come. beginTalk()
 * has to run before another line is typed, since the lines share that one counter. finishLesson()
 * saves the flag the next start() reads.
 */
#include "story/TutorialControl.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "game/LogText.h"
#include "game/SceneNames.h"
#include "motion/InterfaceMotion.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

// The officer starts this far below the resting place and sinks back there.
constexpr float kOfficerDrop = 2.0f;
constexpr float kOfficerSmoothTime = 0.25f;
constexpr float kFirstTalkWait = 1.0f;
constexpr float kLastLineLinger = 3.0f;
// The first lesson's finger sways this many pixels either way, at this many
// degrees of its swing a second.
constexpr float kFingerSway = 150.0f;
// A full swing of 360 degrees takes 3.6 seconds: the finger is at +150 after 0.9 seconds and at
// -150 after 2.7.
constexpr float kFingerSwing = 100.0f;

// An empty reference is passed over, so the phases need not ask which hud objects a level has.
void show(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

bool showing(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

void setPulsing(const engine::Ref<engine::SceneObject>& button, bool pulsing) {
    if (engine::SceneObject* b = button.get())
        if (auto* pulse = b->getComponent<PulseButton>()) pulse->pulsing = pulsing;
}

}  // namespace

// Null both when control is unset and when it holds a component that is no LessonLevel, so callers
// test the result; runPhase() leans on update() for that.
LessonLevel* TutorialControl::lessonLevel() const { return dynamic_cast<LessonLevel*>(control.get()); }

float TutorialControl::now() const { return engine().time().time(); }

// Without a fade group this reads 0, which the fading phases take as finished and the typing
// phases as not yet ready.
float TutorialControl::opacity() const { return tutorialFade ? tutorialFade->alpha() : 0.0f; }

void TutorialControl::setOpacity(float alpha) {
    if (engine::CanvasGroup* g = tutorialFade.get()) g->setAlpha(alpha);
}

bool TutorialControl::pointerHeld() const { return engine().input().getMouseButton(0); }

// Hands out a reference, so the fallback has to be a static that outlives the call. An index
// outside the list, negative ones included, gives the empty line.
const std::string& TutorialControl::line(int t) const {
    static const std::string none;
    return t >= 0 && static_cast<std::size_t>(t) < tutorialTextsCopy.size() ? tutorialTextsCopy[static_cast<std::size_t>(t)]
                                                                             : none;
}

// tutorialWord is held against the line's length in bytes, not its number of words: a line of 40
// bytes is whole from a count of 40 on. An empty or absent line is whole at 0, so a phase does not
// wait for it.
bool TutorialControl::lineComplete(int t) const {
    return talk_.tutorialWord >= static_cast<std::int32_t>(line(t).size());
}

void TutorialControl::talkLine(int t) {
    // A delay equal to the present time still waits, the same strict test as waited in runPhase().
    // The test for a whole line lets phases call this on every frame.
    if (talk_.tutorialDelay >= now() || lineComplete(t)) return;
    engine::Text* visible =
        static_cast<std::size_t>(t) < tutorialTexts.size() ? tutorialTexts[static_cast<std::size_t>(t)].get() : nullptr;
    talk_.typeStep(line(t), visible, now(), engine().log());
}

// ---- Start ----------------------------------------------------------------------------

void TutorialControl::start() {
    engine::Engine& e = engine();
    engine::Log& log = e.log();

    // A control set in the scene counts only if it is a LessonLevel; otherwise the object is
    // searched. The loop does not stop at a match, so of several the last is kept.
    if (!lessonLevel())
        if (engine::SceneObject* c = e.find(names::kLevelControlName))
            for (engine::Component* k : c->getComponents<engine::Component>())
                if (dynamic_cast<LessonLevel*>(k)) control = *k;
    LessonLevel* lesson = lessonLevel();
    if (!lesson) log.warning("TutorialControl: no level controller under \"Control\"; the lesson does not run");
    level = lesson ? lesson->lessonLevelNumber() : PlayerPrefs::GetInt(keys::levelnumber);

    // The lines come with the panels; the panels start empty and fill a word at a time.
    tutorialTextsCopy.clear();
    // The text is copied before it is cleared. An empty reference still adds an empty string, so
    // that index t means the same line in both lists.
    for (const auto& t : tutorialTexts) {
        tutorialTextsCopy.push_back(t ? t->text() : std::string());
        if (engine::Text* x = t.get()) x->setText("");
    }

    const bool tut2 = PlayerPrefs::GetBool(keys::Tut2Complete);
    // Each level looks only at its own lesson's flag: on level 1 a saved Tut1Complete does not
    // count, and the second lesson still runs.
    if ((level == 0 && PlayerPrefs::GetBool(keys::Tut1Complete)) || (level == 1 && tut2) ||
        (level == 2 && PlayerPrefs::GetBool(keys::Tut3Complete)))
        tutorialActive = false;
    log.log(std::string("Tut2Complete = ") + flagText(tut2));
    // Set before the check below, so that having no level takes the same way out as a finished
    // lesson.
    if (!lesson) tutorialActive = false;

    const LessonHud hud = lesson ? lesson->lessonHud() : LessonHud{};
    // The glass button waits for its lesson in the second level; before it
    // (the first level) there is none. Once the glass has been taught, the
    // second level keeps its button when it is played again.
    const bool glassTaught = level >= 1 && tut2;
    if (PlayerPrefs::GetInt(keys::levelreached) <= 1 && !glassTaught) show(hud.magBackButton, false);
    if (!tutorialActive) {
        show(tutorialFinger, false);
        hideOverlay();
        // The lesson was given on an earlier visit: hints cost as anywhere else.
        if (lesson) lesson->endFreeHints();
        return;
    }

    if (tutorialFade) tutorialFade->sceneObject().setActive(true);
    showPanel(0);
    show(tutorialFinger, true);

    // The first officer's place in the scene is the resting place, and has to be read before
    // placeOfficers() moves him. With a resting y of 1 he starts at -1.
    if (!tutorialOfficers.empty() && tutorialOfficers[0])
        officerPosEnd = tutorialOfficers[0]->transform().localPosition();
    officerPos = officerPosEnd;
    officerPos.y -= kOfficerDrop;
    placeOfficers();

    setOpacity(0.0f);
    // With a start at 10 seconds, the phases that wait first see the wait over just after 11.
    talk_.tutorialDelay = now() + kFirstTalkWait;

    show(hud.hudHints, false);
    // Without the replay flag these two are hidden as well. Phase 6 brings the glass button back,
    // and the end of phase 20 shows both.
    if (!PlayerPrefs::GetBool(keys::replay)) {
        show(hud.magBackButton, false);
        show(hud.pauseButton, false);
    }
    level = PlayerPrefs::GetInt(keys::levelnumber);

    const engine::Screen& screen = e.screen();
    // The casts keep this from being an integer division, which would give 0 on a landscape
    // screen. 1024 by 768 gives 0.75 and moves the officer; 1280 by 720 gives 0.5625 and leaves
    // him. Only x changes, so the rise is the same.
    if (static_cast<float>(screen.height()) / static_cast<float>(screen.width()) > kNearSquareRatio) {
        officerPos.x = kNearSquareOfficerX;
        placeOfficers();
    }
}

// ---- Building blocks -----------------------------------------------------------------

void TutorialControl::placeOfficers() {
    for (const auto& o : tutorialOfficers)
        if (engine::SceneObject* s = o.get()) s->transform().setLocalPosition(officerPos);
}

// Hides the whole list first, so no earlier panel stays up beside the new one; a p past the end
// leaves none showing.
void TutorialControl::showPanel(int p) {
    for (const auto& panel : tutorialTextPanels) show(panel, false);
    if (static_cast<std::size_t>(p) < tutorialTextPanels.size()) show(tutorialTextPanels[static_cast<std::size_t>(p)], true);
    if (tutorialOfficers.empty()) return;
    if (p == 0) {
        show(tutorialOfficers[0], true);
    } else if (static_cast<std::size_t>(p) < tutorialOfficers.size() && tutorialOfficers[0] && tutorialOfficers[static_cast<std::size_t>(p)]) {
        // The other officers only lend their moves to the one on screen.
        auto* to = tutorialOfficers[0]->getComponent<engine::Animator>();
        auto* from = tutorialOfficers[static_cast<std::size_t>(p)]->getComponent<engine::Animator>();
        if (to && from && from->controller()) to->setController(from->controller());
    }
}

// Phases 1, 3 and 11 call this only once the overlay is clear, so the panels change unseen.
void TutorialControl::beginTalk(int p) {
    talk_.begin(now());
    showPanel(p);
}

// Opacity gains the frame's length, so a clear overlay is full after one second.
void TutorialControl::rise() {
    const float dt = engine().time().deltaTime();
    setOpacity(opacity() + dt);
    // A frame of length 0 leaves the officer alone. officerPost is the speed that smoothDamp
    // carries from frame to frame, and sink() uses the same one.
    if (dt > 0.0f) officerPos.y = engine::Mathf::smoothDamp(officerPos.y, officerPosEnd.y, officerPost, kOfficerSmoothTime, dt);
}

// Unlike sink(), this leaves the officer where he stands, ready for the next line.
void TutorialControl::fade() { setOpacity(opacity() - engine().time().deltaTime()); }

// Takes the officer back to the height start() gave him, the resting y less 2, while the overlay
// clears.
void TutorialControl::sink() {
    const float dt = engine().time().deltaTime();
    if (dt > 0.0f)
        officerPos.y =
            engine::Mathf::smoothDamp(officerPos.y, officerPosEnd.y - kOfficerDrop, officerPost, kOfficerSmoothTime, dt);
    setOpacity(opacity() - dt);
}

// The phase is stored before the level is told, so a getTutorialPhase() call made from inside
// lessonReached() already sees the new one.
void TutorialControl::moveTo(std::int32_t phase, bool report) {
    tutorialPhase = phase;
    if (!report) return;
    if (LessonLevel* lesson = lessonLevel()) lesson->lessonReached(phase);
}

void TutorialControl::step() { moveTo(tutorialPhase + 1, true); }

void TutorialControl::hideOverlay() {
    if (tutorialFade) tutorialFade->sceneObject().setActive(false);
}

// The lesson's last fade has ended: it is done for good.
void TutorialControl::finishLesson() {
    // Acts only in the closing phases 5, 15 and 20. The phase picks the flag to save, so it has to
    // be unchanged when this is called.
    LessonLevel* lesson = lessonLevel();
    const LessonHud hud = lesson ? lesson->lessonHud() : LessonHud{};
    if (tutorialPhase == 5) {
        tutorialActive = false;
        tutorialPhase = -1;
        PlayerPrefs::SetBool(keys::Tut1Complete, true);
        PlayerPrefs::saveGameOnDevice();
        hideOverlay();
    } else if (tutorialPhase == 15) {
        tutorialPhase = kThirdLessonPhase;
        PlayerPrefs::SetBool(keys::Tut2Complete, true);
        PlayerPrefs::saveGameOnDevice();
        if (lesson) lesson->endFreeHints();
        hideOverlay();
        tutorialActive = false;
        // The level hears of the new phase last, with the lesson already off, so
        // getTutorialPhase() gives -1 during this call.
        if (lesson) lesson->lessonReached(kThirdLessonPhase);
    } else if (tutorialPhase == 20) {
        PlayerPrefs::SetBool(keys::Tut3Complete, true);
        PlayerPrefs::saveGameOnDevice();
        if (lesson) lesson->endFreeHints();
        hideOverlay();
        tutorialPhase = -1;
        tutorialActive = false;
        show(hud.hudHints, true);
        show(hud.magBackButton, true);
        show(hud.pauseButton, true);
    }
}

// ---- Each frame -------------------------------------------------------------------------

void TutorialControl::update() {
    if (!tutorialActive) return;
    LessonLevel* lesson = lessonLevel();
    if (!lesson || lesson->lessonTitleOn()) return;
    // Applies the position that the last rise() or sink() worked out, so a move shows one frame
    // after it is computed.
    placeOfficers();
    runPhase();
    // runPhase() may just have finished the lesson, so tutorialActive is asked again before the
    // voice runs.
    if (tutorialActive && talk_.talkOn) talk_.runVoice(audioTalk.get(), officers, now());
}

void TutorialControl::runPhase() {
    // update() has already returned when there is no level, so the pointer is used without a test.
    LessonLevel& lesson = *lessonLevel();
    engine::Log& log = engine().log();
    const float t = now();
    const float dt = engine().time().deltaTime();
    // Taken once per pass, so a delay set further down counts from the next frame.
    const bool waited = talk_.tutorialDelay < t;
    const LessonHud hud = lesson.lessonHud();

    switch (tutorialPhase) {
        // ---- The first lesson: panning, then tapping a dog ----
        case 0: {
            if (engine::SceneObject* f = tutorialFinger.get())
                if (auto* r = f->getComponent<engine::RectTransform>()) {
                    engine::Vector2 p = r->anchoredPosition();
                    p.x = std::sin(fingerMove * piOver180) * kFingerSway;
                    r->setAnchoredPosition(p);
                }
            fingerMove += dt * kFingerSwing;
            if (waited) {
                rise();
                if (opacity() >= 1.0f) talkLine(0);
                if (lineComplete(0)) tutorial1Ready = true;
            }
            // Scrolling is asked about for this frame alone: panning that ended before the line
            // was whole does not count.
            if (lineComplete(0) && lesson.isScrolling()) step();
            break;
        }
        case 1:
            fade();
            if (opacity() <= 0.0f) {
                show(tutorialFinger, false);
                beginTalk(1);
                moveTo(2, true);
            }
            break;
        case 2:
            if (waited) {
                rise();
                if (opacity() >= 1.0f) talkLine(1);
                if (lineComplete(1)) tutorial2Ready = true;
            }
            if (lineComplete(1) && lesson.lessonDogsFound() >= 1) step();
            // The dogs are a count, not a momentary state, so one found while the line was still
            // being typed is enough once the line is whole.
            break;
        case 3:
            fade();
            if (opacity() <= 0.0f) {
                beginTalk(2);
                step();
            }
            break;
        case 4:
            if (waited) {
                rise();
                // This test shuts once the line is whole, so the log entry and the override come
                // once, in the frame that completes it.
                if (opacity() >= 1.0f && !lineComplete(2)) {
                    talkLine(2);
                    if (lineComplete(2)) {
                        log.log("end text 2");
                        talk_.overrideOfficeSpeed = true;
                    }
                }
            }
            // Held, not newly pressed: a finger already down when the line becomes whole ends the
            // phase at once.
            if (lineComplete(2) && pointerHeld())
                moveTo(5, true);
            else if (opacity() >= 1.0f && showing(hud.clearedAnimation))
                moveTo(5, false);  // the level ended under the lesson
            break;
        case 5:
            sink();
            if (opacity() <= 0.0f) finishLesson();
            break;

        // ---- The second lesson: the glass on, moved and off, then a hint ----
        case 6:
            if (!levelNumberLogged_) {
                log.log(std::to_string(PlayerPrefs::GetInt(keys::levelnumber)));
                levelNumberLogged_ = true;
            }
            if (PlayerPrefs::GetInt(keys::levelnumber) == 0) break;
            // Once the talk has begun the wait is no longer asked about, so the rise and the
            // pulsing button carry on in every frame.
            if (waited || glassTalkBegun_) {
                if (!glassTalkBegun_ && opacity() <= 0.0f) {
                    beginTalk(0);
                    glassTalkBegun_ = true;
                    lesson.lessonReached(6);
                }
                rise();
                show(hud.magBackButton, true);
                setPulsing(hud.magBackButton, true);
                show(hud.magTutorial, true);
                if (opacity() >= 1.0f) talkLine(0);
            }
            if (lineComplete(0) && glassTalkBegun_ && lesson.lessonGlassOn()) {
                setPulsing(hud.magBackButton, false);
                step();
            }
            break;
        case 7:
            // A phase of a single frame: the step before reported 7 and this reports 8, so the
            // level hears each number in turn. Phase 9 does the same.
            moveTo(8, true);
            break;
        case 8:
            rise();
            // Switching the glass off without moving it also ends this phase; phase 10 then finds
            // the glass off already and passes on.
            if (lesson.lessonGlassMoved() || !lesson.lessonGlassOn()) {
                setPulsing(hud.magBackButton, true);
                step();
            }
            break;
        case 9:
            moveTo(10, true);
            break;
        case 10:
            rise();
            if (!lesson.lessonGlassOn()) {
                setPulsing(hud.magBackButton, false);
                show(hud.magTutorial, false);
                step();
            }
            break;
        case 11:
            fade();
            if (opacity() <= 0.0f) {
                show(hud.hudHints, true);
                show(hud.hintsTutorial, true);
                beginTalk(1);
                moveTo(12, true);
            }
            break;
        case 12:
            if (waited) {
                // fade() left the officer in his place, so only the overlay has to come back.
                // Typing needs full opacity, so the count cannot leave 0 here before the overlay
                // is full.
                if (talk_.tutorialWord == 0) setOpacity(opacity() + dt);
                if (opacity() >= 1.0f) talkLine(1);
            }
            // Does not ask whether the line is whole: a hint started early counts too.
            if (lesson.lessonHintRunning()) {
                tutorial3Ready = true;
                if (engine::SceneObject* h = hud.hintsTutorial.get()) {
                    if (auto* g = h->getComponent<engine::CanvasGroup>())
                        g->setAlpha(0.0f);
                    else
                        h->setActive(false);
                }
                // The dog has to be in the count while a hint is running; neither alone moves the
                // lesson on.
                if (lesson.lessonDogsFound() >= 1) {
                    log.log("tut advance to 13");
                    moveTo(13, true);
                }
            }
            break;
        case 13:
            rise();
            if (waited) {
                beginTalk(2);
                step();
            }
            break;
        case 14:
            talkLine(2);
            if (lineComplete(2)) {
                // The typing delay serves as a timer here: a line whole at 40 seconds gives 43,
                // and phase 15 begins to sink only after that.
                talk_.tutorialDelay = t + kLastLineLinger;
                moveTo(15, true);
            }
            break;
        case 15:
            if (waited) {
                sink();
                if (opacity() <= 0.0f) finishLesson();
            }
            break;

        // ---- The third lesson: a sticker ----
        case 16:
            // start() left the opacity at 0, so from level number 2 on this phase is a fade-in of
            // about a second before the talk begins.
            if (PlayerPrefs::GetInt(keys::levelnumber) > 1) rise();
            if (opacity() >= 1.0f) {
                beginTalk(0);
                step();
            }
            break;
        case 17:
            if (waited) {
                // Remembers that the sticker was seen, so closing it before the line is whole
                // still counts.
                if (showing(hud.stickerFound)) tutadvance = true;
                if (!lineComplete(0)) {
                    talkLine(0);
                    log.log("tutorialWord = " + std::to_string(talk_.tutorialWord));
                    log.log("tutorialTextsCopy[0].text.Length = " + std::to_string(line(0).size()));
                }
            }
            if (lineComplete(0) && tutadvance) step();
            break;
        case 18:
            // Waits for the sticker to be put away; if that happened while the line was being
            // typed, this passes at once.
            if (!showing(hud.stickerFound)) {
                beginTalk(1);
                moveTo(19, true);
            }
            break;
        case 19:
            talkLine(1);
            if (lineComplete(1) && pointerHeld()) moveTo(20, true);
            break;
        case 20:
            sink();
            // finishLesson() turns the lesson off, so update() does not come back to this phase.
            if (opacity() <= 0.0f) finishLesson();
            break;
        default:
            break;
    }
}

}  // namespace Quillon
