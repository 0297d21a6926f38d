// Interface layout: canvas scaling, anchors, pivots and scale giving screen
// rectangles, and the draw list the renderer walks.
#include <gtest/gtest.h>

#include "UiScene.h"

using namespace engine;
using namespace uitest;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

}  // namespace

TEST(Layout, CanvasScalerAndAnchorsGiveScreenRectsOnEveryScreen) {
    // A HUD laid out for 1920 × 1080: a pause button in the top right
    // corner, a bar stretched along the bottom, a label inset in the button,
    // and a hint button pulsing at 1.25 times its size in the middle.
    struct Case {
        int width, height;
        float match;
        float scale;          // expected pixels per canvas unit
        Vector2 canvasSize;   // expected, canvas units
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f, {1920, 1080}},
        {1280, 720, 0.5f, 2.0f / 3.0f, {1920, 1080}},
        {2560, 1080, 0.0f, 4.0f / 3.0f, {1920, 810}},      // wide screen matching the width
        {2560, 1080, 1.0f, 1.0f, {2560, 1080}},            // ... or the height
        {1080, 1920, 0.5f, 1.0f, {1080, 1920}},            // portrait phone: the blend of both
    };
    for (const Case& c : cases) {
        Engine e;
        e.screen().setSize(c.width, c.height);
        SceneObject& canvas = makeCanvas(e, "HUD");
        canvas.addComponent<CanvasScaler>().scaleWithScreenSize({1920, 1080}, c.match);
        SceneObject& pause = makeElement(e, "Pause", canvas, {1, 1}, {-20, -20}, {200, 100}, {1, 1});
        SceneObject& label = e.createObject("Label", &pause.transform());
        label.addComponent<RectTransform>().stretch({10, 10}, {30, 10});
        SceneObject& bar = e.createObject("Bar", &canvas.transform());
        RectTransform& barRect = bar.addComponent<RectTransform>();
        barRect.setAnchors({0, 0}, {1, 0});
        barRect.setPivot({0.5f, 0});
        barRect.setSizeDelta({-40, 150});
        SceneObject& hint = makeElement(e, "Hint", canvas, {0.5f, 0.5f}, {0, 100}, {160, 160});
        hint.transform().setLocalScale(Vector3(1.25f));

        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                                 std::to_string(c.match);
        const float k = c.scale;
        const Vector2 size = c.canvasSize;
        EXPECT_NEAR(canvas.getComponent<Canvas>()->scaleFactor(), k, 1e-4f) << what;
        EXPECT_NEAR(canvas.getComponent<Canvas>()->size().x, size.x, 0.01f) << what;
        EXPECT_NEAR(canvas.getComponent<Canvas>()->size().y, size.y, 0.01f) << what;
        expectRect(screenRect(canvas), 0, 0, static_cast<float>(c.width), static_cast<float>(c.height), what);
        expectRect(screenRect(pause), (size.x - 220) * k, (size.y - 120) * k, 200 * k, 100 * k, what + " pause");
        expectRect(screenRect(label), (size.x - 210) * k, (size.y - 110) * k, 160 * k, 80 * k, what + " label");
        expectRect(screenRect(bar), 20 * k, 0, (size.x - 40) * k, 150 * k, what + " bar");
        expectRect(screenRect(hint), (size.x / 2 - 100) * k, (size.y / 2 + 100 - 100) * k, 200 * k, 200 * k,
                   what + " hint");
        // Canvas-unit rectangles do not depend on the screen.
        const Rect own = pause.getComponent<RectTransform>()->rect();
        expectRect(own, -200, -100, 200, 100, what + " pause rect");
    }
}

TEST(Layout, AnchoredPositionIsTheLocalPositionAndScreenPointsMapBack) {
    Engine e;
    e.screen().setSize(1280, 720);
    SceneObject& canvas = makeCanvas(e, "Canvas");
    canvas.addComponent<CanvasScaler>().scaleWithScreenSize({1920, 1080}, 0.5f);
    SceneObject& panel = makeElement(e, "Panel", canvas, {0, 0}, {300, 200}, {400, 400}, {0, 0});
    SceneObject& cross = makeElement(e, "Cross", panel, {0.5f, 0.5f}, {0, 0}, {64, 64});
    RectTransform& rt = *cross.getComponent<RectTransform>();

    // Interface motion may move either; they are the same numbers.
    cross.transform().setLocalPosition({12, -7, 3});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(12, -7));
    rt.setAnchoredPosition({40, 50});
    EXPECT_EQ(cross.transform().localPosition(), Vector3(40, 50, 3));

    // The wrong-tap cross goes where the player tapped, in pixels.
    rt.setScreenPosition({640, 100});
    EXPECT_NEAR(rt.screenPosition().x, 640, 1e-3f);
    EXPECT_NEAR(rt.screenPosition().y, 100, 1e-3f);
    // Panel centre at (500, 400) canvas units; the tap at (960, 150) units.
    EXPECT_NEAR(rt.anchoredPosition().x, 460, 1e-2f);
    EXPECT_NEAR(rt.anchoredPosition().y, -250, 1e-2f);
    EXPECT_TRUE(rt.containsScreenPoint({640 + 20, 100 - 20}));
    EXPECT_FALSE(rt.containsScreenPoint({640 + 30, 100}));

    // Offsets and sizes with stretched anchors.
    RectTransform& fill = e.createObject("Fill", &panel.transform()).addComponent<RectTransform>();
    fill.stretch();
    EXPECT_EQ(fill.size(), Vector2(400, 400));
    fill.setOffsetMin({10, 20});
    fill.setOffsetMax({-30, -40});
    EXPECT_EQ(fill.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(fill.offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(fill.size(), Vector2(360, 340));
    fill.setSize({100, 50});
    EXPECT_EQ(fill.size(), Vector2(100, 50));

    // Outside any canvas there is no rectangle.
    SceneObject& loose = e.createObject("Loose");
    EXPECT_FALSE(loose.addComponent<RectTransform>().frame().valid);
    EXPECT_EQ(screenRect(loose).width, 0);
}

TEST(Layout, TurnedElementsCoverTheirTurnedCorners) {
    Engine e;
    e.screen().setSize(800, 600);
    SceneObject& canvas = makeCanvas(e, "Canvas");
    SceneObject& card = makeElement(e, "Card", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
    card.transform().setLocalEulerAngles({0, 0, 90});
    const Rect r = screenRect(card);
    expectRect(r, 350, 200, 100, 200, "turned card");
    EXPECT_TRUE(card.getComponent<RectTransform>()->containsScreenPoint({400, 290}));
    EXPECT_FALSE(card.getComponent<RectTransform>()->containsScreenPoint({480, 300}));
}

TEST(Layout, DrawListOrdersCanvasesThenHierarchyAndAppliesGroups) {
    Engine e;
    e.screen().setSize(1000, 1000);
    SceneObject& top = makeCanvas(e, "Popup", 10);
    Image& popup = makeImage(e, "PopupImage", top, {0.5f, 0.5f}, {0, 0}, {100, 100});
    SceneObject& hud = makeCanvas(e, "HUD", 0);
    Image& back = makeImage(e, "Back", hud, {0.5f, 0.5f}, {0, 0}, {500, 500});
    Image& child = makeImage(e, "Child", back.sceneObject(), {0.5f, 0.5f}, {0, 0}, {50, 50});
    Image& later = makeImage(e, "Later", hud, {0.5f, 0.5f}, {0, 0}, {50, 50});
    // A nested canvas that sorts on its own draws above the popup.
    SceneObject& nested = e.createObject("Tooltip", &hud.transform());
    nested.addComponent<Canvas>().setOverrideSorting(true);
    nested.getComponent<Canvas>()->setSortingOrder(20);
    makeImage(e, "TooltipImage", nested, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Hidden ones: an inactive object, a disabled graphic, a disabled canvas.
    makeImage(e, "Inactive", hud, {0.5f, 0.5f}, {0, 0}, {10, 10}).sceneObject().setActive(false);
    makeImage(e, "Disabled", hud, {0.5f, 0.5f}, {0, 0}, {10, 10}).setEnabled(false);
    SceneObject& off = makeCanvas(e, "Off", 5);
    makeImage(e, "OffImage", off, {0.5f, 0.5f}, {0, 0}, {10, 10});
    off.getComponent<Canvas>()->setEnabled(false);

    // Groups: the HUD at half opacity; the back panel's group ignores it.
    hud.addComponent<CanvasGroup>().setAlpha(0.5f);
    later.setColor(Color::white().withAlpha(0.8f));
    back.sceneObject().addComponent<CanvasGroup>().setAlpha(0.4f);

    auto list = uiDrawList(e);
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.graphic->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Child", "Later", "PopupImage", "TooltipImage"}));
    EXPECT_NEAR(list[0].color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(list[2].color.a, 0.4f, 1e-6f);
    EXPECT_EQ(list[3].sortingOrder, 10);
    EXPECT_EQ(list[4].sortingOrder, 20);
    expectRect(list[1].frame.screenRect(), 475, 475, 50, 50, "child");
    EXPECT_NEAR(later.effectiveAlpha(), 0.4f, 1e-6f);

    back.sceneObject().getComponent<CanvasGroup>()->setIgnoreParentGroups(true);
    EXPECT_NEAR(child.effectiveAlpha(), 0.4f, 1e-6f);
    // Fully transparent graphics are not drawn.
    popup.setAlpha(0);
    list = uiDrawList(e);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(uiDrawList(e, true).size(), 5u);
}

TEST(Layout, ImagesKeepTheirSpriteAspectAndTextEstimatesWrapAndFit) {
    Engine e;
    e.screen().setSize(1000, 1000);
    SceneObject& canvas = makeCanvas(e, "Canvas");
    Image& img = makeImage(e, "Dog", canvas, {0.5f, 0.5f}, {0, 0}, {400, 100});
    img.setSprite(Sprite::create(Texture::create(64, 32)));
    img.setPreserveAspect(true);
    // A 2:1 sprite in a 4:1 rectangle is 200 wide, centred on the pivot.
    const Rect r = img.drawRect(img.rectTransform()->rect());
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 100);
    EXPECT_FLOAT_EQ(r.x, -100);
    img.setNativeSize();
    EXPECT_EQ(img.rectTransform()->size(), Vector2(64, 32));

    // 20-unit glyphs are 10 wide: "Find the dog" is 120 units unwrapped.
    const TextEstimate flat = estimateText("Find the dog", 20, false, 1, 0);
    ASSERT_EQ(flat.lines.size(), 1u);
    EXPECT_FLOAT_EQ(flat.size.x, 120);
    EXPECT_FLOAT_EQ(flat.size.y, 24);
    const TextEstimate wrapped = estimateText("Find the dog\nnow", 20, false, 1, 85);
    EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"Find the", "dog", "now"}));
    EXPECT_FLOAT_EQ(wrapped.size.y, 72);
    // A word longer than the line is broken; accents count as one glyph.
    EXPECT_EQ(estimateText("caf\xc3\xa9\xc3\xa9s", 20, false, 1, 30).lines,
              (std::vector<std::string>{"caf", "\xc3\xa9\xc3\xa9s"}));

    Text& label = makeElement(e, "Label", canvas, {0.5f, 0.5f}, {0, 0}, {200, 50}).addComponent<Text>("PAWS\nCity Park");
    label.setBestFit(true);
    label.setBestFitSizes(10, 40);
    // Two lines within 50 units: 50 / 2.4 = 20.8, so 20.
    EXPECT_EQ(label.resolvedFontSize(), 20);
    EXPECT_EQ(label.layoutEstimate().lines.size(), 2u);
    label.setBestFit(false);
    label.setFontSize(30);
    EXPECT_EQ(label.layoutEstimate().lines.size(), 1u);  // the second line is cut
    EXPECT_FLOAT_EQ(label.preferredWidth(), 135);
}
