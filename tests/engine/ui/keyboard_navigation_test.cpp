// Moving through a menu with the keyboard: Tab and the arrows move the
// selection over the buttons a click could reach, Return and Space click the
// selected one, and a pointer press clears it.
#include <gtest/gtest.h>

#include <map>

#include "UiScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A menu on a 1000 × 1000 screen, in three rows:
//     A         B
//     C      D     E
//            F
// and G parked off the screen until it slides in.
struct Menu {
    Engine e;
    SceneObject* canvas;
    std::map<std::string, Button*> b;
    std::map<std::string, int> clicks;

    Menu() {
        e.screen().setSize(1000, 1000);
        canvas = &makeCanvas(e, "Menu");
        const std::pair<const char*, Vector2> at[] = {{"F", {0, -300}}, {"E", {250, 0}},  {"B", {150, 300}},
                                                      {"D", {0, 0}},    {"A", {-300, 300}}, {"C", {-300, 0}},
                                                      {"G", {900, 0}}};
        // Made out of reading order: the order comes from the screen.
        for (const auto& [name, p] : at) add(name, *canvas, p);
        e.step(kFrame);
    }
    Button& add(const std::string& name, SceneObject& parent, Vector2 p) {
        Button& button = makeButton(e, name, parent, {0.5f, 0.5f}, p, {200, 100});
        button.onClick.addListener([this, name] { ++clicks[name]; });
        b[name] = &button;
        return button;
    }
    void key(KeyCode k, bool shift = false) {
        if (shift) e.input().key(KeyCode::LeftShift, true);
        e.input().key(k, true);
        e.step(kFrame);
        e.input().key(k, false);
        if (shift) e.input().key(KeyCode::LeftShift, false);
        e.step(kFrame);
    }
    std::string selected() {
        Selectable* s = e.eventSystem().selectedSelectable();
        return s ? s->sceneObject().name() : "-";
    }
    std::string tabs(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) key(KeyCode::Tab), out += selected();
        return out;
    }
};

}  // namespace

TEST(KeyboardNavigation, TabGoesInReadingOrderAndShiftTabBack) {
    Menu m;
    EXPECT_EQ(m.selected(), "-");
    EXPECT_EQ(m.tabs(7), "ABCDEFA");  // wraps round; G is off the screen
    m.key(KeyCode::Tab, true);
    EXPECT_EQ(m.selected(), "F");
    m.key(KeyCode::Tab, true);
    EXPECT_EQ(m.selected(), "E");
    // Shift+Tab with nothing selected starts from the end.
    m.e.eventSystem().setSelectedSelectable(nullptr);
    m.key(KeyCode::Tab, true);
    EXPECT_EQ(m.selected(), "F");
}

TEST(KeyboardNavigation, ArrowsMoveToTheNearestButtonThatWay) {
    const struct {
        const char* from;
        KeyCode key;
        const char* to;
    } cases[] = {
        {"C", KeyCode::RightArrow, "D"}, {"D", KeyCode::RightArrow, "E"}, {"E", KeyCode::RightArrow, "E"},
        {"E", KeyCode::LeftArrow, "D"},  {"A", KeyCode::DownArrow, "C"},  {"B", KeyCode::DownArrow, "E"},
        {"F", KeyCode::UpArrow, "D"},    {"C", KeyCode::UpArrow, "A"},    {"A", KeyCode::RightArrow, "B"},
        {"A", KeyCode::UpArrow, "A"},    {"D", KeyCode::DownArrow, "F"},  {"E", KeyCode::UpArrow, "B"},
        {"D", KeyCode::UpArrow, "B"},    {"C", KeyCode::DownArrow, "F"},
    };
    Menu m;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to);
        m.e.eventSystem().setSelectedSelectable(m.b[c.from]);
        m.key(c.key);
        EXPECT_EQ(m.selected(), c.to);
    }
    // The first arrow with nothing selected selects the first button.
    m.e.eventSystem().setSelectedSelectable(nullptr);
    m.key(KeyCode::DownArrow);
    EXPECT_EQ(m.selected(), "A");
}

TEST(KeyboardNavigation, HiddenDisabledAndCoveredButtonsAreSkipped) {
    Menu m;
    m.b["B"]->sceneObject().setActive(false);
    m.b["D"]->setInteractable(false);
    EXPECT_EQ(m.tabs(5), "ACEFA");
    // The parked one slides onto the screen.
    m.b["G"]->sceneObject().getComponent<RectTransform>()->place({0.5f, 0.5f}, {300, -300}, {200, 100});
    m.key(KeyCode::Tab, true);
    EXPECT_EQ(m.selected(), "G");
    EXPECT_EQ(m.tabs(5), "ACEFG");

    // A button under a group that is not interactable.
    SceneObject& group = makeElement(m.e, "Group", *m.canvas, {0.5f, 0.5f}, {0, -450}, {200, 100});
    group.addComponent<CanvasGroup>().setInteractable(false);
    m.add("H", group, {0, 0});
    // A popup with a blocker over the whole screen: only its own button.
    SceneObject& popup = makeCanvas(m.e, "Popup", 10);
    makeImage(m.e, "Blocker", popup, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    m.add("OK", popup, {0, -200});
    m.e.step(kFrame);
    EXPECT_EQ(m.selected(), "-") << "G is under the blocker now";
    EXPECT_EQ(m.tabs(2), "OKOK");
    m.key(KeyCode::RightArrow);
    EXPECT_EQ(m.selected(), "OK");
    // The popup goes: back to the menu, less the group's button.
    popup.setActive(false);
    m.e.step(kFrame);
    EXPECT_EQ(m.selected(), "-");
    EXPECT_EQ(m.tabs(6), "ACEFGA");
}

TEST(KeyboardNavigation, ReturnAndSpaceClickTheSelectionAndAPointerPressClearsIt) {
    Menu m;
    // Nothing selected: the keys click nothing.
    m.key(KeyCode::Return);
    EXPECT_TRUE(m.clicks.empty());
    m.tabs(2);
    m.key(KeyCode::Return);
    m.key(KeyCode::Space);
    EXPECT_EQ(m.clicks, (std::map<std::string, int>{{"B", 2}}));

    // A tap anywhere, on a button or not, takes the selection away.
    tap(m.e, {50, 950});
    EXPECT_EQ(m.selected(), "-");
    m.key(KeyCode::Return);
    EXPECT_EQ(m.clicks["B"], 2);
    m.tabs(1);
    m.e.input().mouseMove({50, 50});
    m.e.input().mouseButton(1, true);
    m.e.step(kFrame);
    m.e.input().mouseButton(1, false);
    m.e.step(kFrame);
    EXPECT_EQ(m.selected(), "-");

    // A selected button that turns non-interactable, or hides, loses the
    // selection before the key can click it.
    for (auto change : {+[](Button& b) { b.setInteractable(false); },
                        +[](Button& b) { b.sceneObject().setActive(false); }}) {
        m.e.eventSystem().setSelectedSelectable(m.b["C"]);
        ASSERT_EQ(m.selected(), "C");
        change(*m.b["C"]);
        m.key(KeyCode::Return);
        EXPECT_EQ(m.selected(), "-");
        EXPECT_EQ(m.clicks["C"], 0);
        m.b["C"]->setInteractable(true);
        m.b["C"]->sceneObject().setActive(true);
    }
    // Not navigable now: setting it selects nothing.
    m.b["A"]->setInteractable(false);
    m.e.eventSystem().setSelectedSelectable(m.b["A"]);
    EXPECT_EQ(m.selected(), "-");
}
