// TweenAnimation: a tween described on a template (idle bobbing, a pulsing icon) and
// played by its component.  It makes its tween at its first frame (so a component
// that starts disabled waits until it is enabled) unless killed before; DOPlay plays
// it, or makes it again after DOKill, first putting the channel it drives (position,
// rotation or scale) back where it was when first made, so repeated kills never drift.
//
// Template fields: "animationType" ("Move", "LocalMove", "Rotate", "LocalRotate",
// "Scale", "PunchPosition", "PunchRotation", "PunchScale", "ShakePosition",
// "ShakeRotation", "ShakeScale"), "endValueV3", "endValueFloat" (uniform scale when
// "uniformScale"; shake strength), "duration", "delay", "easeType" (an Ease name),
// "loops" (-1: without end), "loopType" ("Restart", "Yoyo"), "isRelative",
// "isIndependentUpdate", "autoPlay", "autoKill", "snapping", "vibrato",
// "elasticity", "randomness", "fadeOut", "target" (another object; itself if unset).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/tween/Effects.h"

namespace tween {

enum class AnimationType {
    Move, LocalMove, Rotate, LocalRotate, Scale,
    PunchPosition, PunchRotation, PunchScale,
    ShakePosition, ShakeRotation, ShakeScale,
};

class TweenAnimation : public engine::Component {
public:
    AnimationType animationType = AnimationType::LocalMove;
    engine::Vector3 endValueV3{};
    float endValueFloat = 0;
    float duration = 1;
    float delay = 0;
    Ease easeType = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isRelative = false;
    bool isIndependentUpdate = false;
    bool autoPlay = true;
    bool autoKill = true;
    bool uniformScale = false;
    bool snapping = false;
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    bool fadeOut = true;
    engine::Handle<engine::GameObject> target;

    void Start() override;
    void OnDestroy() override;

    // Plays the tween, making it again when it was killed (only while enabled).
    void DOPlay();
    void DOPause();
    void DORestart();
    void DOComplete();
    void DOKill();
    Tween tween() const { return tween_; }

private:
    engine::Transform& Placement() const;
    void CreateTween();

    Tween tween_;
    bool killed_ = false;
    bool restKnown_ = false;
    engine::Vector3 restPosition_{}, restScale_{};
    engine::Quaternion restRotation_{};
};

// Binds TweenAnimation in the component registry; the app and tests call it once.
void RegisterComponents();

}  // namespace tween

namespace engine {
template <>
struct FieldCodec<tween::Ease> {
    static Applier<tween::Ease> Decode(const Json& j, LoadContext& ctx);
};
template <>
struct FieldCodec<tween::LoopType> {
    static Applier<tween::LoopType> Decode(const Json& j, LoadContext& ctx);
};
template <>
struct FieldCodec<tween::AnimationType> {
    static Applier<tween::AnimationType> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
