// What a player reads on each screen of the front end, measured with the
// font the desktop renderer draws in and laid out as it lays text out: no
// text wraps where its lines do not break or runs out of its box, and no two
// texts that show overlap. A text counts as shown when it draws with some
// opacity and no opaque panel drawn after it covers it.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/StickerBook.h"
#include "economy/StickersControl.h"
#include "frontend/LevelSelect.h"
#include "services/AdsController.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/UiRenderer.h"
#include "tests/scenario/FrontEndScenario.h"

using namespace scenario;
namespace book = Quillon::content::stickerBookNames;

namespace {

struct ShownText {
    std::string name;
    std::string text;
    engine::Rect ink;  // screen pixels around the laid-out lines
};

bool overlap(const engine::Rect& a, const engine::Rect& b, float margin) {
    return a.x + margin < b.xMax() && b.x + margin < a.xMax() && a.y + margin < b.yMax() && b.y + margin < a.yMax();
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

// What `cover` leaves of `ink`: nothing when it lies over all of it, the
// rest when it lies across a whole side, else all of it.
engine::Rect uncovered(engine::Rect ink, const engine::Rect& cover) {
    if (inside(ink, cover)) return {};
    const bool acrossX = cover.x <= ink.x + 0.5f && cover.xMax() >= ink.xMax() - 0.5f;
    const bool acrossY = cover.y <= ink.y + 0.5f && cover.yMax() >= ink.yMax() - 0.5f;
    if (acrossX && cover.y <= ink.y + 0.5f && cover.yMax() > ink.y) {
        const float top = ink.yMax();
        ink.y = cover.yMax();
        ink.height = top - ink.y;
    } else if (acrossX && cover.yMax() >= ink.yMax() - 0.5f && cover.y < ink.yMax()) {
        ink.height = cover.y - ink.y;
    } else if (acrossY && cover.x <= ink.x + 0.5f && cover.xMax() > ink.x) {
        const float right = ink.xMax();
        ink.x = cover.xMax();
        ink.width = right - ink.x;
    } else if (acrossY && cover.xMax() >= ink.xMax() - 0.5f && cover.x < ink.xMax()) {
        ink.width = cover.x - ink.x;
    }
    return ink;
}

std::size_t explicitLines(const std::string& text) { return 1 + std::count(text.begin(), text.end(), '\n'); }

class LegibilityScenario : public FrontEndScenario {
protected:
    // Checks the screen as it is drawn now; `screen` names it in failures.
    void checkScreen(const std::string& screen) {
        SCOPED_TRACE(screen);
        const std::vector<engine::UiDrawItem> items = engine::uiDrawList(runner.engine());
        std::vector<ShownText> shown;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* text = dynamic_cast<engine::Text*>(items[i].graphic);
            if (!text || text->text().empty() || items[i].color.a < 0.05f) continue;
            ShownText t{text->sceneObject().name(), text->text(), layOut(items[i], *text)};
            if (t.ink.width <= 0.0f) continue;
            // Opaque panels drawn later hide the text, or cut off the part
            // of it they lie across.
            for (std::size_t j = i + 1; j < items.size() && t.ink.width > 0.0f; ++j)
                if (dynamic_cast<engine::Image*>(items[j].graphic) && items[j].color.a >= 0.999f)
                    t.ink = uncovered(t.ink, items[j].frame.screenRect());
            if (t.ink.width > 0.0f && t.ink.height > 0.0f) shown.push_back(t);
        }
        ASSERT_FALSE(shown.empty());
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const ShownText &a = shown[i], &b = shown[j];
                // A stand-in under its own button reads as the button.
                const bool same = a.text == b.text && std::abs(a.ink.x - b.ink.x) < 1.0f &&
                                  std::abs(a.ink.y - b.ink.y) < 1.0f;
                EXPECT_FALSE(!same && overlap(a.ink, b.ink, 1.0f))
                    << '"' << a.text << "\" (" << a.name << ") overlaps \"" << b.text << "\" (" << b.name << ")";
            }
    }

    // Lays a text out as the renderer does; checks that it keeps its own
    // line breaks and fits its box, and returns where its ink lies.
    engine::Rect layOut(const engine::UiDrawItem& item, engine::Text& text) {
        const engine::UiFrame& f = item.frame;
        const desktop::TextLayout m = desktop::layoutText(fonts_, f, text);
        const float scale = m.scale;
        if (scale < 1e-4f) return {};
        if (!m.face) {
            ADD_FAILURE() << "no font to measure with";
            return {};
        }
        const std::string what = '"' + text.text() + "\" (" + text.sceneObject().name() + ")";
        EXPECT_EQ(m.lines.size(), explicitLines(text.text())) << what << " wraps";
        EXPECT_LE(m.widest, m.width + 0.5f) << what << " is wider than its box";
        EXPECT_LE(m.block, m.height + 0.5f) << what << " is taller than its box";

        // The ink's corners, in the element's units, onto the screen.
        const engine::Rect ink = m.ink();
        const float left = f.rect.x * scale, bottom = f.rect.y * scale;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const engine::Vector2 p : {engine::Vector2(ink.x, ink.y), engine::Vector2(ink.xMax(), ink.y),
                                        engine::Vector2(ink.x, ink.yMax()), engine::Vector2(ink.xMax(), ink.yMax())}) {
            const engine::Vector2 s = f.toScreenPoint((p + engine::Vector2(left, bottom)) / scale);
            minX = std::min(minX, s.x), minY = std::min(minY, s.y);
            maxX = std::max(maxX, s.x), maxY = std::max(maxY, s.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    void clickButton(const std::string& name) {
        press(name);
        frames(2);
    }

    engine::Log fontLog_;
    desktop::FontLibrary fonts_{fontLog_, ""};
};

// Every screen of the front end at the phone's reference size, at the
// desktop window's usual size and in a window shaped like a phone held
// upright.
TEST_F(LegibilityScenario, NoTextOfAnyFrontEndScreenIsCutWrapsOrOverlapsAnother) {
    ASSERT_TRUE(fonts_.hasFont()) << "fonts-dejavu-core is part of the install line";
    for (const engine::Vector2 size :
         {engine::Vector2(1920.0f, 1080.0f), engine::Vector2(1280.0f, 720.0f), engine::Vector2(720.0f, 1280.0f)}) {
        std::ostringstream at;
        at << size.x << "x" << size.y;
        SCOPED_TRACE(at.str());
        runner.setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));

        // A first start: the privacy policy over the main menu.
        savedGame([] { PlayerPrefs::SetBool(keys::PP, false); });
        startFrontEnd();
        frames(30);
        checkScreen("privacy policy");
        clickButton(ui::kReadPrivacyButton);
        checkScreen("privacy policy in full");

        // A player at level 8: the main menu with the free gifts slid in,
        // its settings, the privacy pages and the help.
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 7);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        startFrontEnd();
        advertsFill();
        frames(90);
        checkScreen("main menu");
        if (fec().starterOfferPopup) fec().starterOfferPopup->setActive(false);
        clickButton(ui::kSettingsButton);
        checkScreen("settings");
        clickButton(ui::kSettingsPrivacyButton);
        checkScreen("privacy information from the settings");
        clickButton(ui::kSocialPrivacyButton);
        checkScreen("privacy information, the social network's note");
        clickButton(ui::kPrivacyInfoBackButton);
        clickButton(ui::kSettingsCloseButton);
        clickButton(ui::kHelpButton);
        checkScreen("help");
        clickButton(ui::kHelpDismissButton);
        clickButton(ui::kCoinsStoreButton);
        checkScreen("store");
        clickButton(ui::kStoreCloseButton);

        // The level select, with locked slots and the sticker book's
        // tutorial, once the sticker book has faded in.
        clickButton(ui::kPlayButton);
        frames(90);
        ASSERT_TRUE(fec().levelSelectShowing());
        checkScreen("level select");

        // The sticker book on the City's page with one set to claim, the
        // set's reward, and the City's glass that follows it.
        for (int n = 0; n < 12; ++n) PlayerPrefs::SetInt(keys::sticker(0, n), 1);
        PlayerPrefs::SetBool(keys::setClaimed(0), true);
        PlayerPrefs::SetBool(keys::setClaimed(1), true);
        clickButton(ui::kLevelSelectStickerBook);
        clickButton(book::tabName(0));
        checkScreen("sticker book");
        clickButton(Quillon::StickersControl::setFieldName(2, Quillon::StickersControl::SetField::Claim));
        checkScreen("sticker set reward");
        frames(270);
        checkScreen("sticker book's glass reward");
        clickButton(book::kGlassLaterButton);
        clickButton(book::kCloseButton);

        // The results of level 4, at each of their steps once the stamp has
        // landed, and the starter offer they close with.
        ASSERT_TRUE(walkResultsOfLevelFour([&](const std::string& step) { checkScreen(step); }));
        frames(2);
        checkScreen("results closed with the starter offer");

        // The results of an area's last level close with its welcome.
        savedGame([] {
            PlayerPrefs::SetInt(keys::levelreached, 4);
            PlayerPrefs::SetInt(keys::levelnumber, 4);
            PlayerPrefs::SetBool(keys::levelcomplete, true);
            PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
        });
        startFrontEnd();
        for (int i = 0; i < 1200 && fec().levelSelect->resultsRunning(); ++i) runner.step();
        frames(30);
        checkScreen("area welcome");
    }
}

}  // namespace
