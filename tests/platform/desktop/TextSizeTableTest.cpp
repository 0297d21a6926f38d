// The text-size table: every screen of the game built headless and played to
// (the front end's privacy policy, title, menu, settings, level select and
// results; a level's intro, HUD, pause panel, no-hints popup and
// level-complete popup), and every text that shows on it laid out as the
// renderer lays it out at 100 %, 125 % and 150 % of its size: its lines fit
// its own box, and they lie inside the panel it sits on.
#include <iostream>
#include <sstream>

#include "content/LevelUiParts.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/UiRenderer.h"
#include "tests/scenario/EndSceneScenario.h"
#include "tests/scenario/LevelScenario.h"

using namespace scenario;

namespace {

namespace levelUi = Quillon::content::levelUiNames;

constexpr float kTextSizes[] = {1.0f, 1.25f, 1.5f};

bool inside(const engine::Rect& inner, const engine::Rect& outer, float margin) {
    return inner.x >= outer.x - margin && inner.y >= outer.y - margin && inner.xMax() <= outer.xMax() + margin &&
           inner.yMax() <= outer.yMax() + margin;
}

// The screen rectangle around part of an element (`r` in pixels from its
// box's lower left corner, as a layout gives it).
engine::Rect onScreen(const engine::UiFrame& f, const engine::Rect& r, float scale) {
    const float left = f.rect.x * scale, bottom = f.rect.y * scale;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vector2 p : {engine::Vector2(r.x, r.y), engine::Vector2(r.xMax(), r.y),
                                    engine::Vector2(r.x, r.yMax()), engine::Vector2(r.xMax(), r.yMax())}) {
        const engine::Vector2 s = f.toScreenPoint((p + engine::Vector2(left, bottom)) / scale);
        minX = std::min(minX, s.x), minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x), maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

class TextSizeTable : public LevelScenario {
protected:
    // One line of the table: a text that leaves its box or its panel.
    struct Row {
        std::string screen;
        int percent;
        std::string text, object, problem;
    };

    // The panel a text sits on: the nearest image above it that shows (a
    // toggle's switch is not one: its label sits beside it).
    static const engine::Image* panelOf(const engine::Text& text) {
        for (const engine::Transform* t = text.transform().parent(); t; t = t->parent()) {
            const engine::SceneObject& o = t->sceneObject();
            if (const auto* image = o.getComponent<engine::Image>();
                image && image->isActiveAndEnabled() && image->effectiveColor().a > 0.05f &&
                !dynamic_cast<const engine::Toggle*>(image->tintSource()))
                return image;
        }
        return nullptr;
    }

    // Every text shown now, at every text size.
    void check(const std::string& at, const std::string& name) {
        const std::string screen = name + at;
        engine::Engine& e = runner.engine();
        const engine::Rect whole{0, 0, static_cast<float>(e.screen().width()), static_cast<float>(e.screen().height())};
        const std::vector<engine::UiDrawItem> items = engine::uiDrawList(e);
        int shown = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* text = dynamic_cast<engine::Text*>(items[i].graphic);
            if (!text || text->text().empty() || items[i].color.a < 0.05f) continue;
            const engine::UiFrame& f = items[i].frame;
            // Under an opaque panel drawn after it, it does not show.
            bool covered = false;
            for (std::size_t j = i + 1; j < items.size() && !covered; ++j)
                covered = dynamic_cast<engine::Image*>(items[j].graphic) && items[j].color.a >= 0.999f &&
                          inside(f.screenRect(), items[j].frame.screenRect(), 0.0f);
            if (covered) continue;
            const engine::Image* panel = panelOf(*text);
            const engine::Rect around = panel ? panel->screenRect() : whole;
            ++shown;
            for (float size : kTextSizes) {
                const desktop::TextLayout m = desktop::layoutText(fonts_, f, *text, 0, size);
                if (m.scale < 1e-3f) continue;  // drawn at no size at all
                const int percent = static_cast<int>(std::lround(size * 100));
                const auto fail = [&](const std::string& problem) {
                    rows_.push_back({screen, percent, text->text(), text->sceneObject().name(), problem});
                };
                if (!m.face) {
                    fail("no font to lay it out with");
                    continue;
                }
                std::ostringstream detail;
                if (m.widest > m.width + 0.5f) detail << "wider than its box (" << m.widest << " > " << m.width << " px) ";
                if (m.block > m.height + 0.5f) detail << "taller than its box (" << m.block << " > " << m.height << " px) ";
                if (!inside(onScreen(f, m.ink(), m.scale), around, 1.0f))
                    detail << "out of its panel" << (panel ? " \"" + panel->sceneObject().name() + "\"" : " (the screen)");
                if (!detail.str().empty()) fail(detail.str());
                ++checked_;
                const int own = desktop::layoutText(fonts_, f, *text).size;
                if (size > 1.0f && m.size >= static_cast<int>(std::lround(own * size))) ++grown_;
            }
        }
        EXPECT_GT(shown, 0) << screen << " shows no text";
        screens_.push_back(screen);
    }

    // Plays to every screen and checks each; `at` names the screen size,
    // `resize` sets it again on a restarted engine.
    void playEveryScreen(const std::string& at, const std::function<void()>& resize) {
        // A first start: the title, then the privacy policy over the main menu.
        config.title = true;
        savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
        startFrontEnd();
        frames(4 * 64);
        check(at, "title");
        killAndRestart();
        resize();
        config.title = false;
        savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
        startFrontEnd();
        frames(30);
        check(at, "privacy policy");
        clickButton(ui::kReadPrivacyButton);
        check(at, "privacy policy in full");

        // A player at level 8: the menu, its settings, the level select.
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 7);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        startFrontEnd();
        frames(90);
        check(at, "main menu");
        if (fec().starterOfferPopup) fec().starterOfferPopup->setActive(false);
        clickButton(ui::kSettingsButton);
        check(at, "settings");
        clickButton(ui::kSettingsCloseButton);
        clickButton(ui::kPlayButton);
        frames(90);
        ASSERT_TRUE(fec().levelSelectShowing());
        check(at, "level select");

        // The results of level 4, at each of their steps.
        walkResultsOfLevelFour([&](const std::string& step) { check(at, step); });

        // A level: its intro, the HUD, the no-hints popup, the pause panel and
        // the level-complete popup.
        killAndRestart();
        resize();
        startLevel(1, [] { PlayerPrefs::SetInt(keys::hints, 0); });
        frames(30);
        check(at, "level intro");
        dismissIntro();
        check(at, "HUD");
        tapAt(engine::screenRect(*hud().hudHints).center());
        ASSERT_TRUE(shown(hud().noHintsLeftPopup));
        frames(30);
        check(at, "no-hints popup");
        press(levelUi::kNoHintsCloseButton);
        frames(30);
        ASSERT_FALSE(shown(hud().noHintsLeftPopup));
        tapAt(engine::screenRect(*hud().pauseButton).center());
        ASSERT_TRUE(shown(control().pauseMenu));
        frames(10);
        check(at, "pause");
        press(levelUi::kResumeButton);
        frames(30);
        ASSERT_FALSE(shown(control().pauseMenu));
        // The popup as the level's end shows it (finding every dog is played
        // through in the level scenarios).
        otf().allObjectsFoundPopup->setActive(true);
        frames(60);
        check(at, "level-complete popup");

        // The end scene's two panels, the officer's line said in full.
        for (int alldone : {1, 2}) {
            killAndRestart();
            resize();
            savedGame([alldone] {
                PlayerPrefs::SetInt(keys::levelreached, 30);
                PlayerPrefs::SetInt(keys::alldone, alldone);
            });
            ASSERT_TRUE(Quillon::content::registerGameScenes(runner.engine().sceneManager(), config));
            ASSERT_TRUE(runner.loadScene(names::kEndSceneName));
            ASSERT_GT(framesUntilLineDone(runner), 0);
            frames(60);
            check(at, "end scene " + std::to_string(alldone));
        }
    }

    void clickButton(const std::string& name) {
        press(name);
        frames(2);
    }

    engine::Log fontLog_;
    desktop::FontLibrary fonts_{fontLog_, ""};
    std::vector<Row> rows_;
    std::vector<std::string> screens_;
    int checked_ = 0;
    int grown_ = 0;  // texts at a larger size with room for all of it
};

TEST_F(TextSizeTable, EveryTextOfEveryScreenFitsItsPanelAtEveryTextSize) {
    ASSERT_TRUE(fonts_.hasFont()) << "fonts-dejavu-core is part of the install line";
    // The reference screen and a phone held upright.
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{720, 1280}}) {
        const std::string at = " at " + std::to_string(width) + "x" + std::to_string(height);
        killAndRestart();
        runner.setScreenSize(width, height);
        playEveryScreen(at, [&] { runner.setScreenSize(width, height); });
    }
    std::ostringstream table;
    for (const Row& r : rows_)
        table << "\n  " << r.screen << " | " << r.percent << " % | \"" << r.text << "\" (" << r.object << ") | " << r.problem;
    EXPECT_TRUE(rows_.empty()) << rows_.size() << " of " << checked_ << " texts at a size leave their box or panel:"
                               << table.str();
    EXPECT_GE(screens_.size(), 2 * 11u);
    // How much of the interface has room to grow (the rest keeps its size).
    std::cout << grown_ << " of " << checked_ * 2 / 3 << " texts at 125 % and 150 % have room for the whole size\n";
}

}  // namespace
