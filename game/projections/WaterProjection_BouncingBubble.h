// WaterProjection_BouncingBubble: the mother bubble.  Thrown spinning under four times
// gravity, it splits off two child bubbles at every contact and ends at its
// _maxBounceCount-th contact (children included), at its first living enemy or after
// 8 s.  WaterProjection_BubbleBouncingChild: the same without children, living 5 s.
#pragma once

#include "game/player/FallingBody.h"
#include "game/projections/WaterProjection.h"
#include "platform/engine/Template.h"

namespace engine {
class Rigidbody;
}

namespace douse {

class WaterProjection_BouncingBubble : public WaterProjection, public FallingBody {
public:
    engine::Handle<engine::Rigidbody> _rb;
    engine::TemplateRef _childBubble;
    engine::TemplateRef _vfxOnDestroy;
    int _maxBounceCount = 5;
    int _bounceCount = 0;
    float _childSpawnGap = 0.5f;
    float _childSpawnForce = 3.0f;
    float _childSpawnNormalCoefForce = 1.0f;

    void OnRemoteTriggerEnter(engine::Collider& collider);
    // Three more gravities.
    engine::Vector3 ExtraFallForce() const override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    void GenerateChilds(const engine::Collision& collision);
};

class WaterProjection_BubbleBouncingChild : public WaterProjection, public FallingBody {
public:
    engine::Handle<engine::Rigidbody> _rb;
    engine::TemplateRef _vfxOnDestroy;
    int _maxBounceCount = 5;
    int _bounceCount = 0;

    void OnRemoteTriggerEnter(engine::Collider& collider);
    // Three more gravities.
    engine::Vector3 ExtraFallForce() const override;

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;
};

}  // namespace douse
