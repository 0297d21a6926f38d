// The interface theme on the game's real screens: every button of the front
// end and of a level has the button look, the pressed and disabled tints,
// the bounce and a finger's height; the icon buttons show their icon and are large enough to hit;
// headings speak in the display face and body text does not; and a button
// bounces when let go, unless the player asked for reduced motion.
#include <string>
#include <vector>

#include "content/LevelUiParts.h"
#include "content/UiBuild.h"
#include "motion/InterfaceMotion.h"
#include "tests/scenario/LevelScenario.h"

using namespace scenario;

namespace {

namespace theme = Quillon::content;
namespace levelUi = Quillon::content::levelUiNames;

float brightness(engine::Color c) { return c.r + c.g + c.b; }

class ThemeScenario : public LevelScenario {
protected:
    // Any object by name, shown or hidden; null when there is none.
    engine::SceneObject* anyObject(const std::string& name) {
        for (const auto& o : runner.engine().objects())
            if (o->name() == name && !o->destroyed()) return o.get();
        return nullptr;
    }

    // Every button of the scene now loaded, shown or hidden, carries the
    // theme.
    void expectEveryButtonThemed(const std::string& screen) {
        SCOPED_TRACE(screen);
        int buttons = 0;
        for (const auto& o : runner.engine().objects()) {
            engine::Button* b = o->getComponent<engine::Button>();
            if (!b || o->destroyed()) continue;
            ++buttons;
            const std::string& name = o->name();
            EXPECT_NE(o->getComponent<Quillon::ReleaseBounce>(), nullptr) << name << " does not bounce";
            const engine::ColorBlock& c = b->colors();
            EXPECT_LT(brightness(c.pressed), brightness(c.normal)) << name << " does not darken when held";
            EXPECT_EQ(c.disabled, theme::palette::disabled) << name << " has no disabled look";
            auto* image = dynamic_cast<engine::Image*>(b->targetGraphic());
            ASSERT_NE(image, nullptr) << name;
            EXPECT_GT(image->look().cornerRadius, 0.0f) << name << " has square corners";
            // A finger's height, except a lock that covers a toggle exactly.
            const engine::Transform* parent = o->transform().parent();
            if (!(parent && parent->sceneObject().getComponent<engine::Toggle>())) {
                EXPECT_GE(o->getComponent<engine::RectTransform>()->size().y, theme::kMinTouch)
                    << name << " is too small to hit";
            }
        }
        EXPECT_GT(buttons, 10);
    }

    // The named buttons are round icon buttons showing `icon`, at least a
    // finger wide.
    void expectIconButton(const std::string& name, theme::Icon icon) {
        engine::SceneObject* o = anyObject(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Image* image = o->getComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite()) << name << " shows no icon";
        EXPECT_EQ(image->sprite()->name, std::string(theme::iconName(icon))) << name;
        const engine::Vector2 size = o->getComponent<engine::RectTransform>()->size();
        EXPECT_GE(std::min(size.x, size.y), theme::kMinTouch) << name << " is too small to hit";
    }

    void expectFont(const std::string& name, bool display) {
        engine::SceneObject* o = anyObject(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Text* t = o->getComponent<engine::Text>();
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->font(), display ? std::string(engine::kHeadingFont) : std::string()) << name;
    }

    // The help button's scale while held and over the 0.4 seconds after it
    // is let go, one sample a frame.
    std::vector<float> holdAndLetGo(int heldFrames) {
        engine::SceneObject& help = object(ui::kHelpButton);
        const engine::Vector2 at = engine::screenRect(help).center();
        std::vector<float> scales;
        runner.engine().input().touchDown(0, at);
        for (int i = 0; i < heldFrames; ++i) {
            runner.step();
            scales.push_back(help.transform().localScale().x);
        }
        runner.engine().input().touchUp(0, at);
        for (int i = 0; i < 24; ++i) {
            runner.step();
            scales.push_back(help.transform().localScale().x);
        }
        return scales;
    }

    void startMenu() {
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 7);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        startFrontEnd();
        frames(30);
    }
};

TEST_F(ThemeScenario, EveryScreenBuildsItsButtonsIconsAndHeadingsInTheTheme) {
    // A first start, with the title sequence and the privacy policy.
    config.title = true;
    savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
    startFrontEnd();
    frames(5);
    expectEveryButtonThemed("front end");
    expectIconButton(ui::kSettingsButton, theme::Icon::Settings);
    expectIconButton(ui::kHomeButton, theme::Icon::Back);
    expectIconButton(ui::kSettingsCloseButton, theme::Icon::Close);
    for (const char* heading : {"Game Title", "Privacy Policy Title", "Settings Title", ui::kLevelSelectTitle,
                                "Title Name", "Area Name"})
        expectFont(heading, true);
    for (const char* body : {"Privacy Policy Text", "Energy Value", "Play Button Label"}) expectFont(body, false);

    startLevel(1);
    expectEveryButtonThemed("level");
    expectIconButton(levelUi::kPauseButton, theme::Icon::Pause);
    expectIconButton(levelUi::kGlassButton, theme::Icon::Glass);
    expectIconButton(levelUi::kHintButton, theme::Icon::Hint);
    for (const char* heading : {"Level Intro Number", "Pause Title", "No Hints Left Title", "All Objects Found Title"})
        expectFont(heading, true);
    expectFont(levelUi::kClock, false);
    // A dog still lost is a faint paw, a found one the paw on its disc.
    engine::SceneObject* paw = anyObject("HUD Paw 1");
    ASSERT_NE(paw, nullptr);
    EXPECT_EQ(paw->getComponent<engine::Image>()->sprite()->name, std::string(theme::iconName(theme::Icon::Paw)));
}

TEST_F(ThemeScenario, AButtonBouncesWhenLetGoAndKeepsStillWithReducedMotion) {
    startMenu();
    const std::vector<float> normal = holdAndLetGo(3);
    // Held, it keeps its size, so that a finger lifted near its edge still
    // lands on it.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(normal[static_cast<std::size_t>(i)], 1.0f) << "held, frame " << i;
    float peak = 0.0f;
    for (std::size_t i = 3; i < normal.size(); ++i) peak = std::max(peak, normal[i]);
    EXPECT_GT(peak, 1.04f) << "no bounce on release";
    EXPECT_LE(peak, 1.06f + 1e-4f);
    EXPECT_FLOAT_EQ(normal.back(), 1.0f) << "the bounce does not settle";
    // The bounce is over within a quarter of a second (15 frames) of the
    // release.
    EXPECT_FLOAT_EQ(normal[3 + 16], 1.0f);

    PlayerPrefs::SetBool(keys::reducedmotion, true);
    press(ui::kHelpDismissButton);  // the help the first press opened
    for (float s : holdAndLetGo(3)) EXPECT_FLOAT_EQ(s, 1.0f) << "moved under reduced motion";
}

}  // namespace
