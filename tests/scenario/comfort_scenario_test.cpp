// The comfort and quality options played through the frame loop: the
// settings rows change the save and the display at once and are there again
// after a restart, reduced motion shortens the hint's flight and changes
// nothing the rules decide, the back key closes each of a level's popups,
// and the cues of the level select and the HUD read by shape as well as by
// colour.
#include <functional>

#include "content/ComfortRowsUi.h"
#include "content/Icons.h"
#include "content/LevelUiParts.h"
#include "engine/ui/Layout.h"
#include "game/Comfort.h"
#include "tests/scenario/LevelScenario.h"

namespace scenario {
namespace {

namespace rows = Quillon::content::comfortNames;
namespace lui = Quillon::content::levelUiNames;

// Adds ways of looking at the screen to the level scenario; pressing, tapping and restarting come
// from the base. The helpers look an object up by name or ask the runner for its engine at each
// call and keep no pointer, so a test may go on using them after a restart or a scene change.
class Comfort : public LevelScenario {
protected:
    // Takes the first text found on or below the button. A button without one gives a text that no
    // expected label equals, so the check fails with a readable message.
    std::string labelOf(const char* button) {
        engine::Text* t = object(button).getComponentInChildren<engine::Text>();
        return t ? t->text() : "<no text>";
    }
    // The name of what has the keyboard's selection. With nothing selected it gives a name of its
    // own, so the Tab loop can compare and log the answer without a null check.
    std::string selected() {
        engine::Selectable* s = runner.engine().eventSystem().selectedSelectable();
        return s ? s->sceneObject().name() : "<nothing>";
    }
    // The named object must carry a Toggle itself; a toggle on a child is not looked for.
    bool isOn(const char* toggle) { return object(toggle).getComponent<engine::Toggle>()->isOn(); }
    const engine::DisplayOptions& display() { return runner.engine().display(); }
    // The graphic is drawn this frame, and not fully see-through.
    bool drawn(const engine::SceneObject& o) {
        // Matched by address, not by name. The first draw item of the object decides, and an
        // object that is hidden or has no graphic in the list counts as not drawn.
        for (const engine::UiDrawItem& item : engine::uiDrawList(runner.engine()))
            if (&item.graphic->sceneObject() == &o) return item.color.a > 0.0f;
        return false;
    }
    // The share of a sprite's picture that is painted at all: its shape.
    static float opaqueShare(const engine::SceneObject& o) {
        // A missing image, sprite or texture gives -1, which no real share can be, since those lie
        // from 0 to 1.
        const engine::Image* image = o.getComponent<engine::Image>();
        if (!image || !image->sprite() || !image->sprite()->texture) return -1.0f;
        const std::vector<std::uint8_t>& rgba = image->sprite()->texture->pixels();
        int n = 0;
        // Four bytes make a pixel and the alpha is the fourth, so the walk starts at 3 and goes on
        // by 4. Alpha must be above 16, which leaves out almost clear pixels. Two pixels with
        // alpha 200 and 10 give n = 1 and a share of 1 / 2 = 0.5.
        for (std::size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 16 ? 1 : 0;
        return rgba.empty() ? -1.0f : static_cast<float>(n) / static_cast<float>(rgba.size() / 4);
    }
};

// Each change is looked for in three places: the row's label, the engine's display options, and
// the save read again from the device. A row that changed only one of them would fail here.
TEST_F(Comfort, TheSettingsRowsChangeTheSaveAndTheDisplayAtOnceAndAreThereAfterARestart) {
    // With the starter pack marked as bought its popup does not come up, so nothing covers the
    // settings while the rows are pressed.
    savedGame([] { PlayerPrefs::SetBool(keys::starterofferbought, true); });
    startFrontEnd();
    press(ui::kSettingsButton);
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 100 %");
    EXPECT_EQ(labelOf(rows::kQualityButton), "Quality: automatic\n(the game decides)");
    EXPECT_FALSE(isOn(rows::kReducedMotionToggle));
    EXPECT_FALSE(isOn(rows::kHighContrastToggle));

    // The keyboard reaches the rows as it reaches the other switches.
    std::string path;
    // At most 12 presses of Tab, so a row the keyboard cannot reach ends in a failed check and not
    // in an endless loop. The names passed on the way are kept for the failure message.
    for (int i = 0; i < 12 && selected() != rows::kTextSizeButton; ++i) {
        pressKey(engine::KeyCode::Tab);
        path += " > " + selected();
    }
    ASSERT_EQ(selected(), rows::kTextSizeButton) << path;
    pressKey(engine::KeyCode::Return);
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 125 %");
    EXPECT_FLOAT_EQ(display().textScale, 1.25f);
    // The quality button goes one step a press. The first press leaves automatic, the second
    // arrives at medium, which the save holds as 2.
    press(rows::kQualityButton);
    press(rows::kQualityButton);
    EXPECT_EQ(labelOf(rows::kQualityButton), "Quality: medium\n(no shadows)");
    EXPECT_FALSE(display().shadows);
    EXPECT_FALSE(display().automaticQuality);
    // Medium gives up the shadows but keeps the full resolution; the half resolution belongs to
    // low, checked further down.
    EXPECT_FLOAT_EQ(display().sceneResolution, 1.0f);
    press(rows::kReducedMotionToggle);
    press(rows::kHighContrastToggle);
    EXPECT_TRUE(display().highContrast);

    // Saved on the device as each was pressed.
    reloadSavedGame();
    // The save holds the text size as a whole percentage and the display holds it as a factor: 125
    // here is the 1.25 above.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::textsize), 125);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::quality), 2);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::reducedmotion));
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::highcontrast));

    // The next run starts with them and its panel shows them.
    killAndRestart();
    startFrontEnd();
    // The display is checked before the settings panel is opened, so the saved options must take
    // effect at the start and not when the rows are built.
    EXPECT_FLOAT_EQ(display().textScale, 1.25f);
    EXPECT_FALSE(display().shadows);
    EXPECT_TRUE(display().highContrast);
    press(ui::kSettingsButton);
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 125 %");
    EXPECT_EQ(labelOf(rows::kQualityButton), "Quality: medium\n(no shadows)");
    EXPECT_TRUE(isOn(rows::kReducedMotionToggle));
    EXPECT_TRUE(isOn(rows::kHighContrastToggle));

    // Both buttons go round: 150 % then back to 100 %, low (half the 3D
    // view's resolution) then automatic.
    press(rows::kTextSizeButton);
    EXPECT_FLOAT_EQ(display().textScale, 1.5f);
    press(rows::kTextSizeButton);
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 100 %");
    EXPECT_FLOAT_EQ(display().textScale, 1.0f);
    press(rows::kQualityButton);
    EXPECT_EQ(labelOf(rows::kQualityButton), "Quality: low\n(no shadows, fewer pixels)");
    EXPECT_FLOAT_EQ(display().sceneResolution, 0.5f);
    press(rows::kQualityButton);
    EXPECT_TRUE(display().automaticQuality);
    EXPECT_TRUE(display().shadows);
    EXPECT_FLOAT_EQ(display().sceneResolution, 1.0f);
    // The switch was on, so this press turns it off. The save must follow in this direction too.
    press(rows::kReducedMotionToggle);
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::reducedmotion));
}

// Starts from the last step of both buttons, 150 % and low, so that the labels show values read
// from the save and not the defaults, and one press on the text size must wrap round to 100 %.
TEST_F(Comfort, ThePausePanelHasTheSameRowsOnTheSameSave) {
    startLevel(1, [] {
        PlayerPrefs::SetInt(keys::textsize, 150);
        PlayerPrefs::SetInt(keys::quality, 3);
    });
    dismissIntro();
    tapAt(engine::screenRect(*hud().pauseButton).center());
    ASSERT_TRUE(shown(control().pauseMenu));
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 150 %");
    EXPECT_EQ(labelOf(rows::kQualityButton), "Quality: low\n(no shadows, fewer pixels)");
    EXPECT_FALSE(isOn(rows::kReducedMotionToggle));
    press(rows::kReducedMotionToggle);
    press(rows::kTextSizeButton);
    EXPECT_EQ(labelOf(rows::kTextSizeButton), "Text size: 100 %");
    EXPECT_FLOAT_EQ(display().textScale, 1.0f);
    // Asks the rule that the game code itself reads, since the label and the save alone would not
    // show that the level obeys the switch.
    EXPECT_TRUE(Quillon::comfort::reducedMotion()) << "in force at once, in the level";
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::reducedmotion));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::textsize), 100);
}

// ---- Reduced motion ---------------------------------------------------------------

struct HintFlight {
    // Stays -1 when the camera does not arrive in time, which the test's check for more than 0
    // frames turns into a failure.
    int frames = -1;  // until the camera is at the dog
    int dog = -1;     // the dog the hint showed
    int found = 0;
    int hintsLeft = 0;
};

// Flies the same hint twice, in two separate runs whose saves differ in the reduced-motion switch
// alone, and compares the two records.
TEST_F(Comfort, ReducedMotionShortensTheHintsFlightAndChangesNothingElse) {
    auto fly = [&](bool reduced) {
        HintFlight f;
        startLevel(1, [&] {
            PlayerPrefs::SetInt(keys::hints, 3);
            PlayerPrefs::SetBool(keys::reducedmotion, reduced);
        });
        dismissIntro();
        // Seeded after the intro and right before the tap, so both runs draw the same random
        // numbers from here on. Without it the hint could choose another dog and the two flights
        // could not be compared.
        runner.engine().random().seed(11);
        tapAt(engine::screenRect(*hud().hudHints).center());
        // The dog is kept as an index because the first run's objects are gone after the restart,
        // while the same index can be compared across both runs.
        for (int i = 0; i < dogCount(); ++i)
            if (&dog(i) == control().hintDog.get()) f.dog = i;
        if (f.dog < 0) return f;
        engine::Transform& cam = camera().transform();
        // Up to 256 frames, four seconds at 64 a second. The position is tested before the step,
        // so n is the number of frames run since the tap.
        for (int n = 0; n < 4 * 64; ++n) {
            // Arrived means within 0.05 of the point 12 units back from the dog along the view.
            // With the dog at the origin and the camera looking along +z that point is (0, 0,
            // -12). It is worked out again each frame, so a dog that moves or a camera that turns
            // is followed.
            const engine::Vector3 target = dog(f.dog).transform().position() - cam.forward() * 12.0f;
            if (glm::distance(cam.position(), target) < 0.05f) {
                f.frames = n;
                break;
            }
            runner.step();
        }
        // Tapping the shown dog proves that the shorter flight still ends where the dog can be
        // found.
        tapAt(screenPointOf(dog(f.dog)));
        frames(10);
        f.found = otf().totFound;
        f.hintsLeft = PlayerPrefs::GetInt(keys::hints);
        return f;
    };
    const HintFlight normal = fly(false);
    killAndRestart();
    const HintFlight reduced = fly(true);
    ASSERT_GE(normal.dog, 0);
    ASSERT_GT(normal.frames, 0);
    ASSERT_GT(reduced.frames, 0);
    // Doubling the short flight avoids rounding: 20 frames against 41 pass, since 40 < 41, where
    // 41 / 2 would round down to 20 and fail.
    EXPECT_LT(reduced.frames * 2, normal.frames) << "in " << reduced.frames << " frames, not " << normal.frames;
    EXPECT_EQ(reduced.dog, normal.dog);
    EXPECT_EQ(normal.found, 1);
    EXPECT_EQ(reduced.found, normal.found);
    EXPECT_EQ(reduced.hintsLeft, normal.hintsLeft);
}

TEST_F(Comfort, ReducedMotionStopsTheTapToPlayPulse) {
    startLevel(0, [] { PlayerPrefs::SetBool(keys::reducedmotion, true); });
    for (int f = 0; f < 40 * 64 && !shown(control().tapToPlay); ++f) runner.step();
    ASSERT_TRUE(shown(control().tapToPlay));
    // Looks at each of 64 frames, one second, because a pulse passes through scale 1 again and
    // again and a single look could catch it there.
    for (int f = 0; f < 64; ++f) {
        runner.step();
        ASSERT_FLOAT_EQ(control().tapToPlay->transform().localScale().x, 1.0f) << "frame " << f;
    }
}

// ---- The back key in a level ---------------------------------------------------------

struct LevelBackCase {
    // Serves as the ending of the test's name as well, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Opens what the back key is to close; returns it.
    std::function<engine::SceneObject*(Comfort&)> open;
};

// GoogleTest finds this function by the argument's type and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const LevelBackCase& c, std::ostream* os) { *os << c.name; }

// The public methods pass on to the fixture's own, so the case lambdas below, which are not
// members, can work the level.
class LevelBackKey : public Comfort, public testing::WithParamInterface<LevelBackCase> {
public:
    void SetUp() override { Comfort::SetUp(); }
    Control& level() { return control(); }
    HUDControl& levelHud() { return hud(); }
    void pressButton(const char* name) { press(name); }
    void tapCentre(const engine::Ref<engine::SceneObject>& o) { tapAt(engine::screenRect(*o).center()); }
};

TEST_P(LevelBackKey, EscapeClosesTheTopmostPanelOnly) {
    startLevel(1, [] {
        // No hints makes the hint button open the popup that the cases need, and no coins makes
        // buying a hint open the second popup over it.
        PlayerPrefs::SetInt(keys::hints, 0);
        PlayerPrefs::SetInt(keys::coins, 0);
    });
    dismissIntro();
    engine::SceneObject* panel = GetParam().open(*this);
    // The panel is read again after Escape through this same pointer, so a new case must return an
    // object that is switched off when closed, not one that is destroyed.
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(panel->activeInHierarchy());
    if (panel != control().pauseMenu.get()) {
        EXPECT_FALSE(shown(control().pauseMenu)) << "the back key closed the popup, and opened nothing";
    }
    if (panel == hud().noCoinsLeftPopup.get()) {
        EXPECT_TRUE(shown(hud().noHintsLeftPopup)) << "one step back only";
    }
}

// The lambdas take a Comfort because LevelBackKey is not yet declared where the case struct is.
// The cast down holds as long as the cases are opened by a LevelBackKey test, which passes itself.
INSTANTIATE_TEST_SUITE_P(
    Panels, LevelBackKey,
    testing::Values(
        LevelBackCase{"Pause",
                      [](Comfort& c) {
                          auto& s = static_cast<LevelBackKey&>(c);
                          s.tapCentre(s.levelHud().pauseButton);
                          return s.level().pauseMenu.get();
                      }},
        LevelBackCase{"NoHintsLeft",
                      [](Comfort& c) {
                          auto& s = static_cast<LevelBackKey&>(c);
                          s.tapCentre(s.levelHud().hudHints);
                          return s.levelHud().noHintsLeftPopup.get();
                      }},
        LevelBackCase{"NoCoinsLeft",
                      [](Comfort& c) {
                          auto& s = static_cast<LevelBackKey&>(c);
                          s.tapCentre(s.levelHud().hudHints);
                          s.pressButton(lui::kBuyOneHintButton);
                          return s.levelHud().noCoinsLeftPopup.get();
                      }},
        LevelBackCase{"Advert",
                      [](Comfort& c) {
                          auto& s = static_cast<LevelBackKey&>(c);
                          // Switched on directly, so the case tests the back key without having to
                          // bring an advert up through play.
                          s.level().fakeAd->setActive(true);
                          return s.level().fakeAd.get();
                      }}),
    [](const testing::TestParamInfo<LevelBackCase>& c) { return std::string(c.param.name); });

// ---- Cues that do not rely on colour ---------------------------------------------------

TEST_F(Comfort, ALockedLevelShowsAPadlockAndSaysLockedTheChosenTabIsUnderlinedAFoundDogGetsABadge) {
    savedGame([] { PlayerPrefs::SetBool(keys::starterofferbought, true); });
    startFrontEnd();
    press(ui::kPlayButton);
    frames(2);
    ASSERT_TRUE(fec().levelSelectShowing());
    // A new game has level 1 open and the rest of the City locked.
    for (int s = 0; s < names::kLevelsPerArea; ++s) {
        SCOPED_TRACE(ui::slotName(s));
        const bool locked = s > 0;
        // An open slot has no lock object at all, so the lookup must find nothing for slot 0 and
        // something for the others.
        engine::SceneObject* lock = runner.engine().find(ui::slotPart(s, "Lock"));
        EXPECT_EQ(lock != nullptr, locked);
        if (!lock) continue;
        engine::SceneObject& icon = object(ui::slotPart(s, "Lock Icon"));
        EXPECT_TRUE(drawn(icon));
        EXPECT_EQ(icon.getComponent<engine::Image>()->sprite()->name,
                  Quillon::content::iconName(Quillon::content::Icon::Lock));
        EXPECT_EQ(object(ui::slotPart(s, "Lock") + " Label").getComponent<engine::Text>()->text(), "LOCKED");
    }
    // The chosen area's tab carries its underline; the others have none.
    const auto& tabs = fec().levelSelect->areaSelectToggles;
    for (std::size_t a = 0; a < tabs.size(); ++a) {
        SCOPED_TRACE(a);
        // A toggle's graphic is its mark, here the underline. Being drawn must match being chosen
        // for each tab, so a second underline fails as much as a missing one.
        engine::Graphic* mark = tabs[a]->graphic();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(drawn(mark->sceneObject()), static_cast<int>(a) == fec().areaChosen);
    }

    // In a level, a found dog's paw turns into a round badge: another shape,
    // not only another colour.
    startLevel(1);
    const float empty = opaqueShare(*hud().hudPaws[0]);
    const float found = opaqueShare(*hud().hudPawsFound[0]);
    // Also rules out the -1 of a missing picture: with both at -1 the next check would compare -1
    // with -1.5 and pass.
    ASSERT_GT(empty, 0.0f);
    EXPECT_GT(found, empty * 1.5f) << "the badge covers far more than the paw print";
}

}  // namespace
}  // namespace scenario
