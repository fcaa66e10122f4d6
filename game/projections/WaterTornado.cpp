/*
 * Runs a tornado as one routine over a list of enemies taken at its start, and lets a bullet
 * create such a tornado. Start launches Run, which collects the catch, waits out the growth, deals
 * the damage, starts the roaming and then pulls the catch frame after frame until the object is
 * destroyed. Roaming moves the tornado on its own timer, and the pull follows because its centre
 * is recomputed from the current position.
 */
#include "game/projections/WaterTornado.h"

#include "game/enemies/Enemy.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/projections/Projection.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void WaterTornado::Awake() {
    WaterProjection::Awake();
    _agent = GetComponent<engine::NavMeshAgent>();
}

void WaterTornado::Start() {
    WaterProjection::Start();
    LaunchTornado();
}

void WaterTornado::LaunchTornado() { StartRoutine(Run()); }

std::vector<engine::Handle<Enemy>> WaterTornado::GetAllEnemy() {
    std::vector<engine::Handle<Enemy>> caught;
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), _tornadoRadius)) {
        if (!c || !c->alive()) continue;
        // Not de-duplicated: an enemy with two shapes in reach is caught twice.
        Enemy* e = c->GetComponentInParent<Enemy>();
        // Enemies for which hisStep() yields nothing are left out of the catch, and so out of both
        // the damage and the drag.
        if (e && e->hisStep()) caught.emplace_back(e);
    }
    return caught;
}

engine::Routine WaterTornado::Run() {
    // The catch is fixed before the growth wait. Handles are kept because an enemy may disappear
    // during the wait or the roaming; both loops below skip those.
    std::vector<engine::Handle<Enemy>> caught = GetAllEnemy();
    if (fx::ParticleSystem* p = _tornado.get()) tween::DOScale(p->transform(), 2.0f, kGrowth).SetLink(this);
    co_await engine::WaitSeconds{kGrowth};
    // Damage goes by list entry, so an enemy caught through two shapes receives 0.5 twice, 1.0 in
    // total, and is later pulled twice per frame.
    for (auto& h : caught)
        if (Enemy* e = h.get()) e->ReceiveDamage(kTickDamage, DamageType::NEUTRAL);
    Roaming();
    // This delayed removal is what ends the endless loop below.
    engine::Destroy(&gameObject(), kLifeAfterTick);
    for (;;) {
        const float dt = engine::Time::deltaTime();
        const engine::Vector3 eye = transform().position() + engine::Vector3{0, kLift, 0};
        for (auto& h : caught) {
            Enemy* e = h.get();
            if (!e) continue;
            // Physics mode is requested again on each pass, ahead of the force, rather than once
            // at the catch.
            e->SetPhysicMode(true);
            // The force is scaled by the frame time: a 0.02 s frame gives 1000 * 0.02 = 20 along
            // the direction to the lifted point.
            if (engine::Rigidbody* rb = e->rb())
                rb->AddForce(DirectionTo(e->transform().position(), eye) * kDrag * dt, engine::ForceMode::Force);
        }
        co_await engine::EndOfFrame{};
    }
}

void WaterTornado::Roaming() {
    engine::NavMeshAgent* agent = _agent.get();
    // Without an enabled agent standing on the mesh, this round sets no destination, but the timer
    // below is still armed, so a later round can succeed.
    if (agent && agent->enabled() && agent->isOnNavMesh()) {
        float a = engine::Random::Range(-_moveRadius, _moveRadius);
        float b = engine::Random::Range(-_moveRadius, _moveRadius);
        agent->SetDestination(transform().position() + engine::Vector3{a, 0, b});
    }
    // Roaming re-arms itself, so a new destination may replace one that has not been reached yet.
    Invoke("Roaming", static_cast<float>(engine::Random::Range(2, 4)), [this] { Roaming(); });
}

void BulletTornado::OnCollisionEnter(const engine::Collision&) {
    // The removal takes effect at the end of the frame; further contacts of this step wait.
    if (spent_) return;
    spent_ = true;
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    // The tornado is placed under the map when there is one, otherwise without a parent. With no
    // template set, neither tornado nor sound is produced.
    engine::GameObject* tornado =
        _tornadoPref ? engine::Instantiate(_tornadoPref, transform().position(), engine::Quaternion::identity(),
                                           m ? &m->transform() : nullptr)
                     : nullptr;
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr; s && tornado)
        s->PlayEffect("Tornado", 0.8f, engine::Random::Range(0.7f, 1.2f), &tornado->transform(), 50.0f, false,
                      std::to_string(GetInstanceID()), 0.03f);
    engine::Destroy(this);
}

}  // namespace douse
