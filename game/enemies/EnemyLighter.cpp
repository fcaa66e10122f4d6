/*
 * Adds a cycle of searching, sparking and burning to the walking enemy. FixedUpdateIA finds a dead
 * ally, marks it and steers to it on physics steps, while UpdateIA advances SparkStep and
 * FlameStep on the base's 0.5 s tick. The third spark sets off ReviveBurst, which revives whatever
 * can be revived in range. The mark on the ally tells other lighters to look elsewhere, so giving
 * up or dying has to clear it.
 */
#include "game/enemies/EnemyLighter.h"

#include "game/flow/Map.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Values.h"

namespace douse {

namespace {
bool SampleNear(engine::Vector3 p, engine::Vector3& out) {
    engine::NavMeshHit hit;
    // Accepts only a navigation point within 1 unit; on failure out is left untouched.
    if (!engine::NavMesh::SamplePosition(p, hit, 1.0f, engine::NavMesh::AllAreas)) return false;
    out = hit.position;
    return true;
}
}  // namespace

void EnemyLighter::Awake() {
    Enemy::Awake();
    SetFlame(false);
}

void EnemyLighter::Start() {
    Enemy::Start();
    if (engine::GameObject* fire = _fireVFX.get()) _originalFireHeight = fire->transform().localScale().z;
    _fireHeight = _originalFireHeight;
}

void EnemyLighter::SetFlame(bool on) {
    if (engine::GameObject* fire = _fireVFX.get()) fire->SetActive(on);
}

void EnemyLighter::ShowWarning(bool on) {
    fx::ParticleSystem* p = _vfxExclamation.get();
    if (!p) return;
    p->gameObject().SetActive(on);
    if (on) p->Play();
}

void EnemyLighter::ReceiveDamage(float damage, DamageType dmgType) {
    Enemy::ReceiveDamage(damage, dmgType);
    engine::GameObject* fire = _fireVFX.get();
    if (!fire) return;
    float f = _lifeMax > 0 ? std::clamp(_life / _lifeMax, 0.0f, 1.0f) : 0.0f;
    engine::Handle<engine::GameObject> h(fire);
    tween::To<float>([h] { return h ? h->transform().localScale().z : 0.0f; },
                     [this, h](float v) {
                         _fireHeight = v;
                         if (!h) return;
                         engine::Vector3 s = h->transform().localScale();
                         h->transform().SetLocalScale({s.x, s.y, v});
                     },
                     _minFireHeight + (_originalFireHeight - _minFireHeight) * f, 0.2f)
        .SetLink(this);
}

void EnemyLighter::FixedUpdate() {
    Enemy::FixedUpdate();
    // This test also guarantees that _agent is set, which FixedUpdateIA relies on without
    // checking.
    if (!_isDead && AgentOnNavMesh()) FixedUpdateIA();
}

void EnemyLighter::FixedUpdateIA() {
    const engine::Vector3 here = transform().position();
    // The handle empties if the ally is destroyed, and the search then starts over.
    if (!_targetedToHeal) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(here, _rangeCheckForDeadAlly)) {
            Enemy* e = c->gameObject().GetComponent<Enemy>();
            engine::Vector3 spot;
            if (!e || !e->IsDead() || !e->CanBeRevived() || e->IsTargetedToBeRevived()) continue;
            // Checked before marking: a body out of walking reach would otherwise be reserved for
            // nothing.
            if (!SampleNear(e->transform().position(), spot)) continue;
            e->SetIsTargetedToBeRevived(true);
            _agent->SetSpeed(_speedWhenReachingAlly);
            ShowWarning(true);
            _agent->SetDestination(spot);
            _targetedToHeal = e;
        }
        return;
    }
    // Any revivable body in range starts the sparks, not just the chosen target, since the burst
    // revives them all.
    for (engine::Collider* c : engine::Physics::OverlapSphere(here, _rangeRevive)) {
        Enemy* e = c->gameObject().GetComponent<Enemy>();
        if (e && e->IsDead() && e->CanBeRevived()) {
            _isDoingSparks = true;
            break;
        }
    }
    // The body may still be tumbling, so its position is sampled again at intervals.
    _timeToUpdateDestination += engine::Time::fixedDeltaTime();
    if (_timeToUpdateDestination <= _timeToUpdateDestinationMax) return;
    _timeToUpdateDestination = 0;
    engine::Vector3 spot;
    if (SampleNear(_targetedToHeal->transform().position(), spot)) {
        _agent->SetDestination(spot);
    } else {
        ShowWarning(false);
        _agent->SetSpeed(_speed);
        // The target has left the navigation mesh; clearing its mark lets it be chosen again
        // should it come back within reach.
        DropTarget(true);
    }
}

void EnemyLighter::UpdateIA() {
    Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    Enemy::UpdateIA();
    Enemy* target = _targetedToHeal.get();
    // Everything below needs a target, so spark and flame times advance only on ticks that have
    // one.
    if (_isDead || !target) return;
    if (!_isOnFire && !_isDoingSparks &&
        engine::Vector3::Distance(transform().position(), target->transform().position()) < _rangeToStartRevive)
        _isDoingSparks = true;
    if (_isOnFire)
        FlameStep();
    else if (_isDoingSparks)
        SparkStep();
}

void EnemyLighter::SparkStep() {
    // Equal to the wait in Enemy::UpdateCustom; if that interval changes, this step and the one in
    // FlameStep must follow.
    _timeBetweenSparks += 0.5f;
    if (_timeBetweenSparks <= _timeBetweenSparksMax) return;
    _timeBetweenSparks = 0;
    if (_prefabSparks) {
        engine::GameObject* fire = _fireVFX.get();
        engine::Vector3 at = fire ? fire->transform().position() : transform().position();
        engine::Destroy(_prefabSparks->Instantiate(nullptr, at, engine::Quaternion::identity()), 2.0f);
    }
    if (++_sparksFired < 3) return;
    _isDoingSparks = false;
    _sparksFired = 0;
    // Leaves the timer full, so the next series fires its first spark on its first tick: max + 0.5
    // is above max.
    _timeBetweenSparks = _timeBetweenSparksMax;
    ReviveBurst();
}

void EnemyLighter::ReviveBurst() {
    SetFlame(true);
    _isOnFire = true;
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (_prefabNova) {
        engine::GameObject* nova = _prefabNova->Instantiate(map ? &map->transform() : nullptr,
                                                            transform().position() + transform().up() * 0.1f,
                                                            engine::Quaternion::identity());
        nova->transform().SetLocalScale({_rangeRevive, _rangeRevive, _rangeRevive});
        engine::Destroy(nova, 3.5f);
    }
    // No filter is needed, as Revive ignores the living and those that may not be revived.
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), _rangeRevive))
        if (Enemy* e = c->gameObject().GetComponent<Enemy>()) e->Revive();
    // The mark is kept, so a lighter will not pick this ally as its target after another death,
    // though a burst close by can still revive it.
    DropTarget(false);
    ShowWarning(false);
}

void EnemyLighter::FlameStep() {
    _timeFlameDuration += 0.5f;
    if (_timeFlameDuration <= _timeFlameDurationMax) return;
    _timeFlameDuration = 0;
    _isOnFire = false;
    SetFlame(false);
}

// The mark has to be cleared while the handle still leads to the ally.
void EnemyLighter::DropTarget(bool clearMark) {
    if (clearMark)
        if (Enemy* t = _targetedToHeal.get()) t->SetIsTargetedToBeRevived(false);
    _targetedToHeal = nullptr;
}

void EnemyLighter::Die(DamageType dmgType) {
    bool wasDead = _isDead;
    Enemy::Die(dmgType);
    if (wasDead) return;
    // Frees the ally for another lighter.
    DropTarget(true);
    engine::GameObject* fire = _fireVFX.get();
    SetFlame(false);
    if (engine::GameObject* smoke = _smokeVFX.get()) {
        if (fire) smoke->transform().SetPosition(fire->transform().position());
        smoke->SetActive(true);
    }
    ShowWarning(false);
    // Undoes the faster pace used to reach an ally, so that a revived lighter sets off at its
    // normal speed.
    if (engine::NavMeshAgent* a = _agent.get()) a->SetSpeed(_speed);
}

}  // namespace douse
