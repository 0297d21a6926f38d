// Makes the input script of the desktop's complete loop by playing it
// headless first: a fresh game, the privacy panel accepted, level 1 played
// to its end with taps on its dogs (and drags where a dog needs the camera
// moved), the pause panel opened and closed on the way, and the popup tapped
// to go back to the results. Every press is written as a script line at the
// frame it was fed, so `zarbo --script` replays the same game in a window,
// frame for frame.
//
//   desktop_level_loop_script loop WIDTH HEIGHT SCRIPT SHOTS
//   desktop_level_loop_script glass WIDTH HEIGHT SCRIPT SHOTS
//   desktop_level_loop_script quit WIDTH HEIGHT SCRIPT SHOTS
//   desktop_level_loop_script store WIDTH HEIGHT SCRIPT SHOTS
//   desktop_level_loop_script lessonN WIDTH HEIGHT SCRIPT SHOTS
//
// SHOTS gets one "NAME FRAME" line per picture worth comparing: the level
// intro, the level in play, the pause panel, the level-complete popup, and
// "end" with the frame by which the front end shows the results. The glass
// mode plays level 2 on a game past it (the saved game preparedGame gives):
// the glass opened by a pinch over a dog, and a hint with its bubble. The
// quit mode plays level 4 the same way: a dog found, then the level left
// through the pause panel for the front end. The store mode opens the store
// from the main menu's coin counter (on the saved game storeGame gives) and
// shows each of its pages by its tab.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "content/FrontEndScene.h"
#include "content/GameScenes.h"
#include "content/LevelUiParts.h"
#include "engine/ui/Ui.h"
#include "frontend/TitleDogControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "platform/headless/HeadlessRunner.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "story/TutorialControl.h"
#include "tests/scenario/LevelTargets.h"
#include "tests/support/TestSupport.h"

namespace {

namespace ui = Quillon::content::frontEndNames;

class Player {
public:
    // Starts on the front end with a fresh game, or (`level` 0 or more)
    // straight in that level's scene on a game that has got past it.
    // `frontEndSave` instead: the front end on that saved game, without its
    // title sequence. `lesson`: the level's own lesson of the officer is
    // still to come.
    Player(int width, int height, std::ostream& script, int level = -1, bool lesson = false,
           const std::function<void()>& frontEndSave = {})
        : script_(script) {
        runner_.setDataPath(folder_);
        runner_.setScreenSize(width, height);
        runner_.setFrameTime(zarbotest::kFrame);
        Quillon::PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), nullptr);
        Quillon::content::FrontEndConfig config;
        config.timeServer = {"127.0.0.1", 9};  // offline, as the desktop run is
        if (frontEndSave) config.title = false;
        Quillon::content::registerGameScenes(runner_.engine().sceneManager(), config);
        if (frontEndSave) {
            Quillon::PlayerPrefs::DeleteAll();
            Quillon::keys::writeResetEntries(false);
            frontEndSave();
            Quillon::PlayerPrefs::saveGameOnDevice();
        }
        if (level >= 0) {
            Quillon::PlayerPrefs::DeleteAll();
            Quillon::keys::writeResetEntries(false);
            for (const auto& [key, value] : preparedGame(level)) Quillon::PlayerPrefs::SetInt(key, value);
            Quillon::PlayerPrefs::SetBool(Quillon::keys::PP, true);
            for (const auto& done : lessonsDone()) Quillon::PlayerPrefs::SetBool(done, true);
            if (lesson && level < 3) Quillon::PlayerPrefs::SetBool(lessonsDone()[static_cast<std::size_t>(level)], false);
            Quillon::PlayerPrefs::saveGameOnDevice();
        } else if (!frontEndSave) {
            // A fresh game, as its first start leaves it, on which the
            // officer's lessons count as done: the loop is the level's own
            // play (the lessons have tests of their own).
            Quillon::PlayerPrefs::DeleteAll();
            Quillon::keys::writeResetEntries(false);
            for (const auto& done : lessonsDone()) Quillon::PlayerPrefs::SetBool(done, true);
            Quillon::PlayerPrefs::saveGameOnDevice();
        }
        runner_.loadScene(level >= 0 ? level + 1 : 0);
    }

    // The saved game of the glass and hint pictures (the desktop test writes
    // the same with zarbo-save): past the first levels, with hints.
    static std::vector<std::pair<std::string, int>> preparedGame(int level) {
        return {{"levelreached", level + 1}, {"levelnumber", level}, {"hints", 3}};
    }
    // ... with the officer's lessons behind the player.
    static std::vector<Quillon::keys::Key<bool>> lessonsDone() {
        return {Quillon::keys::Tut1Complete, Quillon::keys::Tut2Complete, Quillon::keys::Tut3Complete};
    }

    // The saved game of the store's pictures (the desktop test writes the
    // same with zarbo-save): the policy accepted, past the first levels with
    // the starter offer taken, coins to spend and the second glass owned.
    static void storeGame() {
        namespace keys = Quillon::keys;
        Quillon::PlayerPrefs::SetBool(keys::PP, true);
        Quillon::PlayerPrefs::SetInt(keys::levelreached, 7);
        Quillon::PlayerPrefs::SetBool(keys::starterofferbought, true);
        Quillon::PlayerPrefs::SetInt(keys::coins, 1500);
        Quillon::PlayerPrefs::SetBool(keys::magGlassesBought(1), true);
    }

    engine::Engine& e() { return runner_.engine(); }
    int frame() const { return runner_.frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runner_.step();
    }
    bool waitFor(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            runner_.step();
        }
        return done();
    }
    void click(engine::Vector2 at) {
        const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
        script_ << frame() + 1 << " click " << x << " " << y << "\n";
        const engine::Vector2 p(static_cast<float>(x), static_cast<float>(y));
        e().input().touchDown(0, p);
        runner_.step();
        e().input().touchUp(0, p);
        runner_.step();
    }
    void press(engine::SceneObject& o) { click(engine::screenRect(o).center()); }
    // Two fingers down around `centre`, spread apart over a few frames and
    // lifted: a pinch.
    void pinch(engine::Vector2 centre, float gap, float spread, int steps) {
        auto feed = [&](const std::string& action, int finger, engine::Vector2 q) {
            const int x = static_cast<int>(std::lround(q.x)), y = static_cast<int>(std::lround(q.y));
            script_ << frame() + 1 << " " << action << (finger ? "1" : "") << " " << x << " " << y << "\n";
            const engine::Vector2 r(static_cast<float>(x), static_cast<float>(y));
            if (action == "down") e().input().touchDown(finger, r);
            else if (action == "move") e().input().touchMove(finger, r);
            else e().input().touchUp(finger, r);
        };
        auto both = [&](const std::string& action, float g) {
            feed(action, 0, centre - engine::Vector2(g / 2.0f, 0.0f));
            feed(action, 1, centre + engine::Vector2(g / 2.0f, 0.0f));
            runner_.step();
        };
        both("down", gap);
        for (int s = 1; s <= steps; ++s) both("move", gap + spread * static_cast<float>(s));
        both("up", gap + spread * static_cast<float>(steps));
    }
    // A drag of the scene by `dx` pixels, in eight steps.
    void drag(engine::Vector2 from, float dx) {
        auto feed = [&](const char* action, engine::Vector2 p) {
            const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
            script_ << frame() + 1 << " " << action << " " << x << " " << y << "\n";
            const engine::Vector2 q(static_cast<float>(x), static_cast<float>(y));
            if (action[0] == 'd') e().input().touchDown(0, q);
            else if (action[0] == 'm') e().input().touchMove(0, q);
            else e().input().touchUp(0, q);
            runner_.step();
        };
        feed("down", from);
        for (int s = 1; s <= 8; ++s) feed("move", from + engine::Vector2(dx * static_cast<float>(s) / 8.0f, 0.0f));
        frames(1);
        feed("up", from + engine::Vector2(dx, 0.0f));
    }

private:
    std::ostream& script_;
    zarbotest::TempFolder temp_{"zarbo-loop"};
    std::string folder_ = temp_.path();
    headless::HeadlessRunner runner_;
};

bool fail(const std::string& why) {
    std::cerr << "level loop: " << why << "\n";
    return false;
}

// The first level opens with its title: a tap once the prompt shows and the
// title dog has run its course. True once the level intro shows.
bool passTitle(Player& p, Quillon::Control& control) {
    engine::Engine& e = p.e();
    auto titleReady = [&] {
        const Quillon::TitleDogControl* dog = control.tdc.get();
        return control.tapToPlay && control.tapToPlay->activeInHierarchy() &&
               (!dog || dog->titlePhase >= Quillon::TitleDogControl::kDone);
    };
    if (control.titleOn) {
        if (!p.waitFor(titleReady, 60 * 40)) return fail("the title never offered tap to play");
        p.frames(10);
        p.click(engine::Vector2(static_cast<float>(e.screen().width()) / 2.0f, static_cast<float>(e.screen().height()) / 2.0f));
    }
    if (!p.waitFor([&] { return control.levelIntro->activeInHierarchy(); }, 60)) return fail("no level intro");
    return true;
}

Quillon::Control* levelControl(Player& p) {
    engine::Engine& e = p.e();
    Quillon::Control* control = nullptr;
    if (!p.waitFor([&] { return (control = e.find("Control") ? e.find("Control")->getComponent<Quillon::Control>() : nullptr); }, 10))
        fail("no level controller");
    return control;
}

bool play(Player& p, std::ostream& shots) {
    engine::Engine& e = p.e();
    auto active = [&](const char* name) { return e.find(name) != nullptr; };
    if (!p.waitFor([&] { return active(ui::kAcceptPrivacyButton); }, 120)) return fail("no privacy panel");
    p.frames(30);
    p.press(*e.find(ui::kAcceptPrivacyButton));
    // A first start goes straight into the first level after the fade.
    if (!p.waitFor([&] { return e.sceneManager().activeSceneIndex() == 1; }, 240)) return fail("level 1 did not load");
    Quillon::Control* control = levelControl(p);
    if (!control) return false;
    if (!passTitle(p, *control)) return false;
    p.frames(45);  // the fade-in
    shots << "intro " << p.frame() << "\n";
    auto* intro = control->levelIntro->getComponent<Quillon::LevelIntroControl>();
    p.press(*intro->startButtonContainer);
    p.frames(60);
    shots << "play " << p.frame() << "\n";

    p.press(*control->hudcontrol->pauseButton);
    p.frames(20);
    shots << "pause " << p.frame() << "\n";
    if (!control->pauseMenu->activeInHierarchy()) return fail("the pause button did not open the pause panel");
    engine::SceneObject* resume = e.find(Quillon::content::levelUiNames::kResumeButton);
    if (!resume) return fail("no resume button on the pause panel");
    p.press(*resume);
    p.frames(30);

    Quillon::ObjectsToFindControl& otf = *control->otfc();
    engine::Camera& camera = *control->mainCamera;
    const float w = static_cast<float>(e.screen().width()), h = static_cast<float>(e.screen().height());
    for (std::size_t i = 0; i < otf.objectsToFind.size(); ++i) {
        engine::SceneObject& dog = *otf.objectsToFind[i];
        const std::optional<scenario::CameraMove> move = scenario::panToSee(e, camera, dog);
        if (!move) return fail("dog " + std::to_string(i) + " cannot be reached from the start height");
        if (std::fabs(move->right) > 0.01f) {
            p.drag(engine::Vector2(w / 2.0f, h * 0.45f), -move->right / Quillon::Control::kPanUnitsPerPixel);
            p.frames(20);
        }
        if (!scenario::tapReaches(e, camera, dog)) return fail("dog " + std::to_string(i) + " out of reach after the pan");
        p.click(scenario::screenPointOf(camera, dog));
        if (otf.objectsToFindPhase[i] != 1) return fail("dog " + std::to_string(i) + " was not found by its tap");
        p.frames(50);
    }
    if (!p.waitFor([&] { return otf.allObjectsFoundPopup->activeInHierarchy(); }, 60 * 7)) return fail("no popup");
    p.frames(30);
    shots << "popup " << p.frame() << "\n";
    p.frames(200);  // past the popup's three seconds
    p.click(engine::Vector2(w / 2.0f, h * 0.2f));
    if (!p.waitFor([&] { return e.sceneManager().activeSceneIndex() == 0; }, 120)) return fail("the front end did not load");
    p.frames(60);
    shots << "end " << p.frame() << "\n";
    return true;
}

// Level 2 on a game past it: the glass opened by a pinch over a dog, then
// closed, and a hint that flies to a dog and shows its bubble.
bool glassAndHint(Player& p, std::ostream& shots) {
    engine::Engine& e = p.e();
    Quillon::Control* control = levelControl(p);
    if (!control) return false;
    if (!p.waitFor([&] { return control->levelIntro->activeInHierarchy(); }, 60)) return fail("no level intro");
    p.frames(45);
    p.press(*control->levelIntro->getComponent<Quillon::LevelIntroControl>()->startButtonContainer);
    p.frames(40);
    Quillon::ObjectsToFindControl& otf = *control->otfc();
    engine::Camera& camera = *control->mainCamera;
    engine::SceneObject* dog = nullptr;
    for (const auto& d : otf.objectsToFind)
        if (d && scenario::tapReaches(e, camera, *d)) {
            dog = d.get();
            break;
        }
    if (!dog) return fail("no dog in view from the start");
    p.pinch(scenario::screenPointOf(camera, *dog), 120.0f, 12.0f, 3);
    if (!control->magGlassOn) return fail("the pinch did not open the glass");
    p.frames(40);
    shots << "glass " << p.frame() << "\n";
    p.press(*control->hudcontrol->magBackButton);
    if (control->magGlassOn) return fail("the glass button did not close the glass");
    p.frames(40);
    p.press(*control->hudcontrol->hudHints);
    if (control->hintActive == 0) return fail("the hint button started no hint");
    if (!p.waitFor([&] { return control->hintDogBark->activeInHierarchy(); }, 200)) return fail("no bark bubble");
    p.frames(20);
    shots << "hint " << p.frame() << "\n";
    p.frames(10);
    shots << "end " << p.frame() << "\n";
    return true;
}

// Level 4 on a game that has got to it: a dog found, then the pause panel's
// quit back to the front end.
bool quitThroughPause(Player& p, std::ostream& shots) {
    engine::Engine& e = p.e();
    Quillon::Control* control = levelControl(p);
    if (!control || !passTitle(p, *control)) return false;
    p.frames(45);
    p.press(*control->levelIntro->getComponent<Quillon::LevelIntroControl>()->startButtonContainer);
    p.frames(60);
    Quillon::ObjectsToFindControl& otf = *control->otfc();
    engine::Camera& camera = *control->mainCamera;
    for (std::size_t i = 0; i < otf.objectsToFind.size(); ++i)
        if (otf.objectsToFind[i] && scenario::tapReaches(e, camera, *otf.objectsToFind[i])) {
            p.click(scenario::screenPointOf(camera, *otf.objectsToFind[i]));
            break;
        }
    p.frames(50);
    p.press(*control->hudcontrol->pauseButton);
    p.frames(20);
    engine::SceneObject* quit = e.find(Quillon::content::levelUiNames::kQuitButton);
    if (!quit) return fail("no quit button on the pause panel");
    p.press(*quit);
    if (!p.waitFor([&] { return e.sceneManager().activeSceneIndex() == 0; }, 240)) return fail("the front end did not load");
    p.frames(60);
    shots << "end " << p.frame() << "\n";
    return true;
}

// A level straight from its scene on a game that has got to it: past its
// title (where it has one) and its intro, the opening view as play begins.
bool opening(Player& p, std::ostream& shots) {
    Quillon::Control* control = levelControl(p);
    if (!control || !passTitle(p, *control)) return false;
    p.frames(45);
    p.press(*control->levelIntro->getComponent<Quillon::LevelIntroControl>()->startButtonContainer);
    p.frames(60);
    shots << "opening " << p.frame() << "\n";
    shots << "end " << p.frame() << "\n";
    return true;
}

// The store from the main menu's coin counter, then each page by its tab.
bool storePages(Player& p, std::ostream& shots) {
    engine::Engine& e = p.e();
    if (!p.waitFor([&] { return e.find(ui::kCoinsStoreButton) != nullptr; }, 120)) return fail("no coin counter");
    p.frames(40);
    p.press(*e.find(ui::kCoinsStoreButton));
    p.frames(30);
    shots << "store_coins " << p.frame() << "\n";
    const std::string panel = e.find(ui::kStoreWide) ? ui::kStoreWide : ui::kStoreSquare;
    for (const char* tab : {"Energy", "Hints", "Packs", "Glasses"}) {
        engine::SceneObject* t = e.find(panel + " Tab " + tab);
        if (!t) return fail(std::string("no store tab ") + tab);
        p.press(*t);
        p.frames(20);
        std::string name = tab;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        shots << "store_" << name << " " << p.frame() << "\n";
    }
    shots << "end " << p.frame() + 2 << "\n";
    return true;
}

// A level whose lesson is still to come, past its title and intro, as the
// officer has typed out the lesson's first line whole.
bool lessonStep(Player& p, std::ostream& shots) {
    Quillon::Control* control = levelControl(p);
    if (!control || !passTitle(p, *control)) return false;
    p.frames(45);
    p.press(*control->levelIntro->getComponent<Quillon::LevelIntroControl>()->startButtonContainer);
    auto firstLineOut = [&] {
        const Quillon::TutorialControl* tc = control->tutorialControl.get();
        return tc && !tc->tutorialTexts.empty() && !tc->tutorialTextsCopy.empty() && tc->tutorialTexts[0] &&
               !tc->tutorialTextsCopy[0].empty() && tc->tutorialTexts[0]->text() == tc->tutorialTextsCopy[0];
    };
    if (!p.waitFor(firstLineOut, 60 * 30)) return fail("the officer never finished the lesson's first line");
    p.frames(10);
    shots << "lesson " << p.frame() << "\n";
    shots << "end " << p.frame() << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // "opening3": level 3's opening view.
    const bool openingMode = mode.size() == 8 && mode.compare(0, 7, "opening") == 0 && mode[7] >= '1' && mode[7] <= '9';
    // "lesson2": the officer's lesson in level 2.
    const bool lessonMode = mode.size() == 7 && mode.compare(0, 6, "lesson") == 0 && mode[6] >= '1' && mode[6] <= '3';
    if (argc != 6 || (mode != "loop" && mode != "glass" && mode != "quit" && mode != "store" && !openingMode && !lessonMode)) {
        std::cerr << "usage: desktop_level_loop_script loop|glass|quit|store|openingN|lessonN WIDTH HEIGHT SCRIPT SHOTS\n";
        return 2;
    }
    std::ofstream script(argv[4]), shots(argv[5]);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (mode == "loop") {
        script << "# The complete loop: privacy panel, level 1 to its end, back to the results.\n";
        Player p(width, height, script);
        return play(p, shots) ? 0 : 1;
    }
    if (mode == "store") {
        script << "# The store from the main menu's coin counter, each page by its tab.\n";
        Player p(width, height, script, -1, false, Player::storeGame);
        return storePages(p, shots) ? 0 : 1;
    }
    if (openingMode) {
        const int level = mode[7] - '1';
        script << "# Level " << level + 1 << " from its scene: its title and intro passed, play begun.\n";
        Player p(width, height, script, level);
        return opening(p, shots) ? 0 : 1;
    }
    if (mode == "quit") {
        script << "# Level 4: a dog found, then the level left through the pause panel.\n";
        Player p(width, height, script, 3);
        return quitThroughPause(p, shots) ? 0 : 1;
    }
    if (lessonMode) {
        const int level = mode[6] - '1';
        script << "# Level " << level + 1 << " with its lesson to come: the officer's first line typed out.\n";
        Player p(width, height, script, level, true);
        return lessonStep(p, shots) ? 0 : 1;
    }
    script << "# Level 2: the glass over a dog, then a hint with its bubble.\n";
    Player p(width, height, script, 1);
    return glassAndHint(p, shots) ? 0 : 1;
}
