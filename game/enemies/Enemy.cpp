/*
 * Drives an enemy from a routine that ticks every 0.5 s until death: UpdateIA steers and checks
 * for defeat, then LateUpdateIA drains life in physics mode and removes fallen bodies. Water hits
 * apply damage first and then a push, which hands the body from agent and animator to the rigid
 * body. When life runs out, Die takes the enemy off its step; Revive puts it back and restarts the
 * routine.
 */
#include "game/enemies/Enemy.h"

#include <algorithm>

#include "game/enemies/EnemyStats.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "game/flow/Step.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Values.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "game/flow/GameFeel.h"

namespace douse {

namespace {
// May return null, so callers test the result before playing a sound.
gearvane::SoundManager* Sound(const QVBehaviour& b) {
    gearvane::QVManager* qv = b.qvManager();
    return qv ? qv->soundManager.get() : nullptr;
}

// The enemy leaves the list first, so that the step's end check no longer sees it.
void LeaveStep(Step* step, const Enemy* e) {
    std::erase_if(step->enemies, [e](const engine::Handle<Enemy>& h) { return h.get() == e; });
    step->CheckEndStep();
}
}  // namespace

void Enemy::Awake() {
    QVBehaviour::Awake();
    _agent = GetComponent<engine::NavMeshAgent>();
    _animator = GetComponentInChildren<engine::Animator>(true);
    _collider = GetComponent<engine::Collider>();
    _rb = GetComponent<engine::Rigidbody>();
    _dotAnim.clear();
    for (tween::TweenAnimation* a : GetComponentsInChildren<tween::TweenAnimation>(true)) _dotAnim.emplace_back(a);
}

void Enemy::Start() {
    QVBehaviour::Start();
    if (Game* g = game())
        g->onStateChange.AddListener([this](Game::States s) { OnStateChange(s); }, this);
    if (render::Material* m = BodyMaterial()) _baseColor = m->color;
    _life = _lifeMax;
    if (engine::NavMeshAgent* a = _agent.get()) a->SetSpeed(_speed);
    // Kinematic at first: the agent moves the body until a push switches to physics mode.
    if (engine::Rigidbody* r = _rb.get()) r->SetIsKinematic(true);
    StartUpdate();
}

void Enemy::OnStateChange(Game::States newState) {
    if (newState != Game::States::Playing) return;
    if (engine::Rigidbody* r = _rb.get()) r->SetIsKinematic(_freezePhysic);
}

void Enemy::StartUpdate() {
    // A revival can come before the old loop has woken to see the death. Dead at 0.1 s and revived
    // at 0.3 s, that loop would find _isDead false at 0.5 s and run on beside the new one.
    StopAllRoutines();
    loop_ = StartRoutine(UpdateCustom());
}

engine::Routine Enemy::UpdateCustom() {
    while (!_isDead) {
        UpdateIA();
        LateUpdateIA();
        co_await engine::WaitSeconds{0.5};
    }
}

engine::Transform* Enemy::CharacterTransform() const {
    Player* p = player();
    Character* c = p ? p->character() : nullptr;
    return c ? &c->transform() : nullptr;
}

bool Enemy::AgentOnNavMesh() const {
    engine::NavMeshAgent* a = _agent.get();
    return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

void Enemy::UpdateIA() {
    Game* g = game();
    // An enemy of a step the player has not reached yet keeps its place: walking early
    // would pile it at its platform's edge, next to where the player lands.
    const bool mayWalk = woken_ || !hisStep_;
    // A new destination is given only when no path is left, so the enemy heads for where the
    // character stood when the path was set.
    if (mayWalk && g && g->state() == Game::States::Playing && AgentOnNavMesh() && !_agent->hasPath())
        if (engine::Transform* c = CharacterTransform()) _agent->SetDestination(c->position());
    // This test does not depend on mayWalk: an enemy that has not been woken can still end the
    // game if the player is within _distToGameOver. One thrown about in physics mode cannot.
    Player* p = player();
    if (!_isDead && !_isInPhysicMode && p &&
        engine::Vector3::Distance(transform().position(), p->transform().position()) < _distToGameOver && g)
        g->Lose();
}

void Enemy::LateUpdateIA() {
    if (_isInPhysicMode) {
        // With the defaults this is 250 * 0.1 * 0.5 = 12.5 life per tick, or a tenth of full life
        // per second. It can kill, which is why _isDead is tested again below; a dead body stays
        // in physics mode.
        ReceiveDamage(_lifeMax * _lifeLostDuringPhysMod * 0.5f, DamageType::NEUTRAL);
        engine::Rigidbody* r = _rb.get();
        // Slower than 0.05 counts as at rest, and the agent takes over again.
        if (!_isDead && r && r->velocity().magnitude() < 0.05f) SetPhysicMode(false);
    }
    if (transform().position().y < -8) engine::Destroy(&gameObject());
}

// Sets the destination at once instead of waiting for the next tick. The looping sound is filed
// under BurningKey so that ReceiveDamage can pause this enemy's own loop at death.
void Enemy::Activation() {
    woken_ = true;
    if (AgentOnNavMesh())
        if (engine::Transform* c = CharacterTransform()) _agent->SetDestination(c->position());
    if (gearvane::SoundManager* s = Sound(*this))
        s->PlayEffect("CandleBurning", 0.5f, 1.0f, &transform(), 100.0f, true, BurningKey(), 0.03f);
}

void Enemy::ReceiveDamage(float damage, DamageType dmgType) {
    // Hits on a body make no sound and cannot lead to a second Die.
    if (_isDead) return;
    _life -= damage;
    gearvane::SoundManager* s = Sound(*this);
    if (s)
        s->PlayEffect("ExtinguishFire", 0.5f, engine::Random::Range(1.5f, 2.0f), &transform(), 50.0f, false,
                      BurningKey(), 0.03f);
    if (_life > 0) return;
    // Overkill is cut to zero before Die and the subclasses read the life.
    _life = 0;
    if (s) {
        s->PlayEffect("HitEnemy", 0.7f, engine::Random::Range(1.5f, 2.0f), &transform(), 100.0f, false, BurningKey(),
                      0.03f);
        s->PauseEffect("CandleBurning" + BurningKey());
    }
    Die(dmgType);
}

void Enemy::HitWater(int damage, float force, ForceMode typeForce) {
    ReceiveDamage(static_cast<float>(damage), DamageType::NEUTRAL);
    Vector3 dir{};
    if (engine::Transform* c = CharacterTransform()) {
        Vector3 d = transform().position() - c->position();
        // An enemy right on top of the character has no direction to normalise; dir then stays
        // zero and ApplyForce ignores it, leaving damage without a push.
        if (d.magnitude() > 0.00001f) dir = d.normalized();
    }
    ApplyForce(dir * force, typeForce);
}

void Enemy::HitWater(Vector3 dirForce, int damage, float force, ForceMode typeForce) {
    ReceiveDamage(static_cast<float>(damage), DamageType::NEUTRAL);
    ApplyForce(dirForce * force, typeForce);
}

void Enemy::HitWaterExplosion(Vector3 epicenter, float radius, int damage, float force, ForceMode typeForce) {
    ReceiveDamage(static_cast<float>(damage), DamageType::NEUTRAL);
    ApplyForceExplosion(epicenter, force, radius, typeForce);
}

void Enemy::ApplyForce(Vector3 force, ForceMode forceMode) {
    // A zero force must not knock the enemy off its agent. Written this way, the test also turns
    // away NaN.
    if (!(force.magnitude() > 0)) return;
    // Must come before the force is added, since a kinematic body does not respond to forces.
    SetPhysicMode(true);
    if (engine::Rigidbody* r = _rb.get()) r->AddForce(force, forceMode);
}

void Enemy::ApplyForceExplosion(Vector3 epicenter, float force, float radius, ForceMode forceMode) {
    if (!(force > 0)) return;
    SetPhysicMode(true);
    if (engine::Rigidbody* r = _rb.get()) r->AddExplosionForce(force, epicenter, radius, 1.0f, forceMode);
}

// Agent and rigid body are switched in opposite directions so that they do not both move the
// transform. A frozen enemy ignores the call altogether.
void Enemy::SetPhysicMode(bool value) {
    if (_freezePhysic) return;
    EnableDotAnim(!value);
    if (value == _isInPhysicMode) return;
    _isInPhysicMode = value;
    if (engine::Animator* a = _animator.get()) a->SetEnabled(!value);
    if (engine::NavMeshAgent* a = _agent.get()) a->SetEnabled(!value);
    if (engine::Rigidbody* r = _rb.get()) {
        r->SetUseGravity(value);
        r->SetIsKinematic(!value);
    }
}

void Enemy::EnableDotAnim(bool on) {
    for (auto& h : _dotAnim) {
        tween::TweenAnimation* a = h.get();
        if (!a) continue;
        if (on)
            a->DOPlay();
        else
            a->DOKill();
    }
}

// The skinned mesh wins when both are set.
render::Material* Enemy::BodyMaterial() const {
    render::MeshRenderer* mesh = _skinMeshRenderer.get();
    if (!mesh) mesh = _meshRenderer.get();
    return mesh ? mesh->GetMaterial(_indexMatBody) : nullptr;
}

void Enemy::TweenBodyColor(render::MeshRenderer* mesh, int index, engine::Color to, float duration) {
    if (!mesh || !mesh->GetMaterial(index)) return;
    render::MaterialRef mat = mesh->materials[static_cast<size_t>(index)];
    // The transform is the tween's target, so the DOKill in OnDestroy also ends a fade still under
    // way.
    tween::To<engine::Color>([mat] { return mat->color; }, [mat](engine::Color c) { mat->color = c; }, to, duration)
        .SetTarget(transform())
        .SetLink(this);
}

void Enemy::Die(DamageType) {
    if (_isDead) return;
    // Listeners run before _isDead is set, so IsDead() still answers false inside them.
    OnDeath.Invoke();
    EnableDotAnim(false);
    SetPhysicMode(true);
    if (engine::Animator* a = _animator.get()) a->SetBool("isDead", true);
    // Ends the loop at its next wake-up and makes further hits do nothing.
    _isDead = true;
    GameFeel::Hit(GameFeel::Impact::Kill);
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) ++rt->Service<EnemyStats>().enemiesKilled;
    engine::Color g = grey ? grey->color : engine::Color{0.5f, 0.5f, 0.5f, 1};
    TweenBodyColor(_skinMeshRenderer.get(), _indexMatBody, g, _timeToFadeGreyMax);
    TweenBodyColor(_meshRenderer.get(), _indexMatBody, g, _timeToFadeGreyMax);
    if (AgentOnNavMesh()) _agent->SetIsStopped(true);
    if (Step* s = hisStep()) LeaveStep(s, this);
}

// Physics mode is not left here. A revived body takes at least one more drain in LateUpdateIA, and
// gets its agent back on the first tick that finds it at rest.
void Enemy::Revive() {
    if (!_isDead || !_canBeRevived) return;
    _life = _lifeMax;
    if (engine::Animator* a = _animator.get()) a->SetBool("isDead", false);
    // Has to be cleared before StartUpdate, whose loop tests it on entry.
    _isDead = false;
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) ++rt->Service<EnemyStats>().revivals;
    StartUpdate();
    if (AgentOnNavMesh()) _agent->SetIsStopped(false);
    if (Step* s = hisStep()) s->enemies.emplace_back(this);
    Activation();
    render::MeshRenderer* mesh = _skinMeshRenderer.get();
    if (!mesh) mesh = _meshRenderer.get();
    TweenBodyColor(mesh, _indexMatBody, _baseColor, _timeToFadeColorMax);
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (_prefabHealRevive && map) {
        engine::GameObject* fx = _prefabHealRevive->Instantiate(&map->transform(), transform().position(),
                                                                 engine::Quaternion::identity());
        fx->transform().SetLocalScale(engine::Vector3{2.5f, 2.5f, 2.5f});
        engine::Destroy(fx, 4.0f);
    }
}

void Enemy::FreezePos() {
    engine::NavMeshAgent* a = _agent.get();
    if (!a) return;
    a->SetEnabled(false);
    // From here on SetPhysicMode returns at once, so neither a push nor coming to rest can switch
    // the agent back on.
    _freezePhysic = true;
    if (tween::TweenAnimation* t = _tweenAnim.get()) t->DOKill();
}

void Enemy::DisableCollision() {
    if (engine::Collider* c = _collider.get()) c->SetEnabled(false);
}

void Enemy::OnDestroy() {
    Game* g = game();
    // An enemy that died has already left its step in Die; this covers one removed alive, such as
    // by falling below -8. Outside Playing the step is left alone.
    if (g && g->state() == Game::States::Playing && !_isDead)
        if (Step* s = hisStep()) LeaveStep(s, this);
    tween::DOKill(transform());
    QVBehaviour::OnDestroy();
}

}  // namespace douse
