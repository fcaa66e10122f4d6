// WaterProjection_BouncingFish: thrown and bouncing until its detection volume offers
// it a living enemy (or a boss flame); then it sheds its body and leaps along a curve
// from enemy to enemy within _radiusSearchTarget, splashing each once and never going
// back to one it has targeted.  It ends when no new target is near, when its target
// goes, or after 8 s.
#pragma once

#include <vector>

#include "game/projections/WaterProjection.h"
#include "platform/engine/Template.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace douse {

class WaterProjection_BouncingFish : public WaterProjection {
public:
    engine::Handle<engine::Rigidbody> _rb;
    engine::Handle<engine::SphereCollider> _collider;
    engine::Handle<engine::GameObject> _target;
    Vector3 targetedPos{};
    float _timeToSnapOnTarget = 0.2f;
    float _radiusSearchTarget = 4.0f;
    float _bezierHeightCoef = 4.0f;
    float _virtualRadiusExplosion = 4.0f;
    engine::Handle<engine::GameObject> _remoteCollider;
    engine::TemplateRef _vfxOnCollisionWithEnemy;
    bool hasCollidedAnEnemy = false;
    Vector3 _lastBouncePos{};
    std::vector<int> _listAlreadyTargeted;

    void OnEnemyEnterTrigger(engine::Collider& other);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExplosion(Vector3 epicenter, engine::Collider& collider, float radius) override;

private:
    bool OnTargetDetection(engine::Collider& other);
    engine::Routine LerpToPosition_Bezier(Vector3 startPos, Vector3 endPos, float timeToComplete, float heightCoef,
                                          std::function<void()> onComplete);
    void OnSnapComplete();
    bool GoForNextTarget();
    void RemovePhysic();
    void PlayBounce();
    void LockOn(engine::GameObject& target);
};

}  // namespace douse
