/*
 * Works out whether a widget reacts and how it is tinted, and keeps grouped toggles consistent.
 * State and tint are computed on demand from the component's switches, its canvas groups and the
 * two pointer flags. Every change of a toggle's value runs through Toggle::set, which consults the
 * group; the group in turn switches members off through the same function. Toggle and group
 * therefore call each other, and the order of steps in set matters.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

// ---- Selectable ----------------------------------------------------------------

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::combined(sceneObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    if (targetSet_) return targetGraphic_.get();
    return sceneObject().getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_.reset(g);
    // Recorded even for null, so that a null target means no graphic instead of falling back to
    // the one on its own object.
    targetSet_ = true;
    if (g) g->tintSource_.reset(this);
}

Selectable::State Selectable::state() const {
    if (!isInteractable()) return State::Disabled;
    // A press whose pointer has slid off the widget shows as normal, although isPressed() stays
    // true.
    if (pressed_ && pointerInside_) return State::Pressed;
    return State::Normal;
}

Color Selectable::currentTint() const {
    if (!isActiveAndEnabled()) return Color::white();
    Color c = colors_.normal;
    switch (state()) {
        case State::Normal: break;
        case State::Pressed: c = colors_.pressed; break;
        case State::Disabled: c = colors_.disabled; break;
    }
    const float k = colors_.colorMultiplier;
    // Each channel, alpha included, is capped at 1: with a multiplier of 2, 0.25 becomes 0.5 and
    // 0.75 becomes 1.
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), std::min(c.a * k, 1.0f)};
}

// ---- Button --------------------------------------------------------------------

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

// ---- Toggle --------------------------------------------------------------------

void Toggle::click() {
    if (isInteractable()) setIsOn(!isOn_);
}

Graphic* Toggle::graphic() const { return graphic_.get(); }

void Toggle::setGraphic(Graphic* g) {
    // The old graphic gets its full alpha back; otherwise one released while the toggle is off
    // would stay hidden.
    if (Graphic* old = graphic_.get()) old->toggleAlpha_ = 1.0f;
    graphic_.reset(g);
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic_.get()) g->toggleAlpha_ = isOn_ ? 1.0f : 0.0f;
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->remove(*this);
    group_.reset(g);
    if (!g) return;
    // Joins at the end of the list, which decides which member counts as first. A toggle that is
    // off changes no other member.
    g->add(*this);
    if (isOn_) g->notifyToggleOn(*this);
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = group_.get()) g->remove(*this);
}

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group hears of it: the members being switched off then find this toggle
    // on, so none of them turns itself back on.
    isOn_ = on;
    if (ToggleGroup* g = group_.get()) {
        if (isOn_)
            g->notifyToggleOn(*this, notify);
        else if (!g->allowSwitchOff() && !g->anyTogglesOn())
            isOn_ = true;  // the group keeps one toggle on
    }
    // Runs after the group's decision, so a refused switch-off keeps the check mark visible.
    showGraphic();
    // Handlers hear of real changes only.
    if (notify && isOn_ == on) onValueChanged.invoke(isOn_);
}

// ---- ToggleGroup -----------------------------------------------------------------

void ToggleGroup::add(Toggle& t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return r.get() == &t; }))
        toggles_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
    // References whose toggle no longer exists are dropped in the same pass.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return r.get() == &t || !r; }),
                   toggles_.end());
}

// Returns a separate list, so the loops over it are not disturbed when a value handler makes a
// toggle join or leave.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.get()) out.push_back(t);
    return out;
}

bool ToggleGroup::anyTogglesOn() const { return firstActiveToggle() != nullptr; }

Toggle* ToggleGroup::firstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

// `toggle` must already be on. Otherwise, in a group that forbids switching off, the last other
// member would refuse and stay on.
void ToggleGroup::notifyToggleOn(Toggle& toggle, bool notify) {
    for (Toggle* t : toggles())
        if (t != &toggle && t->isOn()) t->set(false, notify);
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff_;
    // Lifted for the loop, since the last toggle still on would otherwise turn itself back on in
    // set.
    allowSwitchOff_ = true;
    for (Toggle* t : toggles()) t->set(false, notify);
    allowSwitchOff_ = allowed;
}

void ToggleGroup::ensureValidState() {
    const std::vector<Toggle*> members = toggles();
    if (members.empty()) return;
    if (!allowSwitchOff_ && !anyTogglesOn()) {
        members.front()->set(true, true);
        return;
    }
    // Surplus toggles go off even where switching off is allowed; with none on there, nothing
    // changes.
    if (Toggle* first = firstActiveToggle()) notifyToggleOn(*first);
}

}  // namespace engine
