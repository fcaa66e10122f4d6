/*
 * Pulls in, and later throws up, the enemies that a trigger collects. The trigger callbacks keep
 * _listEnemiesInTrigger, from which Update takes the enemies to pull and Explode those to throw,
 * while CollideWithEnemy changes the force and lets the ramp in AttractionForce begin. Update runs
 * two separate clocks, one for the pull and one for the burst, so the burst can come after the
 * pull has stopped.
 */
#include "game/projections/Projection_Maelstrom.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "game/player/DamageType.h"
#include "game/projections/Projection.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

namespace {
gearvane::SoundManager* SoundOf(const QVBehaviour& b) {
    gearvane::QVManager* qv = b.qvManager();
    return qv ? qv->soundManager.get() : nullptr;
}
}  // namespace

void Projection_Maelstrom::Awake() {
    QVBehaviour::Awake();
    _rigidbody = GetComponent<engine::Rigidbody>();
    _sphereCollider = GetComponent<engine::SphereCollider>();
    _geyser = GetComponent<fx::ParticleSystem>();
    if (gearvane::SoundManager* s = SoundOf(*this)) s->PlayEffect("Typhoon", 0.7f, 1.0f, &transform(), 50.0f, true, Key(), 0.03f);
}

void Projection_Maelstrom::Start() {
    QVBehaviour::Start();
    if (fx::ParticleSystem* p = _geyser.get()) p->Play();
    engine::Destroy(&gameObject(), kLifetime);
}

void Projection_Maelstrom::OnTriggerEnter(engine::Collider& other) {
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e) return;
    // An enemy is listed once even when several of its shapes enter; a second entry would double
    // both its pull and its damage.
    for (auto& h : _listEnemiesInTrigger)
        if (h.get() == e) return;
    _listEnemiesInTrigger.emplace_back(e);
    e->SetPhysicMode(true);
}

void Projection_Maelstrom::OnTriggerExit(engine::Collider& other) {
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e) return;
    std::erase_if(_listEnemiesInTrigger, [e](const engine::Handle<Enemy>& h) { return h.get() == e; });
}

float Projection_Maelstrom::AttractionForce() const {
    // With the defaults, contact raises _attractionForce to 1000 while the maximum stays 500, so
    // 0.4 s into the 0.8 s ramp the result is 1000 - 500 * 0.5 = 750. A ramp time of zero counts
    // as finished, which also avoids dividing by it.
    float ramp = _timeToReachAttractionMax > 0 ? _timeToReachAttraction / _timeToReachAttractionMax : 1.0f;
    return _attractionForce + (_attractionForceMax - _attractionForce) * ramp;
}

void Projection_Maelstrom::Update() {
    const float dt = engine::Time::deltaTime();
    if (_timeToBumpInTheAir < _timeToBumpInTheAirMax) {
        _timeToBumpInTheAir += dt;
        if (_timeToBumpInTheAir > _timeToBumpInTheAirMax) {
            // Held at the maximum, the clock fails the outer test from the next frame on, so the
            // burst does not repeat.
            _timeToBumpInTheAir = _timeToBumpInTheAirMax;
            Explode();
        }
    }
    // The burst clock has to stay above this return: by default the pull ends at 4 s and the burst
    // is due at 4.9 s.
    if (_timeAttraction >= _timeAttractionMax) return;
    _timeAttraction += dt;
    if (_listEnemiesInTrigger.empty()) return;
    if (_hasCollidedWithEnemy)
        _timeToReachAttraction = std::min(_timeToReachAttraction + dt, _timeToReachAttractionMax);
    // Handles of enemies that are gone read as null and must leave the list first, since the loop
    // below uses each pointer without a test.
    std::erase_if(_listEnemiesInTrigger, [](const engine::Handle<Enemy>& h) { return !h; });
    const engine::Vector3 sink = transform().position() - engine::Vector3{0, 1, 0};
    const float force = AttractionForce();
    for (auto& h : _listEnemiesInTrigger) {
        Enemy* e = h.get();
        if (!e->IsInPhysMode()) e->SetPhysicMode(true);
        // The frame time spreads the pull evenly over fast and slow frames: a force of 500 in a
        // frame of 0.02 s is applied as 10.
        if (engine::Rigidbody* rb = e->rb())
            rb->AddForce(DirectionTo(e->transform().position(), sink) * force * dt, engine::ForceMode::Force);
    }
}

void Projection_Maelstrom::CollideWithEnemy() {
    // Without this guard each further contact would multiply again, the force going from 500 to
    // 1000 to 2000 and the radius growing by half each time.
    if (_hasCollidedWithEnemy) return;
    _hasCollidedWithEnemy = true;
    if (engine::Rigidbody* rb = _rigidbody.get()) rb->SetDrag(10.0f);
    _attractionForce *= 2.0f;
    if (engine::SphereCollider* s = _sphereCollider.get()) s->SetRadius(s->radius() * 1.5f);
}

void Projection_Maelstrom::Explode() {
    gearvane::SoundManager* s = SoundOf(*this);
    if (s) {
        s->PauseEffect("Typhoon" + Key());
        s->PlayEffect("WaterBubble", 0.7f, 1.0f, &transform(), 50.0f, false, "", 0.03f);
    }
    // Copied: a death in ReceiveDamage may reach back into the trigger's list.
    std::vector<engine::Handle<Enemy>> caught = _listEnemiesInTrigger;
    if (!caught.empty()) ShakeCamera(0.15f);
    for (auto& h : caught) {
        Enemy* e = h.get();
        // A copied handle can still turn null when damage to an earlier enemy in this loop removes
        // a later one.
        if (!e) continue;
        e->SetPhysicMode(true);
        e->ReceiveDamage(_damage, DamageType::NEUTRAL);
        if (engine::Rigidbody* rb = e->rb()) {
            rb->AddForce(engine::Vector3{0, _geyserImpulse, 0}, engine::ForceMode::Impulse);
            rb->AddTorque(engine::Random::insideUnitSphere() * _geyserTorqueImpulse, engine::ForceMode::Impulse);
        }
    }
}

}  // namespace douse
