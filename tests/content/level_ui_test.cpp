// The level's interface built on a small level of the test's own (a level
// controller, a camera, three dogs and the store canvas), loaded headless and
// pressed through the engine's input and event system: every field the level
// reads is set, every button reaches the operation it stands for, no two
// buttons that show together overlap, the fade never takes a press, and the
// popup's dog shows through its own camera and answers the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/GlassDesigns.h"
#include "content/LevelPictures.h"
#include "content/LevelUi.h"
#include "content/LevelUiParts.h"
#include "content/UiBuild.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "motion/DogAnimation.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/InterfaceMotion.h"
#include "tests/scenario/FrontEndScenario.h"
#ifdef ZARBO_LEVEL_UI_RENDER
#include "platform/desktop/DesktopApp.h"
#include "tests/platform/desktop/TestWindow.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/UiRenderer.h"
#include "tests/support/TestSupport.h"
#endif

namespace {

using namespace scenario;
using Quillon::Control;
using Quillon::HUDControl;
using Quillon::ObjectsToFindControl;
namespace ui = Quillon::content::levelUiNames;
using engine::Ref;
using engine::SceneObject;

// A store canvas as the front end leaves it: tagged "store", two panels with
// their tabs and pages, hidden.
void buildStore(engine::Engine& e) {
    SceneObject& canvas = Quillon::content::makeCanvas(e, "Test Store Canvas", 10);
    canvas.setTag(names::kStoreTag);
    auto& container = canvas.addComponent<Quillon::StoreContainerControl>();
    // The first panel becomes the container's `sc` and the second its `scIPAD`. Both get the same
    // three tabs and pages, so the button tests can check a page by index whichever panel the HUD
    // picks.
    for (int p = 0; p < 2; ++p) {
        SceneObject& panel = Quillon::content::filler(e, p == 0 ? "Test Store Wide" : "Test Store Square", canvas);
        auto& store = panel.addComponent<Quillon::StoreControl>();
        auto& group = panel.addComponent<engine::ToggleGroup>();
        // Lets the group rest with no tab on, which matches the pages below that all start hidden.
        group.setAllowSwitchOff(true);
        store.storeToggles = group;
        // The index has a meaning for the button tests: they expect page 1 when the store is
        // opened on coins and page 2 when it is opened on hints. Changing the order or number of
        // pages here breaks those checks.
        for (int i = 0; i < 3; ++i) {
            // The tabs sit at x = -400, 0 and 400 and are 200 wide, which leaves a gap of 200
            // between neighbours.
            SceneObject& tab = Quillon::content::element(e, "Tab " + std::to_string(p) + std::to_string(i), panel,
                                                         {0.5f, 1.0f}, {-400.0f + 400.0f * static_cast<float>(i), -100.0f},
                                                         {200.0f, 80.0f});
            auto& t = tab.addComponent<engine::Toggle>();
            t.setGroup(&group);
            store.storeToggleButtons.emplace_back(t);
            // Tab and page are added in the same pass, so storeToggleButtons[i] and storeItems[i]
            // belong together.
            SceneObject& page = Quillon::content::filler(e, "Page " + std::to_string(p) + std::to_string(i), panel);
            // Hidden from the start, so that a page found active after a press was opened by that
            // press.
            page.setActive(false);
            store.storeItems.emplace_back(page);
        }
        // The panels are switched off one by one while the canvas object itself stays active.
        panel.setActive(false);
        (p == 0 ? container.sc : container.scIPAD) = store;
    }
}

// The level the tests play: a level controller, its camera, `dogs` dogs
// and the interface, with the store canvas the front end leaves behind.
struct TestLevel {
    // A plain pointer into the loaded scene, good as long as that scene is. The scene builder
    // fills all three members when the scene is loaded, so before the load they are null.
    HUDControl* hud = nullptr;
    Ref<Control> control;
    Ref<ObjectsToFindControl> otf;
};

// Builds in the order of need: the store first, then the controller, its camera and the list of
// dogs, and the interface last, because its builder is handed the controller and the finished dog
// list.
void buildTestLevel(engine::Engine& e, int dogs, bool title, TestLevel& out) {
    buildStore(e);
    SceneObject& controlObject = e.createObject(names::kLevelControlName);
    Control& c = controlObject.addComponent<Control>();
    // The title choice is given twice, here to the controller and below in the interface options.
    // The two must agree, or the controller would run a title sequence whose objects were not
    // built, or the reverse.
    c.titleOn = title;
    SceneObject& cameraObject = e.createObject("Level Camera");
    // The tag makes this the scene's main camera. The popup test checks that it still is once the
    // popup's own camera exists.
    cameraObject.setTag(engine::Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0.0f, 8.0f, -12.0f});
    c.cameraLevel = cameraObject.addComponent<engine::Camera>();
    SceneObject& otfObject = e.createObject("Objects To Find");
    ObjectsToFindControl& o = otfObject.addComponent<ObjectsToFindControl>();
    // Controller and dog list point at each other, so both links are set before the interface is
    // built on them.
    o.control = c;
    c.otfLevel = o;
    for (int i = 0; i < dogs; ++i) {
        SceneObject& dog = e.createObject("Dog " + std::to_string(i + 1));
        // Dogs stand 4 apart along x: three dogs at -4, 0 and 4, six dogs reaching 16. With a
        // sphere of radius 0.5 on each, no two colliders touch.
        dog.transform().setPosition({-4.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f});
        dog.addComponent<engine::SphereCollider>(0.5f);
        dog.addComponent<Quillon::FollowWaypointsControl>();
        o.objectsToFind.emplace_back(dog);
    }
    Quillon::content::LevelUiOptions options;
    // The same number as the loop above used, so the interface is told of as many dogs as
    // objectsToFind holds.
    options.dogCount = dogs;
    options.title = title;
    out.hud = &Quillon::content::buildLevelInterface(e, options, c, o);
    out.control = c;
    out.otf = o;
}

#ifndef ZARBO_LEVEL_UI_RENDER

// Fixture of the headless tests. loadLevel saves a game, registers a scene and loads it, and the
// scene's builder fills `hud`, `control` and `otf`. A test must call loadLevel before it touches
// them, and must read them afresh after a second call, which replaces them.
class LevelUi : public FrontEndScenario {
protected:
    // Saves the game `edit` leaves and loads a level of `dogs` dogs with the
    // interface; its starts run in the frame this steps.
    void loadLevel(const std::function<void()>& edit = {}, int dogs = 3, bool title = false) {
        // The save is written before the scene is loaded, since the level's starts read it. The
        // button cases count from these values: 200 coins and 3 hints.
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelnumber, 0);
            PlayerPrefs::SetInt(keys::levelreached, 1);
            PlayerPrefs::SetInt(keys::coins, 200);
            PlayerPrefs::SetInt(keys::hints, 3);
            PlayerPrefs::SetString(keys::levelname, "Downtown");  // saved strings keep one word
            // Runs after the defaults, so a test can override any of them or add a key, as the
            // replay tests do with `keys::replay`.
            if (edit) edit();
        });
        // The builder runs later, at the load, so the dog count and title flag are captured by
        // value. Each call registers one more scene under the same name, and loading by the
        // returned index picks the new one.
        const int index = runner.addScene("Level UI Test", [this, dogs, title](engine::Engine& e) {
            TestLevel level;
            buildTestLevel(e, dogs, title, level);
            hud = level.hud;
            control = level.control;
            otf = level.otf;
        });
        ASSERT_TRUE(runner.loadScene(index));
        frames(1);
    }

    // Steps past the fade-in (half a second).
    void pastFade() { frames(40); }

    // The popup test counts on this coming back null for the popup's dog, both before the popup is
    // shown and after it is hidden.
    SceneObject* find(const std::string& name) { return runner.engine().find(name); }

    // The buttons and toggles shown now below `root`.
    std::vector<engine::Selectable*> pressable(SceneObject& root) {
        // Nothing here filters by visibility, so leaving hidden buttons out rests on
        // getComponentsInChildren. The overlap test depends on that when it swaps the buy-one
        // button for the free-hint one inside the same popup.
        std::vector<engine::Selectable*> out;
        for (engine::Selectable* s : root.getComponentsInChildren<engine::Selectable>()) out.push_back(s);
        return out;
    }

    // Null until the first loadLevel.
    HUDControl* hud = nullptr;
    Ref<Control> control;
    Ref<ObjectsToFindControl> otf;
};

// ---- Fields -------------------------------------------------------------------------

TEST_F(LevelUi, SetsEveryFieldTheLevelReads) {
    // Puts every check in one table of name and result, so a single run reports each field that is
    // missing and not just the first.
    loadLevel();
    ASSERT_TRUE(control && otf && hud);
    const Control& c = *control;
    const HUDControl& h = *hud;
    struct Field {
        const char* name;
        bool set;
    };
    // Each lookup falls back to null when the panel itself is missing, so a lost panel ends in the
    // assertion below and not in a crash.
    auto intro = c.levelIntro ? c.levelIntro->getComponent<Quillon::LevelIntroControl>() : nullptr;
    auto pause = c.pauseMenu ? c.pauseMenu->getComponent<Quillon::PauseControl>() : nullptr;
    auto end = otf->allObjectsFoundPopup ? otf->allObjectsFoundPopup->getComponent<Quillon::AllObjectsFoundControl>()
                                         : nullptr;
    // Has to stand before the table: its entries are worked out as the array is built, and they
    // reach through these three pointers.
    ASSERT_TRUE(intro && pause && end);
    // Some entries ask for more than a set pointer: sounds need a clip, the back button needs its
    // PulseButton, and the lists need their exact length. Six paws and six intro dogs are expected
    // although this level has three dogs, so the slots do not follow the dog count.
    const Field fields[] = {
        {"canvas", bool(c.canvas)}, {"hudcontrol", c.hudcontrol.get() == hud}, {"pauseMenu", bool(c.pauseMenu)},
        {"levelIntro", bool(c.levelIntro)}, {"objectsToFindUI", bool(c.objectsToFindUI)},
        {"hintDogBark", bool(c.hintDogBark)}, {"hintHoldNotice", bool(c.hintHoldNotice)}, {"fakeAd", bool(c.fakeAd)},
        {"fadeImage", bool(c.fadeImage)},
        {"allObjectsFoundPopup", bool(otf->allObjectsFoundPopup)}, {"endConfetti", bool(otf->endConfetti)},
        {"cross", bool(otf->cross)}, {"plus5seconds", bool(otf->plus5seconds)},
        {"stickerFoundImage", bool(h.stickerFoundImage)}, {"hintsTotal", bool(h.hintsTotal)}, {"clock", bool(h.clock)},
        {"outOfHintsCoins", bool(h.outOfHintsCoins)}, {"outOfCoinsCoins", bool(h.outOfCoinsCoins)},
        {"stickersFoundSoFar", bool(h.stickersFoundSoFar)}, {"hudHints", bool(h.hudHints)},
        {"hudHintsActive", bool(h.hudHintsActive)}, {"hudHintsWatchAd", bool(h.hudHintsWatchAd)},
        {"magBackButton", h.magBackButton && h.magBackButton->getComponent<Quillon::PulseButton>()},
        {"pauseButton", bool(h.pauseButton)}, {"clearedAnimation", bool(h.clearedAnimation)},
        {"hintsTutorial", bool(h.hintsTutorial)}, {"magTutorial", bool(h.magTutorial)}, {"magOn", bool(h.magOn)},
        {"magOff", bool(h.magOff)}, {"hudTimer", bool(h.hudTimer)}, {"stickerFound", bool(h.stickerFound)},
        {"noHintsLeftPopup", bool(h.noHintsLeftPopup)}, {"noHintsLeftFreeHintButton", bool(h.noHintsLeftFreeHintButton)},
        {"noHintsLeftBuyOneHintButton", bool(h.noHintsLeftBuyOneHintButton)},
        {"noCoinsLeftPopup", bool(h.noCoinsLeftPopup)},
        {"kerchingSound", h.kerchingSound && h.kerchingSound->clip()},
        {"storePopup (found by the HUD)", bool(h.storePopup)},
        {"hudPaws", h.hudPaws.size() == 6 && h.hudPawsFound.size() == 6},
        {"magGlasses", h.magGlasses.size() == Quillon::content::kGlassDesigns &&
                           h.magGlassesOffsets.size() == h.magGlasses.size()},
        {"stickers", h.stickers.size() == 72},
        {"intro texts", intro->locationName && intro->levelNumber}, {"intro dogs", intro->dogsToFind.size() == 6},
        {"intro frames", intro->firstAttemptBonusMessage && intro->findDogsFrame && intro->findStickersFrame},
        {"intro buttons", intro->quitButtonContainer && intro->startButtonContainer},
        {"intro area names", intro->areaNames[0] == "City" && intro->areaNames[5] == "Town"},
        {"pause", pause->levelText && pause->soundOnOffToggle && pause->vibrationsOnOffToggle && pause->firstTimeWarning},
        {"popup texts", end->dogsRewardCoinAmount && end->timeTaken && end->timeRewardCoinAmount &&
                            end->stickersFoundAmount},
        {"popup groups", end->firstTimeBadge && end->timeContainer && end->timeRewardContainer &&
                             end->stickersFoundContainer},
        {"endMusic", end->endMusic && end->endMusic->clip()},
    };
    for (const Field& f : fields) EXPECT_TRUE(f.set) << f.name;
    // The lengths were checked in the table, so an empty list cannot slip through this loop
    // unnoticed. The sprite is tested before its texture is read.
    for (const auto& list : {h.magGlasses, h.stickers})
        for (const auto& sprite : list) EXPECT_TRUE(sprite && sprite->texture);

    // The HUD must carry the name that other code looks it up by.
    EXPECT_EQ(c.hudcontrol->sceneObject().name(), ui::kHud);
    // No title unless asked for.
    EXPECT_FALSE(c.title);
    EXPECT_FALSE(c.tapToPlay);
    // Every interface object is on the "UI" layer.
    for (const char* root : {ui::kCanvas, ui::kFadeCanvas}) {
        // The fade has a canvas of its own, so a walk from the main canvas alone would miss it.
        SceneObject* r = find(root);
        ASSERT_TRUE(r);
        r->visit(true, [&](SceneObject& o) {
            EXPECT_EQ(o.layer(), engine::Layers::UI) << o.name();
            return true;
        });
    }
}

// The counterpart of the title check in the field test. It looks at the state after the one frame
// loadLevel steps: the title is up, the "tap to play" text is still hidden, and so is the HUD.
TEST_F(LevelUi, TheTitleComesOnlyWithTheTitleSequence) {
    loadLevel({}, 3, true);
    ASSERT_TRUE(control->title && control->tapToPlay);
    EXPECT_TRUE(shown(control->title));
    EXPECT_FALSE(shown(control->tapToPlay));
    EXPECT_FALSE(hud->sceneObject().activeInHierarchy());
}

TEST_F(LevelUi, MarksAndTheFadeNeverTakeAPress) {
    loadLevel();
    for (const Ref<engine::Image>* image : {&otf->cross, &otf->plus5seconds, &control->fadeImage}) {
        ASSERT_TRUE(*image);
        // Checked apart from the transparency, because the marks turn nearly opaque later in this
        // test and must let presses through then too.
        EXPECT_FALSE((*image)->raycastTarget()) << (*image)->sceneObject().name();
    }
    EXPECT_FLOAT_EQ(otf->cross->color().a, 0.0f);
    EXPECT_FLOAT_EQ(otf->plus5seconds->color().a, 0.0f);
    EXPECT_TRUE(shown(control->levelIntro));
    press(ui::kIntroStartButton);
    pastFade();
    // The sweep below is meant for normal play, so it must not begin while the fade is still
    // running.
    ASSERT_FLOAT_EQ(control->fadeImage->color().a, 0.0f);

    // In play, a press anywhere on the screen is the scene's unless it lands
    // on one of the HUD's buttons.
    engine::Engine& e = runner.engine();
    // Sweeps a grid of 26 by 15 points, x from 20 to 1895 and y from 20 to 1070. With steps of 75
    // pixels, a stray graphic at least 75 wide and high has a point on it. A hit passes if the
    // object or one of its parents is a button or toggle, so labels and icons on buttons are
    // allowed.
    for (float x = 20.0f; x < 1920.0f; x += 75.0f)
        for (float y = 20.0f; y < 1080.0f; y += 75.0f)
            for (const engine::RaycastResult& hit : e.eventSystem().raycastAll({x, y}))
                EXPECT_TRUE(hit.sceneObject->getComponentInParent<engine::Selectable>())
                    << hit.sceneObject->name() << " takes presses at " << x << ", " << y;

    // A wrong tap shows the cross where it landed; from the fourth on the
    // "+5" shows above it. Neither takes the next press.
    const engine::Vector2 at{1500.0f, 400.0f};
    // Press and release go in separate steps, so the engine sees a finished tap each time. The
    // cross is checked after every tap, the "+5" once after the fourth.
    for (int tap = 1; tap <= 4; ++tap) {
        e.input().touchDown(0, at);
        runner.step();
        e.input().touchUp(0, at);
        runner.step();
        EXPECT_GT(otf->cross->color().a, 0.9f) << "tap " << tap;
    }
    // Both points are in screen pixels; the tolerance of 1.5 leaves room for rounding in the
    // layout.
    EXPECT_LT(glm::distance(engine::screenRect(otf->cross->sceneObject()).center(), at), 1.5f);
    EXPECT_GT(otf->plus5seconds->color().a, 0.9f);
    // Screen y grows upwards, so "above" means a larger y.
    EXPECT_GT(engine::screenRect(otf->plus5seconds->sceneObject()).center().y, at.y + 60.0f);
    // The marks are visible over this very point now, so an empty result shows that they let the
    // press through while drawn, not just while transparent.
    EXPECT_TRUE(e.eventSystem().raycastAll(at).empty());

    // The fade lies over everything, yet the pause button still takes a press.
    press(ui::kPauseButton);
    EXPECT_TRUE(shown(control->pauseMenu));
    press(ui::kResumeButton);
    EXPECT_FALSE(shown(control->pauseMenu));
}

// ---- Buttons ------------------------------------------------------------------------

struct ButtonCase {
    // Goes into the failure trace, since the test's own name holds just a number.
    const char* name;
    // What the panel needs shown before the press (may be empty).
    std::function<void(LevelUi&, Control&, HUDControl&)> before;
    // Name of the object to press, taken from the level's interface names.
    const char* button;
    // Runs straight after the press and reads what the operation left in the controller, the HUD,
    // the engine or the saved keys.
    std::function<void(Control&, HUDControl&, engine::Engine&)> check;
};

// The parameter is an index into buttonCases(), not a case, so the list is built anew for each
// test and the range at the end of this section follows its length.
class LevelUiButtons : public LevelUi, public testing::WithParamInterface<int> {};

// Each case starts from a freshly loaded level in play, with the intro closed and the fade over.
// The numbers in the checks follow from loadLevel's save of 200 coins and 3 hints.
std::vector<ButtonCase> buttonCases() {
    using Quillon::PlayerPrefs;
    // The save still holds 3 hints, so the popup would not come up in the course of play. It is
    // prepared by the HUD and then switched on by hand.
    auto showNoHints = [](LevelUi&, Control&, HUDControl& h) {
        h.initNoHintsLeft();
        h.noHintsLeftPopup->setActive(true);
    };
    return {
        {"pause opens the pause panel", {}, ui::kPauseButton,
         [](Control& c, HUDControl&, engine::Engine& e) {
             EXPECT_TRUE(c.pauseMenu->activeInHierarchy());
             // A time scale of 0 is what stops the game behind the panel.
             EXPECT_FLOAT_EQ(e.time().timeScale(), 0.0f);
         }},
        {"resume closes it", [](LevelUi&, Control& c, HUDControl&) { c.initPauseMenu(); }, ui::kResumeButton,
         [](Control& c, HUDControl&, engine::Engine& e) {
             // The panel was opened through initPauseMenu and not through the pause button, so a
             // broken pause button does not fail this case as well.
             EXPECT_FALSE(c.pauseMenu->activeInHierarchy());
             EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
         }},
        {"quit leaves the level", [](LevelUi&, Control& c, HUDControl&) { c.initPauseMenu(); }, ui::kQuitButton,
         [](Control& c, HUDControl&, engine::Engine& e) {
             // The scene has not changed yet at this point. The press just records where to go and
             // starts the fade, so the check reads the planned transition.
             EXPECT_EQ(c.transitionAfterFade(), Control::SceneTransition::kLeaveLevel);
             EXPECT_TRUE(c.fadingOut());
             // initPauseMenu had stopped time, so leaving has to start it again just as resuming
             // does.
             EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
         }},
        {"the sound toggle switches sound", [](LevelUi&, Control& c, HUDControl&) { c.initPauseMenu(); },
         ui::kSoundToggle,
         [](Control&, HUDControl&, engine::Engine&) { EXPECT_FALSE(PlayerPrefs::GetBool(keys::soundon)); }},
        {"the vibration toggle switches vibration", [](LevelUi&, Control& c, HUDControl&) { c.initPauseMenu(); },
         ui::kVibrationToggle,
         [](Control&, HUDControl&, engine::Engine&) { EXPECT_FALSE(PlayerPrefs::GetBool(keys::vibrationon)); }},
        {"the hint button asks for a hint", {}, ui::kHintButton,
         [](Control& c, HUDControl&, engine::Engine&) {
             // One of the 3 saved hints is spent: 3 - 1 = 2.
             EXPECT_EQ(c.hintActive, 1);
             EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 2);
         }},
        {"the glass button switches the glass on", {}, ui::kGlassButton,
         [](Control& c, HUDControl& h, engine::Engine&) {
             EXPECT_TRUE(c.magGlassOn);
             // `magOff`, not `magOn`, is the object that shows while the glass is on.
             EXPECT_TRUE(h.magOff->activeInHierarchy());
             EXPECT_FALSE(h.magOn->activeInHierarchy());
         }},
        {"buying one hint", showNoHints, ui::kBuyOneHintButton,
         [](Control&, HUDControl& h, engine::Engine&) {
             // One hint costs 125 coins here: 200 - 125 = 75, and the hints go from 3 to 4. The
             // popup closes itself after the purchase.
             EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 75);
             EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 4);
             EXPECT_FALSE(h.noHintsLeftPopup->activeInHierarchy());
         }},
        {"three hints cost more coins than there are", showNoHints, ui::kBuyThreeHintsButton,
         [](Control&, HUDControl& h, engine::Engine&) {
             // The price is above the 200 coins saved, so nothing is sold: the coins stay as they
             // were and the "no coins" popup comes up instead.
             EXPECT_TRUE(h.noCoinsLeftPopup->activeInHierarchy());
             EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 200);
         }},
        {"the hints' store button opens the store on hints", showNoHints, ui::kHintsStoreButton,
         [](Control&, HUDControl& h, engine::Engine&) {
             // A missing store ends the check here, before the pointer is used.
             ASSERT_TRUE(h.storePopup);
             EXPECT_TRUE(h.storePopup->activeInHierarchy());
             // storePopup is one of the panels made in buildStore, since that is where the
             // StoreControl sits.
             auto* store = h.storePopup->getComponent<Quillon::StoreControl>();
             // Page 2 is the hints page of the test's store.
             EXPECT_TRUE(store->storeItems[2]->activeInHierarchy());
         }},
        {"the coins' store button opens the store on coins",
         [](LevelUi&, Control&, HUDControl& h) { h.noCoinsLeftPopup->setActive(true); }, ui::kCoinsStoreButton,
         [](Control&, HUDControl& h, engine::Engine&) {
             ASSERT_TRUE(h.storePopup);
             auto* store = h.storePopup->getComponent<Quillon::StoreControl>();
             // Page 1 is the coins page.
             EXPECT_TRUE(store->storeItems[1]->activeInHierarchy());
         }},
        {"the close buttons close their popups",
         [](LevelUi&, Control&, HUDControl& h) { h.noCoinsLeftPopup->setActive(true); }, ui::kNoCoinsCloseButton,
         [](Control&, HUDControl& h, engine::Engine&) { EXPECT_FALSE(h.noCoinsLeftPopup->activeInHierarchy()); }},
        {"the free hint watches an advert",
         [](LevelUi&, Control&, HUDControl& h) {
             // Sets the popup by hand to its other form, in which the free hint takes the place of
             // buying one.
             h.noHintsLeftPopup->setActive(true);
             h.noHintsLeftBuyOneHintButton->setActive(false);
             h.noHintsLeftFreeHintButton->setActive(true);
             // A marker value. The press is expected to write this key, and the check asks just
             // that 12345 is gone, because the new value is not fixed.
             PlayerPrefs::SetInt(keys::freehint, 12345);
         },
         ui::kFreeHintButton,
         [](Control&, HUDControl&, engine::Engine&) { EXPECT_NE(PlayerPrefs::GetInt(keys::freehint), 12345); }},
        {"the mock advert's close button grants its hint",
         [](LevelUi&, Control& c, HUDControl&) { c.fakeAd->setActive(true); }, ui::kFakeAdCloseButton,
         [](Control& c, HUDControl&, engine::Engine&) {
             // Closing the advert is what pays out: the hints go from 3 to 4.
             EXPECT_FALSE(c.fakeAd->activeInHierarchy());
             EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 4);
         }},
        {"the popup's continue leaves the level",
         [](LevelUi&, Control&, HUDControl&) {}, ui::kContinueButton,
         [](Control& c, HUDControl&, engine::Engine&) { EXPECT_EQ(c.transitionAfterFade(), Control::SceneTransition::kLeaveLevel); }},
        {"the popup's replay restarts the level", [](LevelUi&, Control&, HUDControl&) {}, ui::kReplayButton,
         [](Control& c, HUDControl&, engine::Engine&) {
             EXPECT_EQ(c.transitionAfterFade(), Control::SceneTransition::kRestartLevel);
             // The flag is saved so that the next load knows it is a restart; the transition alone
             // would not outlive the scene.
             EXPECT_TRUE(PlayerPrefs::GetBool(keys::restartlevel));
         }},
    };
}

// Brings the level into play, sets up what the case needs, steps a frame, presses and checks. The
// check follows at once, so a case can read state such as a running fade before it moves on.
TEST_P(LevelUiButtons, PressesItsOperation) {
    // Has to be a copy. The vector is a temporary that ends with this statement, so a reference to
    // its element would dangle.
    const ButtonCase bc = buttonCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(bc.name);
    loadLevel();
    press(ui::kIntroStartButton);
    pastFade();
    // Made a std::string so that the comparisons below compare the text and not the addresses of
    // two character arrays.
    const std::string button = bc.button;
    // The continue and replay buttons live in the level-complete popup, which is shown here; that
    // is why their own `before` steps are empty.
    if (button == ui::kContinueButton || button == ui::kReplayButton) otf->allObjectsFoundPopup->setActive(true);
    if (bc.before) bc.before(*this, *control, *hud);
    // Gives panels that were just switched on a frame to start and be laid out before the press
    // looks for its button.
    frames(1);
    press(bc.button);
    bc.check(*control, *hud, runner.engine());
}

// The range leaves out its end, so 16 cases give the parameters 0 to 15. A new case is picked up
// without a change here, but one put in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Every, LevelUiButtons, testing::Range(0, static_cast<int>(buttonCases().size())));

// Takes three loads: a first play that is started, a replay that is quit and a replay that is
// started. The replays need a load each because quitting already has the level on its way out.
TEST_F(LevelUi, TheIntroStartsTheLevelOrLeavesAReplay) {
    loadLevel();
    press(ui::kIntroStartButton);
    EXPECT_FALSE(shown(control->levelIntro));
    // Reads the save back from storage, so the next check shows that the mark was really saved and
    // not just set in memory.
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::played(0)));

    // A replay for stickers offers both: start, and quit back at once.
    loadLevel([] { PlayerPrefs::SetBool(keys::replay, true); });
    auto* intro = control->levelIntro->getComponent<Quillon::LevelIntroControl>();
    // On a replay this container offers both buttons: the normal start container is hidden, yet
    // the replay's start button is pressed further down.
    EXPECT_TRUE(shown(intro->quitButtonContainer));
    EXPECT_FALSE(shown(intro->startButtonContainer));
    EXPECT_TRUE(shown(intro->findStickersFrame));
    press(ui::kIntroQuitButton);
    EXPECT_EQ(control->transitionAfterFade(), Control::SceneTransition::kLeaveLevel);

    loadLevel([] { PlayerPrefs::SetBool(keys::replay, true); });
    press(ui::kIntroReplayStartButton);
    EXPECT_FALSE(shown(control->levelIntro));
}

// ---- Layout -------------------------------------------------------------------------

TEST_F(LevelUi, NoTwoButtonsShownTogetherOverlap) {
    loadLevel({}, 6);
    Control& c = *control;
    HUDControl& h = *hud;
    // The states build on each other. `show` changes what the state before left and nothing is
    // reset between them, so their order matters: "play" works because it hides the intro, and the
    // free-hint state because the popup is already up.
    struct State {
        const char* name;
        std::function<void()> show;
        // Names the panel whose buttons are compared. Popups from earlier states may still be
        // showing, and limiting the check to one panel keeps their buttons out of it.
        std::function<SceneObject&()> panel;
    };
    const State states[] = {
        {"intro", [] {}, [&]() -> SceneObject& { return *c.levelIntro; }},
        {"play", [&] { c.levelIntro->setActive(false); }, [&]() -> SceneObject& { return h.sceneObject(); }},
        {"pause", [&] { c.pauseMenu->setActive(true); }, [&]() -> SceneObject& { return *c.pauseMenu; }},
        {"no hints, buy one", [&] {
             c.pauseMenu->setActive(false);
             h.noHintsLeftPopup->setActive(true);
         },
         [&]() -> SceneObject& { return *h.noHintsLeftPopup; }},
        {"no hints, free hint", [&] {
             // The two buttons take turns in the popup, so one goes off as the other comes on;
             // shown together they would not be a state the check is meant for.
             h.noHintsLeftBuyOneHintButton->setActive(false);
             h.noHintsLeftFreeHintButton->setActive(true);
         },
         [&]() -> SceneObject& { return *h.noHintsLeftPopup; }},
        {"no coins", [&] { h.noCoinsLeftPopup->setActive(true); }, [&]() -> SceneObject& { return *h.noCoinsLeftPopup; }},
        {"level complete", [&] { otf->allObjectsFoundPopup->setActive(true); },
         [&]() -> SceneObject& { return *otf->allObjectsFoundPopup; }},
        {"mock advert", [&] { c.fakeAd->setActive(true); }, [&]() -> SceneObject& { return *c.fakeAd; }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.show();
        // The layout of a newly shown panel is worked out in a frame, and the overlap check needs
        // the final rectangles.
        frames(1);
        const std::vector<engine::Selectable*> buttons = pressable(s.panel());
        // A panel without buttons would pass the overlap check without testing anything.
        EXPECT_GE(buttons.size(), 1u);
        expectNoOverlappingButtons(buttons);
    }
}

TEST_F(LevelUi, TextsAreLargeEnoughAndFitTheirBoxes) {
    loadLevel({}, 6);
    // Every panel shown at once, so that each text has its laid-out frame.
    for (SceneObject* o : {control->pauseMenu.get(), hud->noHintsLeftPopup.get(), hud->noCoinsLeftPopup.get(),
                           otf->allObjectsFoundPopup.get(), control->fakeAd.get(), hud->stickerFound.get(),
                           hud->clearedAnimation.get(), hud->hintsTutorial.get(), hud->magTutorial.get(),
                           control->hintDogBark.get(), control->hintHoldNotice.get()})
        o->setActive(true);
    frames(1);
    SceneObject* canvas = find(ui::kCanvas);
    ASSERT_TRUE(canvas);
    int texts = 0;
    for (engine::Text* t : canvas->getComponentsInChildren<engine::Text>()) {
        // Texts left blank until play fills them have nothing to measure.
        if (t->text().empty()) continue;
        ++texts;
        SCOPED_TRACE(t->sceneObject().name() + ": " + t->text());
        EXPECT_GE(t->resolvedFontSize(), 32);
        // An estimate, as there is no font in the headless build. The window build repeats these
        // checks with the font the renderer draws in.
        const engine::TextEstimate fit = t->layoutEstimate();
        // A text should have as many lines as its own breaks ask for. "PAWS\nDowntown" has one
        // break and so 2 lines; a third would mean that a line wrapped.
        const std::size_t lines = 1 + static_cast<std::size_t>(std::count(t->text().begin(), t->text().end(), '\n'));
        EXPECT_EQ(fit.lines.size(), lines) << "wraps where its lines do not break";
        // Half a pixel of slack keeps rounding from failing a text that fits exactly.
        EXPECT_LE(fit.size.y, t->rectTransform()->size().y + 0.5f) << "runs out of its box";
    }
    // Guards the loop itself: if the texts were not found, it would pass without measuring
    // anything.
    EXPECT_GT(texts, 30);
}

// ---- The popup's dog ----------------------------------------------------------------

TEST_F(LevelUi, ThePopupDogShowsInItsWindowAndAnswersThePointer) {
    // Follows the popup's dog from not being there, through its camera and window, to a tap that
    // moves it, and ends with it gone again.
    loadLevel();
    press(ui::kIntroStartButton);
    pastFade();
    engine::Engine& e = runner.engine();
    EXPECT_FALSE(find(ui::kPopupDog)) << "the dog comes with the popup";

    otf->allObjectsFoundPopup->setActive(true);
    frames(1);
    SceneObject* dog = find(ui::kPopupDog);
    SceneObject* cameraObject = find(ui::kPopupDogCamera);
    SceneObject* window = find(ui::kDogWindow);
    ASSERT_TRUE(dog && cameraObject && window);
    EXPECT_EQ(dog->tag(), ui::kDogTag);
    auto* dogControl = dog->getComponent<Quillon::EndLevelPopupDogControl>();
    ASSERT_TRUE(dogControl);
    engine::Camera* camera = cameraObject->getComponent<engine::Camera>();
    // The dog's control takes its pointer rays from the popup's camera, although the level's
    // camera remains the engine's main one.
    EXPECT_EQ(dogControl->mainCamera.get(), camera);
    // The level's camera stays the main one and does not reach the dog.
    EXPECT_EQ(engine::Camera::main(e), control->cameraLevel.get());
    // The dog stands farther from the level's camera than that camera can see, so it cannot turn
    // up in the street.
    EXPECT_GT(glm::distance(dog->transform().position(), control->cameraLevel->transform().position()),
              control->cameraLevel->farClipPlane());

    // The camera draws the part of the screen-sized texture under the window,
    // and the window shows just that part.
    ASSERT_TRUE(camera->targetTexture());
    // The texture is as large as the screen so that one set of coordinates serves both: the
    // window's screen rectangle is also the part of the texture the camera draws into and the part
    // the sprite cuts out.
    EXPECT_EQ(camera->targetTexture()->width(), e.screen().width());
    EXPECT_EQ(camera->targetTexture()->height(), e.screen().height());
    const engine::Rect windowRect = engine::screenRect(*window);
    const engine::Rect drawn = camera->pixelRect();
    EXPECT_NEAR(drawn.x, windowRect.x, 0.5f);
    EXPECT_NEAR(drawn.y, windowRect.y, 0.5f);
    EXPECT_NEAR(drawn.width, windowRect.width, 0.5f);
    EXPECT_NEAR(drawn.height, windowRect.height, 0.5f);
    auto* image = window->getComponent<engine::Image>();
    ASSERT_TRUE(image->sprite());
    // Camera and window share one texture, so what the camera draws is shown without a copy.
    EXPECT_EQ(image->sprite()->texture, camera->targetTexture());
    EXPECT_NEAR(image->sprite()->rect.x, windowRect.x, 0.5f);

    // The pointer in the middle of the window lies on the dog.
    const engine::Vector2 middle = windowRect.center();
    engine::RaycastHit hit;
    // The screen point can be used as it stands because the camera draws into just the window's
    // rectangle of a screen-sized texture.
    ASSERT_TRUE(e.physics().raycast(camera->screenPointToRay(middle), hit));
    EXPECT_EQ(hit.collider->sceneObject().tag(), ui::kDogTag);

    // A quick tap on the dog plays its tap action.
    e.input().touchDown(0, middle);
    // One step between touch and release is short enough to count as a tap on the dog.
    runner.step();
    e.input().touchUp(0, middle);
    runner.step();
    EXPECT_EQ(dogControl->animationType, 1);
    auto* animator = dog->getComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    // The control has chosen the action by now; it takes a further frame to reach the animator.
    frames(1);
    EXPECT_EQ(animator->getInteger(Quillon::dogAnimation::kActionType), 1);

    // Hidden with the popup.
    otf->allObjectsFoundPopup->setActive(false);
    EXPECT_FALSE(find(ui::kPopupDog));
}

TEST_F(LevelUi, ThePauseTitleIsPawsAndTheLevelName) {
    loadLevel();
    press(ui::kIntroStartButton);
    pastFade();
    press(ui::kPauseButton);
    frames(1);  // the panel starts in the frame after the press
    auto* pause = control->pauseMenu->getComponent<Quillon::PauseControl>();
    // The second line is the level name that loadLevel put in the save.
    EXPECT_EQ(pause->levelText->text(), "PAWS\nDowntown");
}

// Compares each bit's height before and after eight frames. A bit that falls gets a smaller y,
// while one that left the bottom was put back above the top and has a larger one.
TEST_F(LevelUi, ConfettiFallsWhileShownAndComesBackAtTheTop) {
    loadLevel();
    SceneObject& confetti = *otf->endConfetti;
    confetti.setActive(true);
    auto* fall = confetti.getComponent<Quillon::content::ConfettiFall>();
    ASSERT_TRUE(fall);
    // Without bits the loops below would check nothing.
    ASSERT_FALSE(fall->bits.empty());
    std::vector<float> before;
    for (const auto& b : fall->bits) before.push_back(b.rect->anchoredPosition().y);
    frames(8);
    int fell = 0;
    for (std::size_t i = 0; i < fall->bits.size(); ++i) {
        const float y = fall->bits[i].rect->anchoredPosition().y;
        fell += y < before[i] ? 1 : 0;
        // A bit may sink a little below the bottom edge before it is taken back up; one lower than
        // this was not brought back.
        EXPECT_GT(y, -41.0f);
    }
    // The few that left the bottom came back in above the top.
    EXPECT_GE(fell, static_cast<int>(fall->bits.size()) - 5);
    // The confetti falls in front of the popup, so a bit that took presses would block the buttons
    // behind it.
    for (const auto& b : fall->bits) EXPECT_FALSE(b.rect->sceneObject().getComponent<engine::Image>()->raycastTarget());
}

#else  // ZARBO_LEVEL_UI_RENDER

// ---- Drawn in a real window --------------------------------------------------------

// The popup's dog as the renderer draws it: the window shows the dog's
// camera picture the right way up (sky above, the dog's ground below), with
// the dog in the middle, inside the popup over the dimmed level.
TEST(LevelUiRender, ThePopupShowsItsDogInItsWindow) {
    // Declared first and so destroyed last: the folder outlives the engine and the saved game that
    // use it.
    const zarbotest::TempFolder temp{"zarbo-level-ui"};
    const std::string& folder = temp.path();
    auto e = std::make_unique<engine::Engine>();
    e->application().setPersistentDataPath(folder);
    ASSERT_TRUE(PlayerPrefs::configure(folder, zarbotest::gameKeyText(), nullptr));
    PlayerPrefs::DeleteAll();
    keys::writeResetEntries(false);
    PlayerPrefs::SetInt(keys::levelreached, 1);
    PlayerPrefs::saveGameOnDevice();
    std::string error;
    auto app = desktoptest::openTestWindow(*e, 960, 540, error);
    ASSERT_TRUE(app) << error;

    TestLevel level;
    // The builder writes into `level` by reference when the scene is loaded, so `level` must be
    // declared before the load and stay alive after it.
    e->sceneManager().addScene("Level UI Test", [&](engine::Engine& en) { buildTestLevel(en, 3, false, level); });
    e->loadSceneNow(0);
    while (app->framesRun() < 5) app->frame();
    // The intro is hidden directly, not by its button, since this test is about the picture alone.
    level.control->levelIntro->setActive(false);
    level.otf->allObjectsFoundPopup->setActive(true);
    while (app->framesRun() < 60) app->frame();
    // The capture has to be asked for before the frame it should hold is drawn.
    app->captureNextFrame();
    app->frame();
    const desktop::PixelImage picture = app->capturedFrame();
    ASSERT_FALSE(picture.empty());
    // Kept beside the test for a look at it.
    std::filesystem::create_directories(ZARBO_OUTPUT_DIR);
    const std::string out = std::string(ZARBO_OUTPUT_DIR) + "/level_ui_popup.png";
    // Written before the checks, so that the picture is there to look at when one of them fails.
    desktop::writePng(out, picture);

    engine::SceneObject* window = e->find(ui::kDogWindow);
    ASSERT_TRUE(window);
    const engine::Rect r = engine::screenRect(*window);
    // A window of no size would give a share of 0 everywhere, and the check that expects little
    // green would pass for the wrong reason.
    ASSERT_GT(r.width, 100.0f);
    // Pixels of a band of the window (0 bottom, 1 top) that match `test`, as
    // a fraction of the band.
    auto share = [&](float from, float to, const std::function<bool(const std::uint8_t*)>& test) {
        int hits = 0, all = 0;
        // Two pixels are left out at each edge, where the window blends with its frame. For a
        // window at y = 100 and 200 high, the band from 0.85 to 1 covers the rows 272 to 297.
        for (int y = static_cast<int>(r.y + r.height * from) + 2; y < static_cast<int>(r.y + r.height * to) - 2; ++y)
            for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.xMax()) - 2; ++x) {
                ++all;
                hits += test(picture.at(x, y)) ? 1 : 0;
            }
        // A band too thin for any pixel counts as no match instead of dividing by zero.
        return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    };
    // Each channel must lie within less than 20 of the sky's colour, so a red of 209 still passes
    // and 210 does not.
    auto sky = [](const std::uint8_t* p) { return std::abs(p[0] - 190) < 20 && std::abs(p[1] - 225) < 20 && std::abs(p[2] - 250) < 20; };
    // Compares the channels with each other and not with a fixed colour, so light and shade on the
    // ground do not matter: (90, 130, 80) passes, while the sky's (190, 225, 250) fails on blue.
    auto greenish = [](const std::uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; };
    auto notSky = [&](const std::uint8_t* p) { return !sky(p); };
    EXPECT_GT(share(0.85f, 1.0f, sky), 0.9f) << "the sky fills the top of the window; see " << out;
    EXPECT_GT(share(0.0f, 0.5f, greenish), 0.02f) << "the dog's ground lies in the lower half; see " << out;
    // Together with the check before it, this catches a picture drawn upside down, which would
    // bring the green into the upper half.
    EXPECT_LT(share(0.5f, 1.0f, greenish), 0.01f) << "and not in the upper half; see " << out;
    EXPECT_GT(share(0.3f, 0.7f, notSky), 0.1f) << "the dog stands in the middle; see " << out;

    // The window runs on the engine, so it goes first.
    app.reset();
    e.reset();
}

// Where a text's ink lies on the screen when laid out with the font the
// renderer draws in; checks that it keeps its own line breaks, fits its box
// and is large enough to read.
engine::Rect layOut(desktop::FontLibrary& fonts, const engine::UiDrawItem& item, engine::Text& text) {
    const engine::UiFrame& f = item.frame;
    const desktop::TextLayout m = desktop::layoutText(fonts, f, text);
    if (!m.face) {
        // Reported without stopping the test, as a function that returns a value cannot use the
        // fatal assertions; the empty rectangle lets the caller go on.
        ADD_FAILURE() << "no font to measure with";
        return {};
    }
    const std::string what = '"' + text.text() + "\" (" + text.sceneObject().name() + ")";
    const std::size_t breaks = 1 + static_cast<std::size_t>(std::count(text.text().begin(), text.text().end(), '\n'));
    EXPECT_EQ(m.lines.size(), breaks) << what << " wraps";
    EXPECT_LE(m.widest, m.width + 0.5f) << what << " is wider than its box";
    EXPECT_LE(m.block, m.height + 0.5f) << what << " is taller than its box";
    EXPECT_GE(text.resolvedFontSize(), 32) << what;
    // The size the text asks for and the size the layout ends up drawing are separate values, so
    // both are held to the limit.
    EXPECT_GE(m.size, 32) << what << " is drawn small";
    // The ink's place in the box, as the text is aligned.
    const engine::Rect ink = m.ink();
    const engine::Rect box = f.screenRect();
    // The ink is measured from the box's corner; adding that corner turns it into a place on the
    // screen, where texts from different boxes can be compared.
    return {box.x + ink.x, box.y + ink.y, ink.width, ink.height};
}

// Climbs from the object through its parents. The object itself is the first one compared, so a
// root counts as being under itself.
bool under(const SceneObject& o, const SceneObject& root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->sceneObject() == &root) return true;
    return false;
}

// Every text of every panel, laid out with the font the renderer draws in:
// none wraps where its lines do not break, none runs out of its box, none is
// small, and no two texts of a panel overlap.
TEST(LevelUiRender, EveryTextReadsInTheGamesFont) {
    const zarbotest::TempFolder temp{"zarbo-level-ui"};
    const std::string& folder = temp.path();
    engine::Engine e;
    e.application().setPersistentDataPath(folder);
    // There is no window here to give the screen a size, so it is set by hand before the interface
    // is laid out.
    e.screen().setSize(1920, 1080);
    ASSERT_TRUE(PlayerPrefs::configure(folder, zarbotest::gameKeyText(), nullptr));
    PlayerPrefs::DeleteAll();
    keys::writeResetEntries(false);
    PlayerPrefs::SetBool(keys::Tut3Complete, true);  // the popup shows its sticker count
    PlayerPrefs::saveGameOnDevice();
    TestLevel level;
    e.sceneManager().addScene("Level UI Test", [&](engine::Engine& en) { buildTestLevel(en, 6, true, level); });
    e.loadSceneNow(0);
    // The level's starts run in this step. The panels' objects are gathered after it, so that what
    // the starts set up is in place.
    e.step(kFrame);
    Control& c = *level.control;
    HUDControl& h = *level.hud;
    auto* intro = c.levelIntro->getComponent<Quillon::LevelIntroControl>();
    engine::Log fontLog;
    desktop::FontLibrary fonts(fontLog, "");
    ASSERT_TRUE(fonts.hasFont()) << "fonts-dejavu-core is part of the install line";

    using Objects = std::vector<SceneObject*>;
    // `show` and `hide` are changes to what the panel before left on screen, not a full
    // description, so the panels must be gone through in order. `root` decides which texts are
    // measured.
    struct Panel {
        const char* name;
        SceneObject* root;
        Objects show, hide;
    };
    const Panel panels[] = {
        {"title", e.find(ui::kCanvas), {c.title.get(), c.tapToPlay.get()}, {}},
        {"intro", c.levelIntro.get(), {c.levelIntro.get()}, {c.title.get(), c.tapToPlay.get()}},
        {"intro of a replay", c.levelIntro.get(), {intro->quitButtonContainer.get(), intro->findStickersFrame.get()},
         {intro->startButtonContainer.get(), intro->findDogsFrame.get()}},
        {"play", &h.sceneObject(),
         {&h.sceneObject(), h.stickerFound.get(), h.hintsTutorial.get(), h.magTutorial.get()}, {c.levelIntro.get()}},
        {"play without hints", &h.sceneObject(), {h.hudHintsWatchAd.get()}, {h.hudHintsActive.get()}},
        {"pause", c.pauseMenu.get(), {c.pauseMenu.get()}, {}},
        {"no hints left", h.noHintsLeftPopup.get(), {h.noHintsLeftPopup.get()}, {c.pauseMenu.get()}},
        {"no hints left, free hint", h.noHintsLeftPopup.get(), {h.noHintsLeftFreeHintButton.get()},
         {h.noHintsLeftBuyOneHintButton.get()}},
        {"no coins", h.noCoinsLeftPopup.get(), {h.noCoinsLeftPopup.get()}, {h.noHintsLeftPopup.get()}},
        {"hint", e.find(ui::kCanvas), {c.hintDogBark.get(), c.hintHoldNotice.get()}, {h.noCoinsLeftPopup.get()}},
        {"cleared", e.find(ui::kCanvas), {h.clearedAnimation.get(), c.hintDogBark.get()},
         {h.noCoinsLeftPopup.get(), &h.sceneObject(), c.hintHoldNotice.get()}},
        {"level complete", level.otf->allObjectsFoundPopup.get(), {level.otf->allObjectsFoundPopup.get()},
         {h.clearedAnimation.get(), c.hintDogBark.get()}},
        {"mock advert", c.fakeAd.get(), {c.fakeAd.get()}, {level.otf->allObjectsFoundPopup.get()}},
    };
    // A sticker found: its popup stays up for the two seconds that the
    // panels below take.
    ASSERT_TRUE(h.initStickerFound(11));
    int measured = 0;
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        // Hiding comes first, so an object named in both lists would end up shown.
        for (SceneObject* o : panel.hide) o->setActive(false);
        for (SceneObject* o : panel.show) o->setActive(true);
        // The longest texts the panels are given while playing.
        h.clock->setText("59m 59s");
        // Set again for each panel just before the step that lays the texts out, so the
        // measurements are made with these widths.
        h.stickersFoundSoFar->setText("12/12");
        h.hintsTotal->setText("99");
        e.step(kFrame);
        struct Ink {
            std::string what;
            engine::Rect rect;
        };
        std::vector<Ink> inks;
        // Takes the list the renderer itself would draw from, so a hidden text is not measured.
        for (const engine::UiDrawItem& item : engine::uiDrawList(e)) {
            auto* text = dynamic_cast<engine::Text*>(item.graphic);
            // Other graphics fail the cast and are skipped, as are blank texts and those of panels
            // that are still up but not under this root.
            if (!text || text->text().empty() || !under(text->sceneObject(), *panel.root)) continue;
            inks.push_back({'"' + text->text() + '"', layOut(fonts, item, *text)});
            ++measured;
        }
        EXPECT_FALSE(inks.empty());
        // Compares each pair once: for three texts 0-1, 0-2 and 1-2. The ink is compared and not
        // the boxes, so two boxes may cross as long as their letters do not.
        for (std::size_t i = 0; i < inks.size(); ++i)
            for (std::size_t j = i + 1; j < inks.size(); ++j)
                EXPECT_FALSE(inks[i].rect.overlaps(inks[j].rect)) << inks[i].what << " overlaps " << inks[j].what;
    }
    // A text shown under several panels is counted each time. The sum guards against panels that
    // silently lose most of their texts.
    EXPECT_GT(measured, 60);
}

#endif  // ZARBO_LEVEL_UI_RENDER

}  // namespace
