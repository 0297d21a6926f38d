// The event system: what the pointer hits, and clicks played through the
// frame loop with queued touches and mouse buttons.
#include <gtest/gtest.h>

#include "UiScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A small HUD on a 1000 × 1000 screen: a back panel, a hint button with a
// label on it, a pause button, and a popup canvas above all of it.
struct Hud {
    Engine e;
    SceneObject* canvas;
    Image* panel;
    Button* hint;
    Text* hintLabel;
    Button* pause;
    int hintClicks = 0;
    int pauseClicks = 0;

    Hud() {
        e.screen().setSize(1000, 1000);
        canvas = &makeCanvas(e, "HUD");
        panel = &makeImage(e, "Panel", *canvas, {0.5f, 0.5f}, {0, 0}, {800, 800});
        hint = &makeButton(e, "Hint", panel->sceneObject(), {0.5f, 0.5f}, {-200, 0}, {200, 100});
        hintLabel = &makeElement(e, "Label", hint->sceneObject(), {0.5f, 0.5f}, {0, 0}, {150, 50}).addComponent<Text>("Hint");
        pause = &makeButton(e, "Pause", panel->sceneObject(), {0.5f, 0.5f}, {200, 0}, {200, 100});
        hint->onClick.addListener([this] { ++hintClicks; });
        pause->onClick.addListener([this] { ++pauseClicks; });
    }
    static inline const Vector2 kHint{300, 500};
    static inline const Vector2 kPause{700, 500};
    static inline const Vector2 kPanelOnly{500, 200};
    static inline const Vector2 kNothing{50, 50};
};

std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.sceneObject->name());
    return out;
}

}  // namespace

TEST(EventSystem, RaycastListsGraphicsUnderThePointTopmostFirst) {
    Hud h;
    EventSystem& es = h.e.eventSystem();
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)), (std::vector<std::string>{"Label", "Hint", "Panel"}));
    EXPECT_EQ(names(es.raycastAll(Hud::kPanelOnly)), (std::vector<std::string>{"Panel"}));
    EXPECT_TRUE(es.raycastAll(Hud::kNothing).empty());

    // A popup canvas with a higher sorting order lies over everything, and a
    // background canvas with a lower one under everything, whatever the
    // order they were made in.
    SceneObject& popupCanvas = makeCanvas(h.e, "Popup", 5);
    makeImage(h.e, "Popup Back", popupCanvas, {0.5f, 0.5f}, {0, 0}, {1000, 300});
    SceneObject& under = makeCanvas(h.e, "Background", -1);
    makeImage(h.e, "Sky", under, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    EXPECT_EQ(names(h.e.eventSystem().raycastAll(Hud::kHint)),
              (std::vector<std::string>{"Popup Back", "Label", "Hint", "Panel", "Sky"}));
    const auto hits = es.raycastAll(Hud::kHint);
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_GT(hits[1].depth, hits[2].depth);
    EXPECT_EQ(hits[1].screenPosition, Hud::kHint);
}

TEST(EventSystem, RaycastSkipsNonTargetsHiddenAndNonBlockingGroups) {
    Hud h;
    EventSystem& es = h.e.eventSystem();
    // The label lets presses through to its button.
    h.hintLabel->setRaycastTarget(false);
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)), (std::vector<std::string>{"Hint", "Panel"}));
    // A fading overlay that does not block ray casts, even when opaque.
    SceneObject& fade = makeCanvas(h.e, "Fade", 100);
    fade.addComponent<CanvasGroup>().setBlocksRaycasts(false);
    makeImage(h.e, "Black", fade, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)), (std::vector<std::string>{"Hint", "Panel"}));
    // A group that blocks again below one that does not still lets through:
    // the flags AND down the tree.
    SceneObject& inner = makeElement(h.e, "Inner", fade, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    inner.addComponent<CanvasGroup>().setBlocksRaycasts(true);
    makeImage(h.e, "Inner Image", inner, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)), (std::vector<std::string>{"Hint", "Panel"}));
    // A transparent image still catches the pointer (an invisible blocker).
    fade.getComponent<CanvasGroup>()->setBlocksRaycasts(true);
    fade.getComponent<CanvasGroup>()->setAlpha(0);
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)).front(), "Inner Image");
    fade.setActive(false);
    // Disabled graphics and inactive objects are not hit.
    h.hint->sceneObject().getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(names(es.raycastAll(Hud::kHint)), (std::vector<std::string>{"Panel"}));
    h.panel->sceneObject().setActive(false);
    EXPECT_TRUE(es.raycastAll(Hud::kHint).empty());
}

TEST(EventSystem, ClickIsPressAndReleaseOverTheSameButtonBeforeTheFrameUpdates) {
    Hud h;
    // A behaviour that looks, in its update, whether the click has happened.
    struct Watcher : Behaviour {
        const int* clicks;
        std::vector<int> seen;
        void update() override { seen.push_back(*clicks); }
    };
    Watcher& w = h.e.createObject("Watcher").addComponent<Watcher>();
    w.clicks = &h.hintClicks;
    h.e.step(kFrame);

    h.e.input().touchDown(0, Hud::kHint);
    h.e.step(kFrame);
    EXPECT_EQ(h.hintClicks, 0);  // a press alone is no click
    EXPECT_TRUE(h.hint->isPressed());
    EXPECT_EQ(h.e.eventSystem().pressedSelectable(), h.hint);
    h.e.input().touchUp(0, Hud::kHint);
    h.e.step(kFrame);
    EXPECT_EQ(h.hintClicks, 1);
    EXPECT_FALSE(h.hint->isPressed());
    // The update of the release frame already saw the click.
    EXPECT_EQ(w.seen, (std::vector<int>{0, 0, 1}));

    // The mouse does the same.
    h.e.input().mouseMove(Hud::kPause);
    h.e.input().mouseButton(0, true);
    h.e.input().mouseButton(0, false);  // same frame: shown on the next
    h.e.step(kFrame);
    EXPECT_EQ(h.pauseClicks, 0);
    h.e.step(kFrame);
    EXPECT_EQ(h.pauseClicks, 1);
    EXPECT_EQ(h.hintClicks, 1);
}

TEST(EventSystem, PressAndReleaseOverDifferentButtonsIsNoClick) {
    Hud h;
    h.e.input().touchDown(0, Hud::kHint);
    h.e.step(kFrame);
    h.e.input().touchMove(0, Hud::kPause);
    h.e.step(kFrame);
    // Still held, but shown pressed only while the pointer is over it.
    EXPECT_TRUE(h.hint->isPressed());
    EXPECT_EQ(h.hint->state(), Selectable::State::Normal);
    h.e.input().touchUp(0, Hud::kPause);
    h.e.step(kFrame);
    EXPECT_EQ(h.hintClicks, 0);
    EXPECT_EQ(h.pauseClicks, 0);

    // Off the button and back before the release is still a click.
    h.e.input().touchDown(0, Hud::kHint);
    h.e.step(kFrame);
    h.e.input().touchMove(0, Hud::kPanelOnly);
    h.e.step(kFrame);
    h.e.input().touchMove(0, Hud::kHint + Vector2(40, 20));
    h.e.step(kFrame);
    h.e.input().touchUp(0, Hud::kHint + Vector2(40, 20));
    h.e.step(kFrame);
    EXPECT_EQ(h.hintClicks, 1);

    // A press on the panel and a release on a button: no click either.
    h.e.input().touchDown(0, Hud::kPanelOnly);
    h.e.step(kFrame);
    h.e.input().touchUp(0, Hud::kPause);
    h.e.step(kFrame);
    EXPECT_EQ(h.pauseClicks, 0);
}

TEST(EventSystem, NonInteractableButtonsDoNotClickButStillTakeThePress) {
    Hud h;
    h.hint->setInteractable(false);
    tap(h.e, Hud::kHint);
    EXPECT_EQ(h.hintClicks, 0);
    EXPECT_EQ(h.hint->state(), Selectable::State::Disabled);
    // A button under a non-interactable group.
    h.hint->setInteractable(true);
    h.panel->sceneObject().addComponent<CanvasGroup>().setInteractable(false);
    tap(h.e, Hud::kHint);
    tap(h.e, Hud::kPause);
    EXPECT_EQ(h.hintClicks + h.pauseClicks, 0);
    h.panel->sceneObject().getComponent<CanvasGroup>()->setInteractable(true);
    tap(h.e, Hud::kHint);
    EXPECT_EQ(h.hintClicks, 1);

    // A disabled button over another keeps the press from reaching it.
    Button& over = makeButton(h.e, "Cover", *h.canvas, {0.5f, 0.5f}, {-200, 0}, {300, 300});
    int coverClicks = 0;
    over.onClick.addListener([&] { ++coverClicks; });
    over.setInteractable(false);
    tap(h.e, Hud::kHint);
    EXPECT_EQ(h.hintClicks, 1);
    EXPECT_EQ(coverClicks, 0);
    // A button made non-interactable while held does not click on release.
    over.sceneObject().setActive(false);
    h.e.input().touchDown(0, Hud::kHint);
    h.e.step(kFrame);
    h.hint->setInteractable(false);
    h.e.input().touchUp(0, Hud::kHint);
    h.e.step(kFrame);
    EXPECT_EQ(h.hintClicks, 1);
}

TEST(EventSystem, PointerOverInterfaceAndTogglesFlipOnClick) {
    Hud h;
    EventSystem& es = h.e.eventSystem();
    h.e.input().mouseMove(Hud::kNothing);
    h.e.step(kFrame);
    EXPECT_FALSE(es.isPointerOverGameObject());
    h.e.input().touchDown(0, Hud::kPanelOnly);
    h.e.step(kFrame);
    EXPECT_TRUE(es.isPointerOverGameObject());
    // Every hit of the HUD is on the UI layer, as the level code checks.
    for (const auto& hit : es.raycastAll(Hud::kHint)) EXPECT_EQ(hit.sceneObject->layer(), Layers::UI);
    h.e.input().touchUp(0, Hud::kPanelOnly);
    h.e.step(kFrame);

    SceneObject& soundObject = makeElement(h.e, "Sound", h.panel->sceneObject(), {0.5f, 0.5f}, {0, -300}, {100, 100});
    soundObject.addComponent<Image>();
    Toggle& sound = soundObject.addComponent<Toggle>();
    std::vector<bool> heard;
    sound.onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    tap(h.e, {500, 200});
    tap(h.e, {500, 200});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(EventSystem, AClickHandlerMayHideOrDestroyItsOwnPanel) {
    Hud h;
    h.hint->onClick.addListener([&] {
        h.panel->sceneObject().setActive(false);
        h.e.destroy(h.pause->sceneObject());
    });
    Ref<Button> pause(h.pause);
    tap(h.e, Hud::kHint);
    EXPECT_EQ(h.hintClicks, 1);
    EXPECT_FALSE(pause);
    EXPECT_TRUE(h.e.eventSystem().raycastAll(Hud::kHint).empty());
    tap(h.e, Hud::kHint);
    EXPECT_EQ(h.hintClicks, 1);
}
