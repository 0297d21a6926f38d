#pragma once
// Animators: named int, float, bool and trigger parameters, named states and
// a speed. What the parameters and states look like on screen belongs to the
// content: an AnimationSet carried by the controller reads the animator each
// frame and poses the object's rig.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator;

// Content's side: poses the rig of an animator's object.
class AnimationSet {
public:
    virtual ~AnimationSet() = default;
    // Called once a frame for each enabled animator whose controller carries
    // this set, after the frame's updates. `seconds` is how far the current
    // state advanced this frame (scaled frame time x the animator's speed).
    virtual void apply(Animator& animator, float seconds) = 0;
};

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

const char* animatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    int defaultInt = 0;
    float defaultFloat = 0;
    bool defaultBool = false;
};

// The states and parameters one kind of rig has (the dogs, a door, a stamp),
// shared by every animator that uses it. Built once by the content and then
// left alone.
class AnimatorController {
public:
    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    // The first state added is the default one unless setDefaultState says
    // otherwise. Adding a name twice keeps one.
    AnimatorController& addState(const std::string& state);
    AnimatorController& setDefaultState(const std::string& state);
    // A parameter declared twice keeps its first declaration.
    AnimatorController& addInteger(const std::string& name, int defaultValue = 0);
    AnimatorController& addFloat(const std::string& name, float defaultValue = 0);
    AnimatorController& addBool(const std::string& name, bool defaultValue = false);
    AnimatorController& addTrigger(const std::string& name);
    AnimatorController& setAnimationSet(std::shared_ptr<AnimationSet> set);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& states() const { return states_; }
    bool hasState(const std::string& state) const;
    const std::string& defaultState() const { return defaultState_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    // Index into parameters(), or -1.
    int parameterIndex(const std::string& name) const;
    const std::shared_ptr<AnimationSet>& animationSet() const { return set_; }

private:
    AnimatorController& add(AnimatorParameter p);
    std::string name_;
    std::vector<std::string> states_;
    std::string defaultState_;
    std::vector<AnimatorParameter> parameters_;
    std::map<std::string, int> index_;
    std::shared_ptr<AnimationSet> set_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Names a parameter or state the controller does not have, or uses a
// parameter as the wrong type: a warning line, once per animator and name,
// and the call does nothing (getters return 0 / false).
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller) { setController(std::move(controller)); }

    // Swapping the controller starts over: every parameter takes the new
    // controller's default and the animator enters its default state.
    const AnimatorControllerPtr& controller() const { return controller_; }
    void setController(AnimatorControllerPtr controller);

    // Multiplies the time of the states (1 normal, 0 holds the pose).
    float speed() const { return speed_; }
    void setSpeed(float speed);

    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // A trigger stays set until reset, or until the animation set uses it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;
    // For animation sets: true when the trigger was set, and resets it.
    bool consumeTrigger(const std::string& name);
    bool hasParameter(const std::string& name) const;

    // Enters the named state. Asking for the state the animator is already in
    // keeps its time unless `startSeconds` is given, which always (re)starts
    // the state at that time.
    void play(const std::string& state, std::optional<float> startSeconds = std::nullopt);
    // The last state entered (the controller's default before any play).
    const std::string& currentState() const { return state_; }
    bool isInState(const std::string& state) const { return state_ == state; }
    // Seconds spent in the current state, scaled time x speed.
    float stateTime() const { return stateTime_; }

    void lateUpdate() override;

private:
    struct Value {
        int i = 0;
        float f = 0;
        bool b = false;
    };
    // The value slot of a parameter of the given type, or null after a warning.
    const Value* slot(const std::string& name, AnimatorParameterType type) const;
    Value* slot(const std::string& name, AnimatorParameterType type);
    void warnOnce(const std::string& key, const std::string& message) const;

    AnimatorControllerPtr controller_;
    std::vector<Value> values_;
    std::string state_;
    float stateTime_ = 0;
    float speed_ = 1;
    mutable std::set<std::string> warned_;
};

}  // namespace engine
