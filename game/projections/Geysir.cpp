/*
 * Covers a geyser's life and hits, and the manager that creates geysers during the bonus. A geyser
 * sends each shape entering its trigger to OnCollision, which picks the reaction by the component
 * found. The manager runs two separate clocks from Update, one for random spots and one for
 * enemies, and both end in GenerateGeysir.
 */
#include "game/projections/Geysir.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyFlame.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "game/flow/Step.h"
#include "game/projections/Interactibles.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Rigidbody.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

namespace {
constexpr engine::ForceMode kImpulse = engine::ForceMode::Impulse;
// Forward pointing up: -90 degrees about the world X axis.
constexpr engine::Quaternion kUpright{-0.7071068f, 0, 0, 0.7071068f};
constexpr int kWalkableMask = 1;
constexpr float kSampleDistance = 5.0f;
constexpr float kMinDistanceToCharacter = 3.0f;
}  // namespace

void Geysir::Awake() {
    QVBehaviour::Awake();
    _collider = GetComponent<engine::Collider>();
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr)
        s->PlayEffect("LongSteam", 0.7f, 1.0f, &transform(), 50.0f, true, std::to_string(GetInstanceID()), 0.03f);
}

void Geysir::Start() {
    QVBehaviour::Start();
    engine::Destroy(&gameObject(), _destroyDelay);
    // The collider goes before the object: with the defaults it stops hitting at 4 s and the
    // object stays until 5 s. The handle covers a collider that is already gone.
    InvokeCallback(_destroyColliderDelay, [this] {
        if (engine::Collider* c = _collider.get()) engine::Destroy(c);
    });
}

void Geysir::OnTriggerEnter(engine::Collider& other) { OnCollision(engine::Vector3::up(), other); }

// The order of the checks matters, as the first Enemy, EnemyFlame or BaseInteractible found ends
// the handling. The random spin comes before them and so reaches every shape with a rigidbody.
void Geysir::OnCollision(engine::Vector3 forceDirection, engine::Collider& collider) {
    engine::Rigidbody* rb = collider.attachedRigidbody();
    if (rb) rb->AddTorque(engine::Random::insideUnitSphere(), kImpulse);
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWater(forceDirection, _damage, _propulsionForce, kImpulse);
        // An enemy that is dead after the hit gets a second one with no damage and double force,
        // 10 at the default of 5, to throw the body further.
        if (e->IsDead()) e->HitWater(0, 2 * _propulsionForce, kImpulse);
        return;
    }
    if (EnemyFlame* f = o.GetComponent<EnemyFlame>()) {
        if (Enemy* owner = f->FlameOwner()) owner->HitWater(_damage, _propulsionForce, kImpulse);
        return;
    }
    // Unlike the branches above, this one does not return, so a boss flame can still be pushed as
    // a prop or a plain body.
    if (BossFlame* f = o.GetComponent<BossFlame>())
        if (Boss* boss = f->FlameOwner()) boss->TakeDamage(_damage);
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollision(forceDirection, _propulsionForce);
        return;
    }
    if (rb) rb->AddForce(forceDirection * _propulsionForce, kImpulse);
}

void GeysirManager::SetGeysirBonus(bool on) {
    if (Player* p = player()) p->SetGeysirBonus(on);
}

bool GeysirManager::IsRunning() const {
    Player* p = player();
    Game* g = game();
    return p && p->GeysirBonus() && g && g->state() == Game::States::Playing;
}

void GeysirManager::Update() {
    // Returning before the clocks advance keeps the time already gathered for when the bonus and
    // play resume.
    if (!IsRunning()) return;
    const float dt = engine::Time::deltaTime();
    UpdateRandomGeysirGeneration(dt);
    UpdateTargetedGeysirGeneration(dt);
}

void GeysirManager::UpdateRandomGeysirGeneration(float dt) {
    _timeToSpawnRandomGeysir += dt;
    if (_timeToSpawnRandomGeysir < _randomGeysirSpawnRate) return;
    // Restarted before the checks below, so a try that finds no valid spot waits a full interval
    // for the next one.
    _timeToSpawnRandomGeysir = 0;
    Player* p = player();
    if (!p) return;
    const float r = _randomGeysirMaxRange;
    engine::Vector2 c = engine::Random::insideUnitCircle();
    engine::Transform& t = p->transform();
    // The disc of radius r is centred r - 1 ahead of the player. With r = 30 the centre is 29
    // ahead, so candidates range from 1 behind to 59 ahead along the forward axis.
    engine::Vector3 candidate = t.position() + t.forward() * (r - 1) + engine::Vector3{c.x * r, 0, c.y * r};
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(candidate, hit, kSampleDistance, kWalkableMask)) return;
    Character* body = p->character();
    engine::Vector3 from = body ? body->transform().position() : t.position();
    // Measured from the character's body when there is one, and from the snapped navmesh point
    // rather than the raw candidate, since snapping can bring the point closer.
    if (engine::Vector3::Distance(hit.position, from) > kMinDistanceToCharacter) GenerateGeysir(hit.position);
}

void GeysirManager::UpdateTargetedGeysirGeneration(float dt) {
    _timeToSpawnTargetedGeysir += dt;
    if (_timeToSpawnTargetedGeysir < _targetedGeysirSpawnRate) return;
    _timeToSpawnTargetedGeysir = 0;
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    Step* step = m ? m->currentStep() : nullptr;
    if (!step) return;
    // Copied: a geyser created now cannot change the list, but a step may while we walk it.
    std::vector<engine::Handle<Enemy>> enemies = step->enemies;
    // Stops at the first enemy chosen, so an interval gives at most one targeted geyser, and none
    // when every enemy is passed over.
    for (auto& h : enemies) {
        Enemy* e = h.get();
        if (!e) continue;
        if (engine::Random::value() >= _enemyChanceToBeTargeted) {
            GenerateGeysir(e->transform().position());
            return;
        }
    }
}

void GeysirManager::GenerateGeysir(engine::Vector3 position) {
    if (!_prefabGeysir) return;
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    // Parented to the map when there is one, otherwise created without a parent.
    engine::Instantiate(_prefabGeysir, position, kUpright, m ? &m->transform() : nullptr);
}

}  // namespace douse
