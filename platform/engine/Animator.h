// Animator: a small animation controller.  It holds named parameters (bools,
// floats, triggers) and a list of states; every frame while enabled, the first
// state whose conditions all hold becomes current (the first state is the default).
// A state shows itself by activating its child objects (`show`, paths under the
// animator's object; those of the other states are hidden) and by blending a target
// child's local pose (position, Euler angles, scale) towards its own over
// `blendTime` seconds.  Disabling the animator freezes the pose where it is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace engine {

struct AnimatorCondition {
    std::string parameter;
    bool value = true;         // for bools and triggers
    float threshold = 0;       // for floats: value > threshold when `value`, else <
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorCondition> conditions;
    std::vector<std::string> show;  // child paths active only in this state
    bool hasPose = false;
    Vector3 localPosition{}, localEulerAngles{}, localScale{1, 1, 1};
    float blendTime = 0.25f;
};

class Animator : public Component {
public:
    // Child path whose pose the states drive ("" = the animator's own object).
    std::string poseTarget;
    std::vector<AnimatorState> states;
    float speed = 1;

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    // A trigger holds until a state transition consumes it.
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }

    const std::string& currentStateName() const;
    bool IsInState(const std::string& name) const { return currentStateName() == name; }
    // Raised with the new state's name on every change of state.
    Event<const std::string&> onStateChanged;

    // Evaluates the conditions now (Update does it every frame while enabled).
    void Evaluate();

    void Start() override;
    void Update() override;

private:
    bool Holds(const AnimatorState& s) const;
    void Enter(int index);
    void ApplyVisibility();
    Transform* Target() const;

    std::map<std::string, bool> bools_, triggers_;
    std::map<std::string, float> floats_;
    int current_ = -1;
    float blend_ = 1;
    Vector3 fromPosition_{}, fromEuler_{}, fromScale_{1, 1, 1};
};

// Binds the Animator's template fields ("poseTarget", "speed", "states": [{"name",
// "conditions": [{"parameter", "value", "threshold"}], "show": [paths], "pose":
// {"localPosition", "localEulerAngles", "localScale", "blendTime"}}]); call once.
void RegisterAnimator();

}  // namespace engine
