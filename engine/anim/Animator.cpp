/*
 * Stores named states and typed parameters in a controller that animators share, and keeps each
 * animator's own values, current state and state time apart from it. Setting a controller copies
 * its defaults into a value list that runs parallel to the controller's parameter list, so one
 * index serves both. Every typed getter and setter goes through one lookup that checks name and
 * type and warns once on a mismatch. Late in the frame the state time moves on, and the
 * controller's animation set, if there is one, is then handed the animator to read. Parameters
 * must be declared before a controller is given to an animator, because the value list is sized at
 * that moment.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

const char* animatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return "?";
}

// ---- Controller ----------------------------------------------------------------

AnimatorController& AnimatorController::addState(const std::string& state) {
    if (!hasState(state)) states_.push_back(state);
    if (defaultState_.empty()) defaultState_ = state;
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(const std::string& state) {
    // Registering the state first keeps the default among the known states, so hasState() holds
    // for it.
    addState(state);
    defaultState_ = state;
    return *this;
}

bool AnimatorController::hasState(const std::string& state) const {
    return std::find(states_.begin(), states_.end(), state) != states_.end();
}

AnimatorController& AnimatorController::add(AnimatorParameter p) {
    // The first declaration wins even when the second has another type: addInteger("x") followed
    // by addFloat("x") leaves an int.
    if (index_.count(p.name)) return *this;
    // The size before the push is the position the new entry will get, 0 for the first. The name
    // has to be read here, before p is moved from.
    index_[p.name] = static_cast<int>(parameters_.size());
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addInteger(const std::string& name, int defaultValue) {
    return add({name, AnimatorParameterType::Int, defaultValue, 0, false});
}

AnimatorController& AnimatorController::addFloat(const std::string& name, float defaultValue) {
    return add({name, AnimatorParameterType::Float, 0, defaultValue, false});
}

AnimatorController& AnimatorController::addBool(const std::string& name, bool defaultValue) {
    return add({name, AnimatorParameterType::Bool, 0, 0, defaultValue});
}

AnimatorController& AnimatorController::addTrigger(const std::string& name) {
    return add({name, AnimatorParameterType::Trigger, 0, 0, false});
}

AnimatorController& AnimatorController::setAnimationSet(std::shared_ptr<AnimationSet> set) {
    set_ = std::move(set);
    return *this;
}

int AnimatorController::parameterIndex(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

// ---- Animator --------------------------------------------------------------------

void Animator::setController(AnimatorControllerPtr controller) {
    // Setting the same controller again is not a reset: values, state and time stay as they are.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    values_.clear();
    // Warnings given under the old controller may be due again under the new one.
    warned_.clear();
    stateTime_ = 0;
    state_.clear();
    if (!controller_) return;
    // Same order as parameters(), which is what lets slot() use the controller's index on values_.
    // With a null controller both the values and the state stay empty.
    for (const auto& p : controller_->parameters()) values_.push_back({p.defaultInt, p.defaultFloat, p.defaultBool});
    state_ = controller_->defaultState();
}

void Animator::setSpeed(float speed) {
    if (std::isfinite(speed)) speed_ = speed;
}

void Animator::warnOnce(const std::string& key, const std::string& message) const {
    // insert() reports false for a key already present. The set is mutable because const getters
    // warn too.
    if (!warned_.insert(key).second) return;
    engine().log().warning("Animator on \"" + name() + "\": " + message);
}

// Unknown names use the key "?name" and type mismatches "type:name", so reading an int "x" as
// float and then as bool gives two warnings, while repeating either gives none. The returned
// pointer lasts only until setController() refills values_.
const Animator::Value* Animator::slot(const std::string& param, AnimatorParameterType type) const {
    if (!controller_) {
        warnOnce("?" + param, "no controller, so no parameter \"" + param + "\"");
        return nullptr;
    }
    const int i = controller_->parameterIndex(param);
    if (i < 0) {
        warnOnce("?" + param, "controller \"" + controller_->name() + "\" has no parameter \"" + param + "\"");
        return nullptr;
    }
    const AnimatorParameterType actual = controller_->parameters()[static_cast<std::size_t>(i)].type;
    if (actual != type) {
        warnOnce(std::string(animatorParameterTypeName(type)) + ":" + param,
                 "parameter \"" + param + "\" is of type " + animatorParameterTypeName(actual) + ", not " +
                     animatorParameterTypeName(type));
        return nullptr;
    }
    return &values_[static_cast<std::size_t>(i)];
}

Animator::Value* Animator::slot(const std::string& param, AnimatorParameterType type) {
    // Casting const away is valid because this overload runs on a non-const animator that owns the
    // values.
    return const_cast<Value*>(static_cast<const Animator*>(this)->slot(param, type));
}

void Animator::setInteger(const std::string& n, int value) {
    if (Value* v = slot(n, AnimatorParameterType::Int)) v->i = value;
}

int Animator::getInteger(const std::string& n) const {
    const Value* v = slot(n, AnimatorParameterType::Int);
    return v ? v->i : 0;
}

void Animator::setFloat(const std::string& n, float value) {
    if (Value* v = slot(n, AnimatorParameterType::Float)) v->f = value;
}

float Animator::getFloat(const std::string& n) const {
    const Value* v = slot(n, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}

void Animator::setBool(const std::string& n, bool value) {
    if (Value* v = slot(n, AnimatorParameterType::Bool)) v->b = value;
}

bool Animator::getBool(const std::string& n) const {
    const Value* v = slot(n, AnimatorParameterType::Bool);
    return v && v->b;
}

void Animator::setTrigger(const std::string& n) {
    if (Value* v = slot(n, AnimatorParameterType::Trigger)) v->b = true;
}

void Animator::resetTrigger(const std::string& n) {
    if (Value* v = slot(n, AnimatorParameterType::Trigger)) v->b = false;
}

bool Animator::getTrigger(const std::string& n) const {
    const Value* v = slot(n, AnimatorParameterType::Trigger);
    return v && v->b;
}

bool Animator::consumeTrigger(const std::string& n) {
    // Reads and clears in one step, so of two calls after a single setTrigger() only the first
    // returns true.
    Value* v = slot(n, AnimatorParameterType::Trigger);
    if (!v || !v->b) return false;
    v->b = false;
    return true;
}

bool Animator::hasParameter(const std::string& n) const {
    // Asks the controller directly instead of slot(), so probing for an optional parameter logs
    // nothing.
    return controller_ && controller_->parameterIndex(n) >= 0;
}

void Animator::play(const std::string& state, std::optional<float> startSeconds) {
    if (!controller_) {
        warnOnce("state:" + state, "no controller, so no state \"" + state + "\" to play");
        return;
    }
    if (!controller_->hasState(state)) {
        warnOnce("state:" + state, "controller \"" + controller_->name() + "\" has no state \"" + state + "\"");
        return;
    }
    if (state != state_) {
        state_ = state;
        stateTime_ = 0;
    }
    // Applies to a newly entered state and to the current one alike. Negative and non-finite
    // starts become 0.
    if (startSeconds) stateTime_ = std::isfinite(*startSeconds) ? std::max(0.0f, *startSeconds) : 0.0f;
}

void Animator::lateUpdate() {
    if (!controller_) return;
    // A frame of 0.02 s at speed 0.5 gives a step of 0.01 s. A negative speed runs the state
    // backwards.
    const float step = engine().time().deltaTime() * speed_;
    // Time advances before apply(), so the set sees this frame's time. It stops at 0 when running
    // backwards, though the set still receives the negative step.
    stateTime_ = std::max(0.0f, stateTime_ + step);
    // Hold the set while it runs: the content may swap the controller.
    if (std::shared_ptr<AnimationSet> set = controller_->animationSet()) set->apply(*this, step);
}

}  // namespace engine
