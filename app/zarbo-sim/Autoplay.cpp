/*
 * Plays the whole game without a window, from the front end through each built level, then prints
 * one row a level and checks the saved game against what was played. autoplay sets up the clock,
 * the saved game and the scenes, loads the first scene and hands over to Bot. Bot::play looks at
 * the scene afresh on each pass and does one step in it: frontEndStep clears popups and starts
 * levels, levelStep opens and closes a level's row and calls playLevel, which searches for
 * stickers and dogs with seekAndTap. The bot acts through touches and reads the game's state to
 * see what they did. Each touch runs frames, and a frame can take the level away, so inLevel() has
 * to be asked again before the level's objects are used.
 */
#include "app/zarbo-sim/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/FrontEndScene.h"
#include "content/GameScenes.h"
#include "content/LevelFiles.h"
#include "content/LevelSightlines.h"
#include "content/LevelUiParts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemClock.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LevelSelect.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/net/SntpClient.h"
#include "platform/services/Browser.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace zarboSim {

namespace {

namespace fe = Quillon::content::frontEndNames;
namespace lv = Quillon::content::levelUiNames;
using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;

// The finished game's count of levels, against which the number of embedded level files is held:
// with fewer files than this, "alldone" must still be zero at the end.
constexpr int kLevelsOfTheGame = 30;

// One row of the printed table. While a level runs, seconds and coins hold the starting reading
// with a minus sign, and the closing reading is added at its end: begun at 12.5 s and finished at
// 95.0 s gives -12.5 + 95.0 = 82.5.
struct LevelLine {
    int level = 0;  // as the code counts
    float seconds = 0;
    int taps = 0, wrongTaps = 0, hints = 0, coins = 0, stickers = 0;
    bool done = false;
};

// Holds what has to last between passes of play(): the rows, the row now open, the level being
// played and the count of idle frames. The runner and the clock are borrowed and must outlive it.
class Bot {
public:
    Bot(headless::HeadlessRunner& runner, engine::ManualClock& clock, int maxFrames)
        : runner_(runner), e_(runner.engine()), clock_(clock), maxFrames_(maxFrames) {}

    // Plays until no built level is left; false when it got stuck.
    bool play();
    const std::vector<LevelLine>& lines() const { return lines_; }
    const std::vector<std::string>& notBuilt() const { return notBuilt_; }
    // Why play() returned false; set before each such return and printed by autoplay.
    std::string stuck;

private:
    // Measured against the runner's own frame count, so the limit covers the whole run and not one
    // level.
    bool outOfTime() const { return runner_.frame() >= maxFrames_; }
    // Stops early once the limit is reached, so a caller can't count on all n frames having
    // passed.
    void frames(int n) {
        for (int i = 0; i < n && !outOfTime(); ++i) runner_.step();
    }
    // Press and release come in separate frames, so a tap takes two. The scene may have changed by
    // the time it returns.
    void tap(engine::Vector2 at) {
        e_.input().touchDown(0, at);
        runner_.step();
        e_.input().touchUp(0, at);
        runner_.step();
    }
    // A finger pressed at `from`, moved by `by` over some frames and lifted.
    void drag(engine::Vector2 from, engine::Vector2 by) {
        // The way is cut into eight equal moves, one a frame: a drag by -400 pixels moves the
        // finger 50 pixels to the left each time.
        const int steps = 8;
        e_.input().touchDown(0, from);
        runner_.step();
        for (int s = 1; s <= steps; ++s) {
            e_.input().touchMove(0, from + by * (static_cast<float>(s) / steps));
            runner_.step();
        }
        // One more frame with the finger at rest, so that it isn't lifted in the same frame as its
        // last move.
        runner_.step();
        e_.input().touchUp(0, from + by);
        runner_.step();
    }
    // The button of that name where it is drawn, when one shows and takes
    // presses.
    engine::SceneObject* button(const std::string& name) {
        engine::SceneObject* o = e_.find(name);
        if (!o || !o->activeInHierarchy()) return nullptr;
        // An object without a Selectable passes as a button too; one that has it must be
        // interactable.
        if (auto* s = o->getComponent<engine::Selectable>(); s && !s->isInteractable()) return nullptr;
        return o;
    }
    // True means that the button was there and was tapped in its middle, not that the game acted
    // on it.
    bool press(const std::string& name) {
        engine::SceneObject* o = button(name);
        if (!o) return false;
        tap(engine::screenRect(*o).center());
        return true;
    }
    bool shows(const engine::Ref<engine::SceneObject>& o) const { return o && o->activeInHierarchy(); }
    // The level being played is still there (a scene change takes it away).
    bool inLevel() const { return static_cast<bool>(level_); }

    // This and levelStep return true when they did something or are waiting on purpose, which sets
    // the idle count back to zero; false makes play() wait ten frames and look again.
    bool frontEndStep();
    bool levelStep(Quillon::Control& control);
    void playLevel(Quillon::Control& control);
    // Pans the camera towards `view` as a finger would.
    void panTo(Quillon::Control& control, const engine::Vector3& view);
    // Looks for `target` (drawn as `seen`) from the views where a tap
    // reaches it, nearest first, and taps it; true when it was found.
    // A point where a tap reaches `target` in the view as it stands.
    std::optional<engine::Vector2> tapPoint(Quillon::Control& control, engine::SceneObject& seen,
                                            engine::SceneObject& target, std::uint32_t mask);
    bool seekAndTap(Quillon::Control& control, engine::SceneObject& seen, engine::SceneObject& target,
                    std::uint32_t mask, const std::function<bool()>& found);

    headless::HeadlessRunner& runner_;
    engine::Engine& e_;
    engine::ManualClock& clock_;
    int maxFrames_;
    std::vector<LevelLine> lines_;
    std::vector<std::string> notBuilt_;
    // Points into lines_, which may move its rows when it grows, so levelStep sets it anew right
    // after each push_back. playLevel and seekAndTap use it without a test; levelStep makes sure
    // that it is set before it calls them.
    LevelLine* current_ = nullptr;
    // What inLevel() asks. It must be set to the current level before playLevel runs, or the
    // searches would stop at once.
    engine::Ref<Quillon::Control> level_;
    // Stickers already searched for, kept because playLevel runs again for the same level as long
    // as dogs are left.
    std::vector<const engine::SceneObject*> tried_;
    // Frames waited in a row without anything to do; any step that acts sets it back to zero.
    int idleFrames_ = 0;
};

// Control is looked up again on each pass, because the last step may have changed the scene. The
// run ends well at the message that no further level can be played, or in the scene
// "AllDogsFound".
bool Bot::play() {
    while (!outOfTime()) {
        const int scene = e_.sceneManager().activeSceneIndex();
        engine::SceneObject* controlObject = e_.find("Control");
        Quillon::Control* control = controlObject ? controlObject->getComponent<Quillon::Control>() : nullptr;
        bool acted = false;
        if (scene == 0) {
            // Comes before frontEndStep, which would otherwise go on pressing buttons past the end
            // of the run.
            if (e_.find(fe::kComingSoonMessage) || e_.find(fe::kAreaLockedMessage)) return true;
            acted = frontEndStep();
        } else if (control) {
            acted = levelStep(*control);
        } else if (scene == e_.sceneManager().indexOf("AllDogsFound")) {
            return true;
        }
        if (!acted) {
            frames(10);
            idleFrames_ += 10;
            // 60 * 120 is 7200 frames, two minutes at 60 frames a second. Waiting goes in tens, so
            // the bot gives up at 7210.
            if (idleFrames_ > 60 * 120) {
                stuck = fmt::format("nothing to do for two minutes of play in scene {} \"{}\"; buttons:", scene,
                                    e_.sceneManager().nameOf(scene));
                // Names the buttons that could still be pressed, to show what the bot failed to
                // recognise.
                for (engine::Selectable* s : e_.findObjectsOfType<engine::Selectable>())
                    if (s->sceneObject().activeInHierarchy() && s->isInteractable())
                        stuck += " \"" + s->sceneObject().name() + "\"";
                return false;
            }
        } else {
            idleFrames_ = 0;
        }
    }
    stuck = "the game did not end within the frames allowed";
    return false;
}

// Does one thing a call and returns, so that the next pass sees what came of it. Popups are tried
// first and the play buttons last, since a popup may lie over them.
bool Bot::frontEndStep() {
    if (press(fe::kAcceptPrivacyButton)) return true;
    if (press("Rate Us Later Button")) return true;
    // Out of energy: the popup goes, and the bot waits for the energy on
    // its own clock (half an hour at a time).
    if (e_.find(fe::kOutOfEnergyPopup) || e_.find(fe::kOutOfEnergyFirstTimePopup)) {
        // Only the first of these buttons that shows is pressed. The clock moves on even when none
        // does, and if the popup comes back the next pass waits another half hour.
        for (const char* name : {"Out Of Energy Close Button", "Out Of Energy First Time Close Button",
                                 "Out Of Energy Continue Button", "Out Of Energy First Time Continue Button"})
            if (press(name)) break;
        clock_.advance(30 * 60);
        frames(120);
        return true;
    }
    // Any popup with its OK.
    for (const char* popup : {fe::kStarterOfferPopup, "Message Popup"}) {
        if (!e_.find(popup)) continue;
        if (press(std::string(popup) + " Continue Button") || press(std::string(popup) + " Close Button")) return true;
    }
    if (press(fe::kStoreCloseButton) || press(fe::kSettingsCloseButton) || press(fe::kHelpDismissButton)) return true;
    // Whatever else shows its OK (an area's welcome, a message).
    for (engine::Selectable* s : e_.findObjectsOfType<engine::Selectable>()) {
        // Matches a name that ends in the suffix and has something before it: in "Area Continue
        // Button", 20 characters, the 16 of the suffix are compared from position 4. The length
        // test comes first, because the unsigned subtraction would wrap round for a shorter name.
        const std::string& name = s->sceneObject().name();
        const std::string suffix = " Continue Button";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            press(name))
            return true;
    }
    // Waiting here counts as a step, so running results neither use up the idle limit nor get a
    // play button pressed during them.
    if (auto* fec = e_.findObjectOfType<Quillon::FrontEndControl>(); fec && fec->levelSelect && fec->levelSelect->resultsRunning()) {
        frames(30);
        return true;
    }
    // Tried before the general play button, so it wins when both show.
    if (press(fe::kPlayLevelButton)) {
        frames(90);
        return true;
    }
    if (press(fe::kPlayButton)) {
        frames(60);
        return true;
    }
    return false;
}

// Goes through a level's stages in order: title, intro, the popup at the end, popups in between,
// and last the search itself.
bool Bot::levelStep(Quillon::Control& control) {
    if (control.titleOn) {
        // The title can't be tapped away yet; returning false has play() wait and try again.
        if (!shows(control.tapToPlay)) return false;
        frames(30);
        tap({static_cast<float>(e_.screen().width()) / 2.0f, static_cast<float>(e_.screen().height()) / 2.0f});
        return true;
    }
    if (press(lv::kIntroStartButton) || press(lv::kIntroReplayStartButton)) {
        frames(60);
        const int level = PlayerPrefs::GetInt(keys::levelnumber);
        // Opens the level's row once the start button was pressed and 60 frames have gone by, so
        // the seconds count from there.
        lines_.push_back({level});
        current_ = &lines_.back();
        current_->seconds = -e_.time().time();
        current_->coins = -PlayerPrefs::GetInt(keys::coins);
        return true;
    }
    Quillon::ObjectsToFindControl& otf = *control.otfc();
    if (shows(otf.allObjectsFoundPopup)) {
        // The popup may be met on several passes until its button can be pressed; the done flag
        // has the figures taken and the time added only once.
        if (current_ && !current_->done) {
            current_->done = true;
            current_->wrongTaps = otf.wrongTaps;
            current_->stickers = otf.stickersFoundThisSession;
            current_->seconds += e_.time().time();
        }
        frames(200);
        if (press(lv::kContinueButton)) {
            frames(120);
            // Coins are read after the button and 120 more frames, so that what the game pays out
            // up to then is in the sum: 40 at the start and 55 now gives 15.
            if (current_) current_->coins += PlayerPrefs::GetInt(keys::coins);
            return true;
        }
        // The button doesn't show yet; the next pass waits again.
        return false;
    }
    if (press(lv::kResumeButton) || press(lv::kNoHintsCloseButton) || press(lv::kFakeAdCloseButton)) return true;
    // Without an open row there is nowhere to count taps, and a finished level needs no more
    // searching.
    if (!current_ || current_->done) return false;
    level_ = engine::Ref<Quillon::Control>(&control);
    playLevel(control);
    return true;
}

// Brings the camera near `view`, first in height, then sideways. It may stop short, so seekAndTap
// looks again for a point to tap from where the camera really stands.
void Bot::panTo(Quillon::Control& control, const engine::Vector3& view) {
    engine::Camera& camera = *control.mainCamera;
    const float w = static_cast<float>(e_.screen().width()), h = static_cast<float>(e_.screen().height());
    const engine::Vector2 middle(w / 2.0f, h * 0.45f);
    const engine::Vector3 at = camera.transform().position();
    const float up = view.y - at.y;
    if (std::fabs(up) > 0.1f) {
        // A finger held below its press point raises the camera, above it
        // lowers it, a little every frame.
        e_.input().touchDown(0, middle);
        runner_.step();
        e_.input().touchMove(0, middle + engine::Vector2(0.0f, up > 0 ? -10.0f : 10.0f));
        // Reckons with 0.2 units of height a frame and adds two frames: for a way of 1.1 that is 6
        // + 2 = 8 frames.
        frames(static_cast<int>(std::ceil(std::fabs(up) / 0.2f)) + 2);
        e_.input().touchUp(0, middle);
        runner_.step();
        frames(20);
        if (!inLevel()) return;
    }
    // The scene follows the finger: the camera goes right as the finger goes
    // left, a screen's breadth at most in one drag.
    float right = glm::dot(view - camera.transform().position(), camera.transform().right());
    // The distance left is measured again after each drag, so an error in one is made good by the
    // next. It ends within 0.05 units of the view or after six drags.
    for (int drags = 0; drags < 6 && std::fabs(right) > 0.05f; ++drags) {
        const float pixels = std::clamp(right / Quillon::Control::kPanUnitsPerPixel, -w * 0.4f, w * 0.4f);
        // Starts half the way off the middle, so that the drag lies evenly about it and stays on
        // the screen. At a width of 1280 the longest is 512 pixels, from x = 896 to x = 384 when
        // the camera goes right.
        drag(middle + engine::Vector2(pixels / 2.0f, 0.0f), engine::Vector2(-pixels, 0.0f));
        frames(20);
        if (!inLevel()) return;
        right = glm::dot(view - camera.transform().position(), camera.transform().right());
    }
}

std::optional<engine::Vector2> Bot::tapPoint(Quillon::Control& control, engine::SceneObject& seen,
                                              engine::SceneObject& target, std::uint32_t mask) {
    namespace content = Quillon::content;
    // Collects the points, on a grid of 6 pixels, where the thing shows from the camera's present
    // place, then picks one that a tap really reaches.
    engine::Camera& camera = *control.mainCamera;
    std::vector<engine::Vector2> points;
    content::SightOptions options;
    options.gridPixels = 6.0f;
    options.onSeen = [&](const engine::Vector3&, const engine::Vector2& p) { points.push_back(p); };
    const std::vector<engine::Vector3> here{camera.transform().position()};
    // The dog's own sight test serves only when the thing drawn is the target itself and the mask
    // is that of dogs.
    const content::DogSight sight = &seen == &target && mask == Quillon::ObjectsToFindControl::dogRayMask()
                                        ? content::sightOfDog(e_, camera, target, here, options)
                                        : content::sightOf(e_, camera, seen, target, mask, here, options);
    if (points.empty()) return std::nullopt;
    // Points near the middle of what shows are tried first. The middle itself isn't tapped, as it
    // need not lie on the thing: for a shape with a gap it can fall into the gap.
    engine::Vector2 middle(0.0f);
    for (const auto& p : points) middle += p;
    middle /= static_cast<float>(points.size());
    std::sort(points.begin(), points.end(),
              [&](const auto& a, const auto& b) { return glm::length(a - middle) < glm::length(b - middle); });
    const float w = static_cast<float>(e_.screen().width()), h = static_cast<float>(e_.screen().height());
    // The ray may meet a part of the thing, so the hit object's parents are searched as well.
    const auto under = [&](const engine::SceneObject* o) {
        for (; o; o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr)
            if (o == &target || o == &seen) return true;
        return false;
    };
    for (const engine::Vector2& p : points) {
        // Keeps 30 pixels from the edges: at 1280 by 720 that leaves x from 30 to 1250 and y from
        // 30 to 690.
        if (p.x < 30 || p.y < 30 || p.x > w - 30 || p.y > h - 30) continue;
        if (e_.eventSystem().isPointerOverGameObject(p)) continue;
        engine::RaycastHit hit;
        if (e_.physics().raycast(camera.screenPointToRay(p), hit, Quillon::ObjectsToFindControl::kTapRayLength, mask) &&
            under(hit.sceneObject))
            return p;
    }
    // No point passed every test, so the sight test's own best point is taken if it found the view
    // tappable and no UI lies there.
    if (sight.viewsTappable > 0 && !e_.eventSystem().isPointerOverGameObject(sight.bestPoint)) return sight.bestPoint;
    return std::nullopt;
}

// Has two stages: it first deals with a camera that is still following or close to a dog, then
// tries views from which a tap should reach the target. `found` reads the level's own state, so it
// may be called only while inLevel() holds. True means that the game counted the find, not just
// that a tap was made.
bool Bot::seekAndTap(Quillon::Control& control, engine::SceneObject& seen, engine::SceneObject& target,
                     std::uint32_t mask, const std::function<bool()>& found) {
    namespace content = Quillon::content;
    engine::Camera& camera = *control.mainCamera;
    Quillon::ObjectsToFindControl& otf = *control.otfc();
    // A tap on a walking dog makes the camera follow it: while it does, no
    // drag pans, and the dog is tapped where it walks; a tap elsewhere
    // brings the camera back.
    // A dog hidden deep in the scenery flies the camera close to it on a
    // tap, and drags wait until a tap elsewhere brings it home.
    const auto zoomed = [&] { return otf.cameraZooming || control.tapToZoomActive != 0; };
    // At most six tries of 30 frames each; when nothing can be tapped, the try is only a wait.
    for (int z = 0; z < 6 && inLevel() && zoomed(); ++z) {
        if (const auto at = tapPoint(control, seen, target, mask)) {
            tap(*at);
            ++current_->taps;
        }
        frames(30);
        if (!inLevel()) return false;
        if (found()) return true;
    }
    if (inLevel() && zoomed()) {
        const float w = static_cast<float>(e_.screen().width()), h = static_cast<float>(e_.screen().height());
        // Looks along a line at 0.6 of the height for the first spot without UI over it, starting
        // at x = 256 on a screen 1280 wide. This tap only frees the camera and isn't added to the
        // row.
        for (float x = 0.2f; x < 0.9f; x += 0.1f)
            if (!e_.eventSystem().isPointerOverGameObject({w * x, h * 0.6f})) {
                tap({w * x, h * 0.6f});
                break;
            }
        // Gives the camera up to 300 frames to come back and goes on as soon as it has.
        for (int f = 0; f < 300 && inLevel() && zoomed(); f += 10) frames(10);
        if (!inLevel()) return false;
    }
    content::SightOptions coarse;
    coarse.panStep = 1.0f;
    coarse.heights = 2;
    coarse.gridPixels = 6.0f;
    // The places the camera can reach in this level, taken as a coarse net. They only suggest
    // where to go; tapPoint tests the real view afterwards.
    const auto views = content::reachableCameraPositions(e_, *control.clc, coarse);
    const content::DogSight sight = &seen == &target && mask == Quillon::ObjectsToFindControl::dogRayMask()
                                        ? content::sightOfDog(e_, camera, target, views, coarse)
                                        : content::sightOf(e_, camera, seen, target, mask, views, coarse);
    std::vector<content::ViewSight> tappable;
    for (const auto& v : sight.seenFrom)
        if (v.tappable) tappable.push_back(v);
    const engine::Vector3 here = camera.transform().position();
    std::sort(tappable.begin(), tappable.end(), [&](const auto& a, const auto& b) {
        return glm::length(a.view - here) < glm::length(b.view - here);
    });
    // Three views at most, so that one hard target can't use up the frames. A dog missed here gets
    // another search when playLevel runs again.
    for (std::size_t i = 0; i < tappable.size() && i < 3; ++i) {
        panTo(control, tappable[i].view);
        // The target may vanish on the way, for instance because a drag's touch found it, so
        // `found` decides.
        if (!inLevel() || !target.activeInHierarchy()) return inLevel() && found();
        // What shows from where the camera came to rest, where no button
        // lies over it and the tap ray meets the thing itself.
        const std::optional<engine::Vector2> at = tapPoint(control, seen, target, mask);
        if (!at) continue;
        tap(*at);
        ++current_->taps;
        frames(30);
        if (!inLevel()) return false;
        if (found()) return true;
    }
    // Asks once more, since the find may have been counted after the last test.
    return inLevel() && found();
}

// One round over everything not yet found. levelStep calls it again until the popup for all dogs
// shows, so a dog that can't be found ends the run at the frame limit and not at the idle limit,
// as each round counts as a step.
void Bot::playLevel(Quillon::Control& control) {
    Quillon::ObjectsToFindControl& otf = *control.otfc();
    // The stickers first: the level ends with its last dog.
    for (const auto& sticker : std::vector<engine::Ref<engine::SceneObject>>(otf.stickersToFind)) {
        // The loop runs over a copy of the list, so a change the game makes to its own list during
        // a search doesn't disturb it.
        if (!sticker || !sticker->activeInHierarchy()) continue;
        // One search a sticker: a player passes one by that does not show.
        if (std::find(tried_.begin(), tried_.end(), sticker.get()) != tried_.end()) continue;
        tried_.push_back(sticker.get());
        // A rise in this count is the sign of success: with 2 found before, the search ends when
        // it reads 3.
        const int before = otf.stickersFoundThisSession;
        seekAndTap(control, *sticker, *sticker, Quillon::ObjectsToFindControl::stickerRayMask(),
                   [&] { return otf.stickersFoundThisSession > before; });
        if (outOfTime() || !inLevel()) return;
    }
    // A hint in the middle of the level, the way a player who has some asks.
    bool hinted = false;
    // inLevel() is tested first because the lists belong to the level and must not be read once it
    // is gone.
    for (std::size_t i = 0; inLevel() && i < otf.objectsToFind.size() && !outOfTime(); ++i) {
        // Phase 0 is a dog still to be found; a search below succeeds when the phase leaves 0.
        if (otf.objectsToFindPhase[i] != 0 || !otf.objectsToFind[i]) continue;
        // Asked for once a round at most, never at the first entry, and only when the player owns
        // hints, none is running and the button shows.
        if (!hinted && i > 0 && PlayerPrefs::GetInt(keys::hints) > 0 && control.hintActive == 0 &&
            shows(control.hudcontrol->hudHints)) {
            tap(engine::screenRect(*control.hudcontrol->hudHints).center());
            frames(120);
            hinted = true;
            ++current_->hints;
        }
        engine::SceneObject& dog = *otf.objectsToFind[i];
        // A miss is only reported, and only while the level is there, since the dog's name goes
        // with it.
        if (!seekAndTap(control, dog, dog, Quillon::ObjectsToFindControl::dogRayMask(),
                        [&] { return otf.objectsToFindPhase[i] != 0; }))
            if (inLevel())
                std::cout << fmt::format("autoplay: level {}: {} not found this time round\n", current_->level + 1,
                                         dog.name());
        frames(40);
    }
    // Time for the popup of the finished level to come up before levelStep looks for it.
    frames(60);
}

}  // namespace

// Returns 0 when every built level was done and the saved game agrees, 2 when the saved game can't
// be set up, and 3 when the bot got stuck or the saved game disagrees. The data folder, clock and
// scenes are set before the first scene loads.
int autoplay(engine::Settings& settings, const AutoplayOptions& options) {
    // Time as the bot lets it pass: the machine's clock, from a day after
    // this build, with no time server to ask.
    settings.set("time.server", "127.0.0.1:9", engine::SettingSource::CommandLine);
    // Subtracting kNtpToUnixSeconds turns the build time into Unix seconds; 86400 seconds are the
    // one day added.
    auto clock = std::make_shared<engine::ManualClock>(net::buildTime() - net::kNtpToUnixSeconds + 86400);
    headless::HeadlessRunner runner;
    engine::Engine& e = runner.engine();
    runner.setDataPath(settings.text("data.dir"));
    runner.setScreenSize(1280, 720);
    e.application().setSystemClock(clock);
    Quillon::content::registerGameScenes(e.sceneManager(), Quillon::content::frontEndConfigFromSettings(settings));
    if (!Quillon::content::configureSavedGame(e, settings)) return 2;
    services::installUrlOpener(e.application(), std::make_shared<services::RecordingBrowser>(e.log()));
    runner.loadScene(0);

    Bot bot(runner, *clock, options.maxFrames);
    const bool ended = bot.play();
    std::cout << "autoplay: level  seconds  taps  wrong  hints  coins  stickers\n";
    int completed = 0;
    for (const LevelLine& l : bot.lines()) {
        std::cout << fmt::format("autoplay: {:5}  {:7.1f}  {:4}  {:5}  {:5}  {:5}  {:8}{}\n", l.level + 1, l.seconds,
                                 l.taps, l.wrongTaps, l.hints, l.coins, l.stickers, l.done ? "" : "  (not finished)");
        if (l.done) ++completed;
    }
    // The saved game as the game left it: every built level complete, and
    // "alldone" only once every level of the game exists.
    const int built = static_cast<int>(Quillon::content::embeddedLevelFiles().size());
    const int reached = PlayerPrefs::GetInt(keys::levelreached);
    const int alldone = PlayerPrefs::GetInt(keys::alldone);
    std::cout << fmt::format("autoplay: {} frames; levels completed {}, level reached {}, alldone {}\n",
                             runner.frame(), completed, reached, alldone);
    if (built < kLevelsOfTheGame) {
        std::string skipped;
        // Takes the built levels to be the first ones without gaps: with 12 built, the list runs
        // from 13 to 30.
        for (int l = built; l < kLevelsOfTheGame; ++l) skipped += fmt::format("{}{}", l > built ? ", " : "", l + 1);
        std::cout << "autoplay: levels not built yet, skipped: " << skipped << "\n";
    }
    if (!ended) {
        std::cout << "autoplay: stuck: " << bot.stuck << "\n";
        return 3;
    }
    // With 12 of 30 levels built, "alldone" has to be 0; with all 30 it has to be above 0.
    const bool allDoneRight = built < kLevelsOfTheGame ? alldone == 0 : alldone > 0;
    // Compares both the game's own record and the bot's count of finished rows with the number
    // built, so neither can hide a level that was passed over.
    if (reached < built || completed < built || !allDoneRight) {
        std::cout << fmt::format("autoplay: the saved game disagrees: {} of {} built levels reached, alldone {}\n",
                                 reached, built, alldone);
        return 3;
    }
    std::cout << fmt::format("autoplay: every built level done ({} of {})\n", built, kLevelsOfTheGame);
    return 0;
}

}  // namespace zarboSim
