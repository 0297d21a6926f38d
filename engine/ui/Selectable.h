#pragma once
// Widgets the player presses: buttons and toggles, and toggle groups.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

// Tints of a selectable's target graphic per state.
struct ColorBlock {
    Color normal = Color::white();
    Color pressed = Color::rgb8(200, 200, 200);
    Color disabled = Color::rgb8(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
};

class Selectable : public Component {
public:
    enum class State { Normal, Pressed, Disabled };

    Selectable() { wantsUpdate_ = false; }

    // Its own switch; see isInteractable for the whole rule.
    bool interactable() const { return interactable_; }
    void setInteractable(bool i) { interactable_ = i; }
    // Interactable itself, under canvas groups that are all interactable,
    // enabled and on an active object.
    bool isInteractable() const;

    // The graphic it tints; unless set, the first graphic on its own object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; }

    State state() const;
    // The tint for the current state (white while disabled as a component).
    Color currentTint() const;
    // Pressed by the pointer, which has not come up yet.
    bool isPressed() const { return pressed_; }

    // What a click does (the event system calls it for a press and release
    // over this widget); nothing unless interactable.
    virtual void click() {}

protected:
    void onDisable() override { pressed_ = pointerInside_ = false; }

private:
    friend class EventSystem;
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool targetSet_ = false;
    ColorBlock colors_;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    // As the player's click: calls the handlers when interactable.
    void click() override;
};

// A switch that flips on each click. In a group, one toggle is on at a time.
class Toggle : public Selectable {
public:
    // Called with the new value whenever it changes (not by
    // setIsOnWithoutNotify).
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    // Flips it, when interactable.
    void click() override;

    // The check mark: shown while on, hidden while off.
    Graphic* graphic() const;
    void setGraphic(Graphic* g);

    ToggleGroup* group() const;
    // Joins a group (null: leaves it). Joining while on switches the group's
    // other toggles off.
    void setGroup(ToggleGroup* group);

protected:
    void awake() override { showGraphic(); }
    void onDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on, and, unless switching off is allowed,
// exactly one: switching the on toggle off (or clicking it) leaves it on.
class ToggleGroup : public Component {
public:
    ToggleGroup() { wantsUpdate_ = false; }

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool a) { allowSwitchOff_ = a; }

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;  // the toggles that are on
    Toggle* firstActiveToggle() const;
    std::vector<Toggle*> toggles() const;        // every member, in joining order
    // Switches every member off, even when switching off is not allowed;
    // `notify` calls their value handlers.
    void setAllTogglesOff(bool notify = true);
    // Switches the other members off because `toggle` came on.
    void notifyToggleOn(Toggle& toggle, bool notify = true);
    // Without switch-off, one member on: the first when none is, the first
    // that is when several are. Runs at start.
    void ensureValidState();

protected:
    void start() override { ensureValidState(); }

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
