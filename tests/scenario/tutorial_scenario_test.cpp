// The officer's three lessons played from a fresh save through the frame
// loop with the player's real input: the first level's drag and tap, the
// second level's glass and hint, the third level's sticker. Each ends with
// its key on the device and the level's own rules back in force, and sends
// its "Tutorial_Reached" steps once each.

#include "tests/scenario/LevelScenario.h"

#include "content/TutorialUi.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LevelSelect.h"
#include "motion/InterfaceMotion.h"
#include "story/TutorialControl.h"

namespace scenario {
namespace {

using Quillon::TutorialControl;

class Lessons : public LevelScenario {
protected:
    // Level `level` on the saved game of a player who reaches it for the
    // first time: its lesson not done yet.
    void startLesson(int level, const std::function<void()>& edit = {}) {
        startLevel(level, [&] {
            const std::array<Quillon::keys::Key<bool>, 3> done = {keys::Tut1Complete, keys::Tut2Complete,
                                                            keys::Tut3Complete};
            PlayerPrefs::SetBool(done[static_cast<std::size_t>(level)], false);
            PlayerPrefs::SetInt(keys::hints, 1);
            if (edit) edit();
        });
        dismissIntro();
    }

    TutorialControl& lesson() { return *control().tutorialControl; }
    const std::string& line(int t) { return Quillon::content::lessonLines(control().levelNumber)[static_cast<std::size_t>(t)]; }
    std::string shownText(int t) { return lesson().tutorialTexts[static_cast<std::size_t>(t)]->text(); }

    bool waitFor(const std::function<bool()>& done, float seconds = 20.0f) {
        for (int f = 0; f < static_cast<int>(seconds * 64) && !done(); ++f) runner.step();
        return done();
    }
    bool waitForPhase(int phase) {
        return waitFor([&] { return lesson().getTutorialPhase() == phase; });
    }
    // The line of panel `t` has been typed out whole.
    bool waitForLine(int t) {
        return waitFor([&] { return shownText(t) == line(t); });
    }

    // A finger held on an empty spot for a few frames, then lifted.
    void holdAndLift() {
        const engine::Vector2 at = emptySpot();
        engine::Input& in = runner.engine().input();
        in.touchDown(0, at);
        frames(3);
        in.touchUp(0, at);
        runner.step();
    }

    // The "Tutorial_Reached" values sent so far, in order.
    std::vector<int> stepsReached() {
        std::vector<int> out;
        for (const auto& d : analyticsEvents("design"))
            if (d["name"] == "Tutorial_Reached") out.push_back(static_cast<int>(d["value"].get<double>()));
        return out;
    }

    bool savedKey(const Quillon::keys::Key<bool>& key) {
        reloadSavedGame();
        return PlayerPrefs::GetBool(key);
    }

    void expectOverlayGone() {
        EXPECT_FALSE(lesson().tutorialActive);
        EXPECT_EQ(lesson().getTutorialPhase(), -1);
        EXPECT_FALSE(shown(lesson().tutorialFade->sceneObject())) << "the overlay is hidden";
    }
};

TEST_F(Lessons, TheFirstLevelTeachesPanningAndTappingADogThenLetsThePlayerOn) {
    startLesson(0);
    ASSERT_TRUE(lesson().tutorialActive);
    EXPECT_EQ(lesson().getTutorialPhase(), 0);
    EXPECT_TRUE(shown(lesson().tutorialFinger));
    EXPECT_FALSE(shown(hud().hudHints));
    EXPECT_FALSE(shown(hud().pauseButton));

    // Until the first line is out the camera does not move.
    const engine::Vector3 start = camera().transform().position();
    dragBy({960.0f, 500.0f}, {-300.0f, 0.0f});
    EXPECT_EQ(camera().transform().position(), start);
    EXPECT_EQ(lesson().getTutorialPhase(), 0);

    // The officer rises beside the panel and the line is typed out.
    ASSERT_TRUE(waitFor([&] { return lesson().tutorial1Ready; }));
    EXPECT_EQ(shownText(0), line(0));
    EXPECT_FLOAT_EQ(lesson().tutorialFade->alpha(), 1.0f);
    EXPECT_NEAR(lesson().officerPosition().y, lesson().tutorialOfficers[0]->transform().localPosition().y, 1e-4f);
    EXPECT_GT(lesson().officerPosition().y, -0.05f) << "risen to its resting place";

    // A drag pans and moves the lesson on; then a dog is to be tapped.
    dragBy({960.0f, 500.0f}, {-200.0f, 0.0f});
    EXPECT_NE(camera().transform().position(), start);
    ASSERT_TRUE(waitForPhase(2));
    EXPECT_FALSE(shown(lesson().tutorialFinger));
    ASSERT_TRUE(waitFor([&] { return lesson().tutorial2Ready; }));
    frames(20);
    tapDog(0);
    EXPECT_EQ(otf().objectsToFindPhase[0], 1);

    // Well done: the last line, then a touch ends the lesson.
    ASSERT_TRUE(waitForPhase(4));
    ASSERT_TRUE(waitForLine(2));
    EXPECT_FALSE(savedKey(keys::Tut1Complete));
    holdAndLift();
    EXPECT_EQ(lesson().tutorialPhase, 5);
    ASSERT_TRUE(waitFor([&] { return !lesson().tutorialActive; }));
    expectOverlayGone();
    EXPECT_TRUE(savedKey(keys::Tut1Complete));
    EXPECT_EQ(stepsReached(), (std::vector<int>{1, 2, 3, 4, 5}));

    // The level plays on by its own rules: the next dog is found by a tap.
    frames(20);
    tapDog(1);
    EXPECT_EQ(otf().objectsToFindPhase[1], 1);
    EXPECT_EQ(stepsReached().size(), 5u) << "nothing more after the lesson";

    // Played again, the level shows no officer and takes the finger at once.
    startLevel(0, [] {
        PlayerPrefs::SetBool(keys::Tut2Complete, false);
        PlayerPrefs::SetBool(keys::Tut3Complete, false);
    });
    dismissIntro();
    EXPECT_FALSE(lesson().tutorialActive);
    EXPECT_FALSE(shown(lesson().tutorialFade->sceneObject()));
    EXPECT_FALSE(shown(lesson().tutorialFinger));
    const engine::Vector3 again = camera().transform().position();
    dragBy({960.0f, 500.0f}, {-200.0f, 0.0f});
    EXPECT_NE(camera().transform().position(), again);
}

TEST_F(Lessons, WhenTheLevelEndsUnderTheFirstLessonItFadesOutSilentlyAndIsDone) {
    startLesson(0);
    ASSERT_TRUE(waitFor([&] { return lesson().tutorial1Ready; }));
    dragBy({960.0f, 500.0f}, {-200.0f, 0.0f});
    ASSERT_TRUE(waitFor([&] { return lesson().tutorial2Ready; }));
    frames(20);
    for (int i = 0; i < dogCount(); ++i) {
        tapDog(i);
        frames(70);
    }
    ASSERT_TRUE(waitFor([&] { return !lesson().tutorialActive; }, 30.0f));
    EXPECT_TRUE(savedKey(keys::Tut1Complete));
    EXPECT_EQ(stepsReached(), (std::vector<int>{1, 2, 3, 4})) << "phase 5 through the cleared banner sends nothing";
}

TEST_F(Lessons, TheSecondLevelTeachesTheGlassAndAFreeHintThenHintsCostAgain) {
    startLesson(1);
    ASSERT_EQ(lesson().getTutorialPhase(), 6);
    engine::SceneObject& glass = *hud().magBackButton;
    EXPECT_FALSE(glass.activeInHierarchy()) << "the glass button waits for the officer";
    EXPECT_FALSE(shown(hud().hudHints));

    ASSERT_TRUE(waitFor([&] { return glass.activeInHierarchy(); }));
    EXPECT_TRUE(glass.getComponent<Quillon::PulseButton>()->pulsing);
    EXPECT_TRUE(shown(hud().magTutorial));
    ASSERT_TRUE(waitForLine(0));

    // On, moved, off.
    tapAt(engine::screenRect(glass).center());
    ASSERT_TRUE(control().magGlassOn);
    frames(1);  // through the step that only reports itself
    EXPECT_EQ(lesson().getTutorialPhase(), 8);
    EXPECT_FALSE(glass.getComponent<Quillon::PulseButton>()->pulsing);
    engine::Input& in = runner.engine().input();
    in.touchDown(0, {1200.0f, 300.0f});
    frames(30);
    in.touchMove(0, {1000.0f, 400.0f});
    frames(10);
    in.touchUp(0, {1000.0f, 400.0f});
    runner.step();
    ASSERT_TRUE(control().magGlassMoved);
    frames(1);
    EXPECT_EQ(lesson().getTutorialPhase(), 10);
    EXPECT_TRUE(glass.getComponent<Quillon::PulseButton>()->pulsing) << "now to put it away";
    frames(30);
    tapAt(engine::screenRect(glass).center());
    ASSERT_FALSE(control().magGlassOn);
    EXPECT_FALSE(shown(hud().magTutorial));

    // Then a hint, free while the lesson runs.
    ASSERT_TRUE(waitForPhase(12));
    ASSERT_TRUE(shown(hud().hudHints));
    EXPECT_TRUE(shown(hud().hintsTutorial));
    ASSERT_TRUE(waitForLine(1));
    tapAt(engine::screenRect(*hud().hudHints).center());
    ASSERT_GT(control().hintActive, 0);
    EXPECT_TRUE(lesson().tutorial3Ready);
    EXPECT_EQ(control().hintDog.get(), otf().objectsToFind[1].get()) << "the lesson's hint shows the second dog";
    ASSERT_TRUE(waitFor([&] { return control().hintActive == 2; }));
    frames(64);
    for (int t = 0; t < 2 && otf().objectsToFindPhase[1] == 0; ++t) {
        tapAt(screenPointOf(dog(1)));
        frames(40);
    }
    EXPECT_EQ(otf().objectsToFindPhase[1], 1);
    ASSERT_TRUE(waitFor([&] { return !lesson().tutorialActive; }, 30.0f));
    EXPECT_TRUE(savedKey(keys::Tut2Complete));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 1) << "the lesson's hint was free";
    EXPECT_FALSE(control().tutorialOn);
    EXPECT_FALSE(shown(lesson().tutorialFade->sceneObject()));
    EXPECT_EQ(stepsReached(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    // The next hint costs one.
    ASSERT_TRUE(waitFor([&] { return control().hintActive == 0; }));
    frames(20);
    tapAt(engine::screenRect(*hud().hudHints).center());
    ASSERT_GT(control().hintActive, 0);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 0);

    // Left and played again before the level is won, the glass stays taught:
    // no officer, the glass and hint buttons at hand.
    startLevel(1, [] {
        PlayerPrefs::SetBool(keys::Tut3Complete, false);
        PlayerPrefs::SetInt(keys::hints, 2);
    });
    dismissIntro();
    EXPECT_FALSE(lesson().tutorialActive);
    EXPECT_TRUE(shown(hud().magBackButton));
    EXPECT_TRUE(shown(hud().hudHints));
    frames(20);
    tapAt(engine::screenRect(*hud().hudHints).center());
    ASSERT_GT(control().hintActive, 0);
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 1) << "a hint costs on the lesson's level played again";
}

TEST_F(Lessons, TheThirdLevelTeachesStickersAndThenTheFirstLevelsCanBeReplayed) {
    startLesson(2, [] {
        PlayerPrefs::SetBool(keys::starterofferbought, true);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
        PlayerPrefs::SetBool(keys::played(0), true);
        PlayerPrefs::SetBool(keys::played(1), true);
    });
    ASSERT_TRUE(waitForPhase(17));
    ASSERT_TRUE(waitForLine(0));

    // Only the pizza sign's sticker can be taken while the officer talks.
    engine::SceneObject* pizza = runner.engine().find("SM_Prop_LargeSign_Pizza_00");
    ASSERT_NE(pizza, nullptr);
    tapAt(engine::Vector2(camera().worldToScreenPoint(pizza->transform().position())));
    ASSERT_TRUE(shown(hud().stickerFound));
    EXPECT_EQ(otf().stickersFoundThisSession, 1);
    ASSERT_TRUE(waitForPhase(19)) << "on once the sticker popup has gone";
    ASSERT_TRUE(waitForLine(1));
    holdAndLift();
    EXPECT_EQ(lesson().tutorialPhase, 20);
    ASSERT_TRUE(waitFor([&] { return !lesson().tutorialActive; }));
    expectOverlayGone();
    EXPECT_TRUE(savedKey(keys::Tut3Complete));
    EXPECT_FALSE(control().tutorialOn) << "hints cost again";
    EXPECT_TRUE(shown(hud().hudHints));
    EXPECT_TRUE(shown(hud().magBackButton));
    EXPECT_TRUE(shown(hud().pauseButton));
    EXPECT_EQ(stepsReached(), (std::vector<int>{17, 18, 19, 20}));

    // The level-complete popup counts the sticker now that stickers count.
    frames(20);
    for (int i = 0; i < dogCount(); ++i) {
        tapDog(i);
        frames(70);
    }
    ASSERT_TRUE(waitFor([&] { return shown(otf().allObjectsFoundPopup); }, 15.0f));
    frames(2);  // the popup fills in its rows as it starts
    auto* end = otf().allObjectsFoundPopup->getComponent<Quillon::AllObjectsFoundControl>();
    EXPECT_TRUE(shown(end->stickersFoundContainer));
    EXPECT_EQ(end->stickersFoundAmount->text(), "1");

    // With the lessons done the first level can be played again.
    startFrontEnd();
    ASSERT_TRUE(waitFor([&] { return !fec().levelSelect->resultsRunning(); }, 30.0f));
    if (!fec().levelSelectShowing()) press(ui::kPlayButton);
    press(ui::slotPart(0, "Play Button"));
    EXPECT_EQ(runner.engine().find(ui::kNoReplayTutorialMessage), nullptr);
    EXPECT_EQ(fec().pendingSceneTransition(), Quillon::FrontEndControl::SceneTransition::LoadLevel);
}

TEST_F(Lessons, TheLevelSelectPointsAtTheStickerBookUntilTheBookHasBeenOpened) {
    savedGame([] {
        PlayerPrefs::SetInt(keys::levelreached, 4);
        PlayerPrefs::SetBool(keys::starterofferbought, true);
        PlayerPrefs::SetInt(keys::freehint, kServerDay);
    });
    startFrontEnd();
    press(ui::kPlayButton);
    frames(1);
    Quillon::LevelSelect& ls = *fec().levelSelect;
    ASSERT_TRUE(shown(ls.stickerBook));
    EXPECT_TRUE(shown(ls.stickerBookFinger));
    EXPECT_TRUE(shown(ls.stickerBookTutorial));

    // The finger taps the book's top edge: at each tap a ring shows under
    // its tip, spreads and fades, and is gone before the next.
    engine::SceneObject& ring = *ls.stickerBookTapPoint;
    const engine::Rect book = engine::screenRect(*ls.stickerBook);
    EXPECT_TRUE(book.contains(engine::screenRect(ring).center()) ||
                std::fabs(engine::screenRect(ring).center().y - book.yMax()) < 20.0f)
        << "the ring lies on the book";
    int shownFrames = 0, hiddenFrames = 0;
    for (int f = 0; f < 2 * 77; ++f) {
        runner.step();
        (ring.activeSelf() ? shownFrames : hiddenFrames)++;
    }
    EXPECT_GT(shownFrames, 30);
    EXPECT_GT(hiddenFrames, 30);
    EXPECT_GT(ls.stickerBook->getComponent<engine::CanvasGroup>()->alpha(), 0.99f) << "the book has faded in";

    // Once the book has been opened and closed, the hint is gone for good.
    PlayerPrefs::SetBool(keys::stickerbooktutorial, true);
    frames(1);
    EXPECT_FALSE(shown(ls.stickerBookFinger));
    EXPECT_FALSE(shown(ls.stickerBookTapPoint));
    EXPECT_FALSE(shown(ls.stickerBookTutorial));
    EXPECT_FLOAT_EQ(ls.stickerBook->getComponent<engine::CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(Lessons, WhileTheGameIsPausedTheOfficerStandsStill) {
    startLesson(0);
    ASSERT_TRUE(waitFor([&] { return !shownText(0).empty(); }));
    engine::Time& time = runner.engine().time();
    time.setTimeScale(0.0f);
    const std::string said = shownText(0);
    const engine::Vector3 at = lesson().officerPosition();
    const float opacity = lesson().tutorialFade->alpha();
    frames(120);
    EXPECT_EQ(shownText(0), said);
    EXPECT_EQ(lesson().officerPosition(), at);
    EXPECT_EQ(lesson().tutorialFade->alpha(), opacity);
    time.setTimeScale(1.0f);
    ASSERT_TRUE(waitForLine(0)) << "the talk goes on once the game does";
}

TEST_F(Lessons, OnANearSquareScreenTheOfficerStandsFurtherLeft) {
    runner.engine().screen().setSize(1024, 768);
    startLesson(0);
    frames(2);
    EXPECT_FLOAT_EQ(lesson().officerPosition().x, TutorialControl::kNearSquareOfficerX);
    EXPECT_FLOAT_EQ(lesson().tutorialOfficers[0]->transform().localPosition().x, TutorialControl::kNearSquareOfficerX);
}

}  // namespace
}  // namespace scenario
