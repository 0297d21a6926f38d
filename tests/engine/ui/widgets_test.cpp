// Widgets: toggles and toggle groups, handler lists, and the tints and
// opacities that selectables and canvas groups give their graphics.
#include <gtest/gtest.h>

#include "UiScene.h"

using namespace engine;
using namespace uitest;

namespace {

// Three store tabs in a group, each with a check mark, on a 1000 × 1000 screen.
struct Tabs {
    Engine e;
    ToggleGroup* group;
    std::vector<Toggle*> tabs;
    std::vector<Image*> marks;
    std::vector<std::string> heard;

    explicit Tabs(bool firstOn = true) {
        e.screen().setSize(1000, 1000);
        SceneObject& canvas = makeCanvas(e, "Store");
        Engine::BuildScope build(e);
        group = &canvas.addComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = makeElement(e, "Tab" + std::to_string(i), canvas, {0.5f, 0.5f},
                                         {-300.0f + 300.0f * static_cast<float>(i), 0}, {200, 100});
            o.addComponent<Image>();
            Toggle& t = o.addComponent<Toggle>();
            Image& mark = makeImage(e, "Mark", o, {0.5f, 0.5f}, {0, 0}, {20, 20});
            t.setGraphic(&mark);
            t.setIsOnWithoutNotify(firstOn && i == 0);
            t.setGroup(group);
            t.onValueChanged.addListener(
                [this, i](bool on) { heard.push_back("tab" + std::to_string(i) + (on ? " on" : " off")); });
            tabs.push_back(&t);
            marks.push_back(&mark);
        }
    }
    Vector2 at(int i) const { return {200.0f + 300.0f * static_cast<float>(i), 500}; }
    std::vector<bool> states() const {
        std::vector<bool> out;
        for (Toggle* t : tabs) out.push_back(t->isOn());
        return out;
    }
};

}  // namespace

TEST(Widgets, ToggleGroupKeepsOneTabOnAsThePlayerSwitches) {
    Tabs s;
    s.e.step(kFrame);
    EXPECT_EQ(s.states(), (std::vector<bool>{true, false, false}));
    tap(s.e, s.at(2));
    EXPECT_EQ(s.states(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(s.heard, (std::vector<std::string>{"tab0 off", "tab2 on"}));
    // Clicking the tab that is on leaves it on, and says nothing.
    s.heard.clear();
    tap(s.e, s.at(2));
    EXPECT_EQ(s.states(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(s.heard.empty());
    s.tabs[2]->setIsOn(false);
    EXPECT_TRUE(s.tabs[2]->isOn());
    // Check marks show the state.
    EXPECT_FLOAT_EQ(s.marks[2]->effectiveAlpha(), 1);
    EXPECT_FLOAT_EQ(s.marks[0]->effectiveAlpha(), 0);
    EXPECT_EQ(uiDrawList(s.e).size(), 4u);  // three tabs and one mark

    // With switching off allowed a click switches the tab off.
    s.group->setAllowSwitchOff(true);
    tap(s.e, s.at(2));
    EXPECT_EQ(s.states(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(s.group->anyTogglesOn());
}

TEST(Widgets, StoreShortcutSwitchesTabsOffThenOneOnWithoutNotifying) {
    // As the HUD's "buy more hints": every tab off with notification, then
    // the hints tab on without.
    Tabs s;
    s.e.step(kFrame);
    s.heard.clear();
    s.group->setAllTogglesOff();
    EXPECT_EQ(s.heard, (std::vector<std::string>{"tab0 off"}));
    EXPECT_FALSE(s.group->allowSwitchOff());  // restored afterwards
    s.tabs[2]->setIsOnWithoutNotify(true);
    EXPECT_EQ(s.states(), (std::vector<bool>{false, false, true}));
    s.tabs[1]->setIsOnWithoutNotify(true);
    EXPECT_EQ(s.states(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s.heard, (std::vector<std::string>{"tab0 off"}));
    EXPECT_EQ(s.group->activeToggles(), (std::vector<Toggle*>{s.tabs[1]}));

    // Settings toggles mirror saved values every frame without firing.
    Toggle& sound = s.e.createObject("Sound").addComponent<Toggle>();
    int fired = 0;
    sound.onValueChanged.addListener([&](bool) { ++fired; });
    for (bool v : {true, true, false, true}) sound.setIsOnWithoutNotify(v);
    EXPECT_TRUE(sound.isOn());
    EXPECT_EQ(fired, 0);
    sound.setIsOn(false);
    sound.setIsOn(false);
    EXPECT_EQ(fired, 1);
}

TEST(Widgets, GroupStartsWithOneTabOnAndForgetsDestroyedOnes) {
    Tabs s(false);
    EXPECT_EQ(s.states(), (std::vector<bool>{false, false, false}));
    s.e.step(kFrame);  // the group's start puts the first tab on
    EXPECT_EQ(s.states(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(s.heard, (std::vector<std::string>{"tab0 on"}));

    s.e.destroy(s.tabs[0]->sceneObject());
    s.e.step(kFrame);
    EXPECT_EQ(s.group->toggles().size(), 2u);
    EXPECT_FALSE(s.group->anyTogglesOn());
    s.tabs[1]->setIsOn(true);
    s.tabs[2]->setIsOn(true);
    EXPECT_EQ(s.group->activeToggles(), (std::vector<Toggle*>{s.tabs[2]}));
    // Leaving the group frees the toggle from its rule.
    s.tabs[1]->setGroup(nullptr);
    s.tabs[1]->setIsOn(true);
    EXPECT_TRUE(s.tabs[2]->isOn());
}

TEST(Widgets, HandlersMayChangeTheListWhileItRuns) {
    UiEvent<int> ev;
    std::vector<std::string> calls;
    UiEvent<int>::ListenerId second = 0;
    ev.addListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.removeListener(second);  // not called after its removal
        ev.addListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = ev.addListener([&](int) { calls.push_back("second"); });
    ev.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    EXPECT_EQ(ev.listenerCount(), 2u);
    EXPECT_FALSE(ev.removeListener(second));
    calls.clear();
    ev.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
    ev.removeAllListeners();
    ev.invoke(3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Widgets, ButtonsTintTheirGraphicByStateAndGroupsFade) {
    Engine e;
    e.screen().setSize(1000, 1000);
    SceneObject& canvas = makeCanvas(e, "Canvas");
    SceneObject& menu = makeElement(e, "Menu", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600});
    CanvasGroup& menuGroup = menu.addComponent<CanvasGroup>();
    Button& play = makeButton(e, "Play", menu, {0.5f, 0.5f}, {0, 0}, {200, 100});
    Image& face = *play.sceneObject().getComponent<Image>();
    face.setColor(Color::rgb8(255, 200, 0));
    ColorBlock colors;
    colors.pressed = Color(0.5f, 0.5f, 0.5f);
    colors.disabled = Color(1, 1, 1, 0.5f);
    play.setColors(colors);
    EXPECT_EQ(play.targetGraphic(), &face);
    EXPECT_EQ(face.effectiveColor(), face.color());

    e.input().touchDown(0, {500, 500});
    e.step(kFrame);
    EXPECT_EQ(play.state(), Selectable::State::Pressed);
    EXPECT_NEAR(face.effectiveColor().r, 0.5f, 1e-6f);
    e.input().touchUp(0, {500, 500});
    e.step(kFrame);
    EXPECT_EQ(face.effectiveColor(), face.color());

    // A locked menu shows its buttons disabled; a fading one fades them.
    menuGroup.setInteractable(false);
    EXPECT_EQ(play.state(), Selectable::State::Disabled);
    EXPECT_NEAR(face.effectiveAlpha(), 0.5f, 1e-6f);
    menuGroup.setInteractable(true);
    menuGroup.setAlpha(0.5f);
    SceneObject& inner = makeElement(e, "Inner", menu, {0.5f, 0.5f}, {0, 0}, {10, 10});
    inner.addComponent<CanvasGroup>().setAlpha(0.5f);
    Image& dot = makeImage(e, "Dot", inner, {0.5f, 0.5f}, {0, 0}, {10, 10});
    EXPECT_NEAR(face.effectiveAlpha(), 0.5f, 1e-6f);
    EXPECT_NEAR(dot.effectiveAlpha(), 0.25f, 1e-6f);
    // A target graphic elsewhere is tinted instead of the button's own.
    Image& icon = makeImage(e, "Icon", play.sceneObject(), {0.5f, 0.5f}, {0, 0}, {10, 10});
    play.setTargetGraphic(&icon);
    play.setInteractable(false);
    EXPECT_NEAR(icon.effectiveAlpha(), 0.25f, 1e-6f);
    EXPECT_NEAR(face.effectiveAlpha(), 0.5f, 1e-6f);
}
