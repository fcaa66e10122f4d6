/*
 * Chooses a state from named parameters and shows it through child visibility and a blended pose.
 * Evaluate picks the state, Enter records the starting pose and switches children, and Update
 * moves the target from that pose towards the state's own. The template codec at the end fills the
 * states from JSON. The parameters, current_ and blend_ carry the progress from one frame to the
 * next.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// Returns a reference, so the case of no valid current state needs a string that outlives the
// call.
const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[static_cast<size_t>(current_)].name : none;
}

// A name is looked up among floats, then triggers, then bools, so a float hides a trigger or bool
// of the same name. A parameter never set counts as a false bool, so a condition with value false
// holds for it.
bool Animator::Holds(const AnimatorState& s) const {
    for (auto& c : s.conditions) {
        if (auto f = floats_.find(c.parameter); f != floats_.end()) {
            // Both comparisons are strict: a float equal to the threshold satisfies neither
            // direction.
            if (c.value ? !(f->second > c.threshold) : !(f->second < c.threshold)) return false;
        } else if (auto t = triggers_.find(c.parameter); t != triggers_.end()) {
            if (t->second != c.value) return false;
        } else if (GetBool(c.parameter) != c.value) {
            return false;
        }
    }
    return true;
}

// Looked up afresh on each call and null when no child has that path, so callers must check it.
Transform* Animator::Target() const {
    if (poseTarget.empty()) return &transform();
    return transform().Find(poseTarget);
}

// Reads current_, so that must be set first. Children that no state lists are left alone, and
// paths that are not found are skipped.
void Animator::ApplyVisibility() {
    for (size_t i = 0; i < states.size(); ++i)
        for (auto& path : states[i].show)
            if (Transform* t = transform().Find(path)) t->gameObject().SetActive(static_cast<int>(i) == current_);
    if (current_ >= 0)  // a child shared by several states stays on in the current one
        for (auto& path : states[static_cast<size_t>(current_)].show)
            if (Transform* t = transform().Find(path)) t->gameObject().SetActive(true);
}

void Animator::Enter(int index) {
    current_ = index;
    const AnimatorState& s = states[static_cast<size_t>(index)];
    // Entering a state uses up the triggers its conditions name; bools and floats keep their
    // values, as do other triggers.
    for (auto& c : s.conditions) triggers_.erase(c.parameter);
    // The blend starts from the pose the target has now, so a change in the middle of a blend does
    // not jump back to an earlier pose.
    if (Transform* t = Target()) {
        fromPosition_ = t->localPosition();
        fromEuler_ = t->localEulerAngles();
        fromScale_ = t->localScale();
    }
    // A blend time of zero or less starts finished, which also keeps Update from dividing by it.
    blend_ = s.blendTime > 0 ? 0.0f : 1.0f;
    ApplyVisibility();
    // Raised last, so handlers see the new current state and its children already switched.
    onStateChanged.Invoke(s.name);
}

void Animator::Evaluate() {
    if (states.empty()) return;
    int next = 0;  // the default state when no other holds
    // State 0 is the fallback and its own conditions are not tested. Lower indices win: if states
    // 1 and 3 both hold, 1 is chosen. A later state without conditions is skipped, since Holds
    // would accept it every time.
    for (size_t i = 1; i < states.size(); ++i)
        if (!states[i].conditions.empty() && Holds(states[i])) { next = static_cast<int>(i); break; }
    // Staying in the same state does not enter it again, so the blend is not restarted. As
    // current_ begins at -1, the first evaluation enters a state.
    if (next != current_) Enter(next);
}

void Animator::Start() { Evaluate(); }

void Animator::Update() {
    Evaluate();
    if (current_ < 0) return;
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    // A state without a pose leaves the target where the last one put it.
    if (!s.hasPose) return;
    Transform* t = Target();
    if (!t) return;
    // With a blend time of 0.25, speed 1 and frames of 0.05 s, each frame adds 0.2 and the blend
    // ends after about five.
    if (blend_ < 1) blend_ = std::min(1.0f, blend_ + Time::deltaTime() * speed / s.blendTime);
    // The pose is written even after the blend has finished, so changes made elsewhere to the
    // target's local pose are overwritten on the next update.
    t->SetLocalPosition(Vector3::Lerp(fromPosition_, s.localPosition, blend_));
    Vector3 e{Mathf::LerpAngle(fromEuler_.x, s.localEulerAngles.x, blend_), Mathf::LerpAngle(fromEuler_.y, s.localEulerAngles.y, blend_),
              Mathf::LerpAngle(fromEuler_.z, s.localEulerAngles.z, blend_)};
    t->SetLocalEulerAngles(e);
    t->SetLocalScale(Vector3::Lerp(fromScale_, s.localScale, blend_));
}

}  // namespace engine

namespace engine {

template <>
struct FieldCodec<AnimatorState> {
    // A missing name or a malformed condition reports an error and rejects the state. Optional
    // values of the wrong type are passed over without an error and keep their defaults.
    static Applier<AnimatorState> Decode(const Json& j, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) { ctx.Error(ctx.path, "a state with a \"name\""); return {}; }
        AnimatorState s;
        s.name = j["name"].get<std::string>();
        if (j.contains("conditions")) {
            if (!j["conditions"].is_array()) { ctx.Error(ctx.path + ".conditions", "a list of conditions"); return {}; }
            for (auto& c : j["conditions"]) {
                if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
                    ctx.Error(ctx.path + ".conditions", "conditions with a \"parameter\"");
                    return {};
                }
                AnimatorCondition ac;
                ac.parameter = c["parameter"].get<std::string>();
                if (c.contains("value") && c["value"].is_boolean()) ac.value = c["value"].get<bool>();
                if (c.contains("threshold") && c["threshold"].is_number()) ac.threshold = c["threshold"].get<float>();
                s.conditions.push_back(ac);
            }
        }
        if (j.contains("show") && j["show"].is_array())
            for (auto& p : j["show"])
                if (p.is_string()) s.show.push_back(p.get<std::string>());
        if (j.contains("pose") && j["pose"].is_object()) {
            // A pose drives position, angles and scale together: one that gives only localPosition
            // still blends the angles to 0 and the scale to 1.
            const Json& p = j["pose"];
            s.hasPose = true;
            float v[3];
            if (p.contains("localPosition") && detail::ReadVector(p["localPosition"], v, 3)) s.localPosition = {v[0], v[1], v[2]};
            if (p.contains("localEulerAngles") && detail::ReadVector(p["localEulerAngles"], v, 3)) s.localEulerAngles = {v[0], v[1], v[2]};
            if (p.contains("localScale") && detail::ReadVector(p["localScale"], v, 3)) s.localScale = {v[0], v[1], v[2]};
            if (p.contains("blendTime") && p["blendTime"].is_number()) s.blendTime = p["blendTime"].get<float>();
        }
        return [s](AnimatorState& f, const InstanceContext&) { f = s; };
    }
};

void RegisterAnimator() {
    ComponentRegistry::Get()
        .Register<Animator>("Animator")
        .Field("poseTarget", &Animator::poseTarget)
        .Field("speed", &Animator::speed)
        .Field("states", &Animator::states);
}

}  // namespace engine
