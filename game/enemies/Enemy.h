// Enemy: the common base of every creature that walks at the player and has to be put
// out.  Owns its life and the damage contract (ReceiveDamage, HitWater,
// HitWaterExplosion), the switch between walking on its navigation agent and physics
// mode as a free rigid body, death with its grey fade, revival, and the behaviour loop
// that runs every 0.5 s (walk at the character, drain in physics mode, game over).
#pragma once

#include <string>
#include <vector>

#include "game/flow/Game.h"
#include "game/flow/QVBehaviour.h"
#include "game/player/DamageType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "platform/physics/Rigidbody.h"
#include "game/flow/Step.h"
#include "platform/engine/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenAnimation.h"

namespace douse {

class Enemy : public QVBehaviour {
public:
    using ForceMode = engine::ForceMode;
    using Vector3 = engine::Vector3;

    // Per-template and scene-set values.
    render::MaterialRef grey;
    engine::Handle<render::SkinnedMeshRenderer> _skinMeshRenderer;
    engine::Handle<render::MeshRenderer> _meshRenderer;
    engine::Handle<tween::TweenAnimation> _tweenAnim;
    int _indexMatBody = 1;
    float _distToGameOver = 5;
    float _lifeMax = 250;
    float _life = 0;
    bool _canBeRevived = true;
    bool _isTargetedToBeRevived = false;
    bool _isDead = false;
    float _speed = 1.5f;
    engine::TemplateRef _prefabHealRevive;
    engine::Color _baseColor = engine::Color::white();
    float _timeToFadeGreyMax = 0.5f;
    float _timeToFadeColorMax = 0.5f;
    bool _isInPhysicMode = false;
    float _lifeLostDuringPhysMod = 0.1f;
    bool _freezePhysic = false;

    // Raised first thing at death.
    engine::Event<> OnDeath;

    Step* hisStep() const { return hisStep_.get(); }
    void SetHisStep(Step* s) { hisStep_ = s; }
    bool IsInPhysMode() const { return _isInPhysicMode; }
    bool CanBeRevived() const { return _canBeRevived; }
    bool IsDead() const { return _isDead; }
    engine::Rigidbody* rb() const { return _rb.get(); }
    bool IsTargetedToBeRevived() const { return _isTargetedToBeRevived; }
    void SetIsTargetedToBeRevived(bool v) { _isTargetedToBeRevived = v; }
    engine::NavMeshAgent* agent() const { return _agent.get(); }
    engine::Animator* animator() const { return _animator.get(); }

    // Called by the step when the character lands on it, and by Revive.
    virtual void Activation();
    // Damage, then a push away from the player's character.
    virtual void HitWater(int damage, float force, ForceMode typeForce);
    virtual void HitWater(Vector3 dirForce, int damage, float force, ForceMode typeForce);
    virtual void HitWaterExplosion(Vector3 epicenter, float radius, int damage, float force, ForceMode typeForce);
    virtual void ReceiveDamage(float damage, DamageType dmgType);
    virtual void Revive();

    void ApplyForce(Vector3 force, ForceMode forceMode);
    void ApplyForceExplosion(Vector3 epicenter, float force, float radius, ForceMode forceMode);
    void SetPhysicMode(bool value);
    void FreezePos();
    void DisableCollision();

    // The key that files this enemy's sounds as its own.
    std::string BurningKey() const { return std::to_string(gameObject().GetInstanceID()); }
    // The body mesh's body material, or null.
    render::Material* BodyMaterial() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void EnableDotAnim(bool on);
    virtual void Die(DamageType dmgType);
    virtual void UpdateIA();
    virtual void LateUpdateIA();

    void TweenBodyColor(render::MeshRenderer* mesh, int index, engine::Color to, float duration);
    engine::Transform* CharacterTransform() const;
    bool AgentOnNavMesh() const;

    engine::Handle<engine::Rigidbody> _rb;
    engine::Handle<engine::Collider> _collider;
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::Animator> _animator;
    std::vector<engine::Handle<tween::TweenAnimation>> _dotAnim;

private:
    void StartUpdate();
    engine::Routine UpdateCustom();
    void OnStateChange(Game::States newState);

    engine::Handle<Step> hisStep_;
    bool woken_ = false;  // set once its step has woken it (or a revival has)
    engine::RoutineId loop_ = 0;
};

}  // namespace douse
