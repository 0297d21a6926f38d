// The end scene played headless from a saved game with every level done:
// the panel that fits what was found, the officer's closing line typed out
// with the voice, taps while it is typed ignored, and the tap at the end
// fading to black and back to the front end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/EndScene.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "tests/scenario/EndSceneScenario.h"
#include "tests/scenario/FrontEndScenario.h"

namespace {

using namespace scenario;
namespace es = Quillon::content::endSceneNames;

class EndSceneScenarioTest : public FrontEndScenario {
protected:
    // A game with every level done and the end scene's state `alldone`,
    // saved; then the end scene loaded by its name and its first frame run.
    void startEndScene(int alldone) {
        savedGame([alldone] {
            PlayerPrefs::SetInt(keys::levelreached, 30);
            PlayerPrefs::SetBool(keys::alllevelscomplete, true);
            PlayerPrefs::SetInt(keys::alldone, alldone);
            PlayerPrefs::SetInt(keys::coins, 412);
        });
        engine::SceneManager& scenes = runner.engine().sceneManager();
        if (scenes.sceneCount() == 0) {
            ASSERT_TRUE(Quillon::content::registerGameScenes(scenes, config));
        }
        ASSERT_TRUE(runner.loadScene(names::kEndSceneName));
        frames(1);
        ASSERT_NE(endSceneControl(runner), nullptr);
        startTime = runner.engine().time().time();
    }

    Quillon::EndSceneControl& control() { return *endSceneControl(runner); }
    std::string said() {
        const Quillon::EndSceneControl& c = control();
        return c.tutorialTexts[static_cast<std::size_t>(c.talkType)]->text();
    }
    float sinceStart() { return runner.engine().time().time() - startTime; }
    float officerSpeed() { return control().officers[0]->getComponent<engine::Animator>()->speed(); }

    float startTime = 0;
};

TEST_F(EndSceneScenarioTest, ThePanelAndTheLineFitWhatWasFound) {
    struct Case {
        int alldone;
        bool everything;  // the everything panel, line 1; else the every-dog panel, line 0
    };
    const Case cases[] = {{1, false}, {2, true}, {0, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("alldone " + std::to_string(c.alldone));
        startEndScene(c.alldone);
        EXPECT_EQ(shown(control().everythingFound), c.everything);
        EXPECT_EQ(shown(control().allDogsFoundOnly), !c.everything);
        EXPECT_EQ(control().talkType, c.everything ? 1 : 0);
        ASSERT_GT(framesUntilLineDone(runner), 0);
        EXPECT_EQ(said(), Quillon::content::endSceneLine(control().talkType));
        EXPECT_TRUE(control().tutorialTexts[c.everything ? 0u : 1u]->text().empty()) << "the other line stays unsaid";
        // Every dog of the game is there, with the officers and the confetti.
        EXPECT_NE(runner.engine().find(std::string(es::kDogPrefix) + std::to_string(es::kDogCount)), nullptr);
        EXPECT_NE(runner.engine().find(es::kConfetti), nullptr);
        EXPECT_EQ(control().officers.size(), 2u);
        // The panel, the speech card and the hint lie on the screen and
        // clear of each other, wide and held upright.
        frames(30);
        EXPECT_GE(expectScreenLaysOut(runner.engine(), "end scene, wide"), 4u);
        runner.setScreenSize(1080, 1920);
        frames(2);
        EXPECT_GE(expectScreenLaysOut(runner.engine(), "end scene, upright"), 4u);
        runner.setScreenSize(1920, 1080);
        frames(2);
        tapScreen(runner);
        EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
        frames(1);
        EXPECT_NE(runner.engine().findObjectOfType<FrontEndControl>(), nullptr);
    }
}

TEST_F(EndSceneScenarioTest, TapsWhileTheOfficerTalksDoNothingAndTheLastTapFadesHome) {
    startEndScene(1);
    // Nothing is said in the first second; a tap then, and another in the
    // middle of the line, are let go.
    frames(static_cast<int>(0.5f / kFrame));
    EXPECT_EQ(said(), "");
    tapScreen(runner);
    EXPECT_EQ(control().fadeValue, 0.0f);
    frames(static_cast<int>(2.5f / kFrame));
    ASSERT_FALSE(control().finished);
    ASSERT_FALSE(said().empty());
    tapScreen(runner);
    EXPECT_EQ(control().fadeValue, 0.0f);
    EXPECT_EQ(activeScene(), names::kEndSceneBuildIndex);
    EXPECT_EQ(object(es::kTapHint).getComponent<engine::CanvasGroup>()->alpha(), 0.0f);

    ASSERT_GT(framesUntilLineDone(runner), 0);
    frames(30);
    EXPECT_GT(object(es::kTapHint).getComponent<engine::CanvasGroup>()->alpha(), 0.4f) << "the player is told to tap";
    EXPECT_EQ(control().fadeValue, 0.0f) << "the scene waits for the player";
    engine::Image& fade = *control().fade;
    EXPECT_EQ(fade.color().a, 0.0f);

    // The tap starts the fade; another half way through starts it over.
    tapScreen(runner);
    EXPECT_GT(control().fadeValue, 0.0f);
    EXPECT_LT(control().fadeValue, 0.2f);
    frames(static_cast<int>(0.5f / kFrame));
    EXPECT_GT(fade.color().a, 0.5f);
    EXPECT_EQ(fade.color().r, 0.0f);
    tapScreen(runner);
    EXPECT_LT(control().fadeValue, 0.2f);
    const int framesToFrontEnd = framesUntilScene(names::kFrontEndBuildIndex);
    ASSERT_GT(framesToFrontEnd, 0);
    // A second from the last tap (0.1 to 1.1), give or take a frame.
    EXPECT_NEAR(static_cast<float>(framesToFrontEnd) * kFrame, 1.0f, 2 * kFrame);
    frames(1);
    ASSERT_NE(runner.engine().findObjectOfType<FrontEndControl>(), nullptr);

    // Back home with nothing lost; the next press of a level starts it again.
    reloadSavedGame();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::alldone), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), 30);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 412);
}

TEST_F(EndSceneScenarioTest, OnTheKeyboardReturnGoesOnAsATapDoes) {
    startEndScene(2);
    frames(static_cast<int>(2.0f / kFrame));
    pressKey(engine::KeyCode::Return);
    EXPECT_EQ(control().fadeValue, 0.0f) << "not while the officer talks";
    ASSERT_GT(framesUntilLineDone(runner), 0);
    pressKey(engine::KeyCode::Return);
    EXPECT_GT(control().fadeValue, 0.0f);
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
}

TEST_F(EndSceneScenarioTest, WithoutItsSceneObjectsTheEndSceneSaysSoAndStillLeadsHome) {
    startEndScene(1);
    const int bare = runner.addScene("Bare End", [](engine::Engine& e) {
        e.createObject("End").addComponent<Quillon::EndSceneControl>();
    });
    ASSERT_TRUE(runner.loadScene(bare));
    frames(static_cast<int>(1.5f / kFrame));
    EXPECT_TRUE(log->contains("End scene: no panel for alldone 1"));
    EXPECT_TRUE(log->contains("End scene: no closing line 0"));
    EXPECT_TRUE(control().finished);
    tapScreen(runner);
    EXPECT_GT(framesUntilScene(names::kFrontEndBuildIndex), 0);
}

TEST_F(EndSceneScenarioTest, TheVoiceSoundsWithTheWordsAndTheOfficersFollowIt) {
    startEndScene(2);
    const std::string line = Quillon::content::endSceneLine(1);
    engine::AudioSource& voice = *control().audioTalk;
    struct Word {
        std::string shown;
        float at;
    };
    std::vector<Word> words;
    bool mutedInAPause = false, fullSpeedWhileSounding = true, slowWhileMuted = true;
    float lastWordAt = 0, voiceStoppedAt = -1;
    while (!control().finished || voiceStoppedAt < 0) {
        ASSERT_LT(sinceStart(), 30.0f) << "the line never ended";
        runner.step();
        if (words.empty() ? !said().empty() : said() != words.back().shown) {
            words.push_back({said(), sinceStart()});
            lastWordAt = sinceStart();
        }
        if (!words.empty() && voiceStoppedAt < 0) {
            if (!voice.isPlaying()) {
                voiceStoppedAt = sinceStart();
                continue;
            }
            if (voice.volume() == 0.0f) {
                mutedInAPause = true;
                slowWhileMuted = slowWhileMuted && officerSpeed() == 0.2f;
            } else {
                fullSpeedWhileSounding = fullSpeedWhileSounding && officerSpeed() == 1.0f;
            }
        }
    }
    ASSERT_FALSE(words.empty());
    // The first word a second after the scene starts; each next word 0.1 s
    // after the last, 0.5 s after one holding a comma and 1 s after a full
    // stop or an exclamation mark (to the frame after, at 1/64 s a frame).
    EXPECT_NEAR(words[0].at, 1.0f, 2 * kFrame);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& before = words[i - 1].shown;
        const std::string word = before.substr(before.find_last_of(' ') == std::string::npos ? 0 : before.find_last_of(' ') + 1);
        const float wait = word.find_first_of(".!") != std::string::npos ? 1.0f
                           : word.find(',') != std::string::npos     ? 0.5f
                                                                     : 0.1f;
        SCOPED_TRACE(words[i].shown);
        EXPECT_NEAR(words[i].at - words[i - 1].at, wait, 1.5f * kFrame);
    }
    EXPECT_EQ(words.back().shown, line);
    // The voice is silent in the pauses, the officers nearly still then and
    // lively while it sounds; it ends 0.4 s after the closing "Thank you!".
    EXPECT_TRUE(mutedInAPause);
    EXPECT_TRUE(slowWhileMuted);
    EXPECT_TRUE(fullSpeedWhileSounding);
    EXPECT_NEAR(voiceStoppedAt - lastWordAt, 0.4f, 1.5f * kFrame);
    EXPECT_EQ(log->count("talkend"), 1u);
    // Waiting for the tap, the voice stays quiet.
    frames(120);
    EXPECT_FALSE(voice.isPlaying());
}

}  // namespace
