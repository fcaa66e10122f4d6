/*
 * Turns the stream's particle collisions into point hits through WaterProjection::OnCollision, and
 * ties a sound effect to the time the component is enabled.
 */
#include "game/projections/WaterProjectiion_FlushCurved.h"

#include "platform/physics/Collider.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void WaterProjectiion_FlushCurved::Awake() {
    QVBehaviour::Awake();
    ManageAB();
    _particleSystem = GetComponent<fx::ParticleSystem>();
}

// One report can hold several events for the same object, and each deals full damage: three events
// at _damage 1 make three hits of 1.
void WaterProjectiion_FlushCurved::OnParticleCollision(engine::GameObject& other) {
    if (&other == &gameObject()) return;
    fx::ParticleSystem* ps = _particleSystem.get();
    engine::Collider* shape = other.GetComponent<engine::Collider>();
    if (!ps || !shape) return;
    events_.clear();
    ps->GetCollisionEvents(other, events_);
    engine::Handle<engine::Collider> keep(shape);
    for (const engine::ParticleCollisionEvent& e : events_) {
        if (!keep) break;  // a hit may end the object it touched
        OnCollision(*shape, e.intersection);
    }
}

void WaterProjectiion_FlushCurved::OnEnable() {
    WaterProjection::OnEnable();
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr)
        s->PlayEffect("BubbleStream", 0.7f, 1.5f, &transform(), 50.0f, true, Key(), 0.03f);
}

// The paused name is the effect name plus the Key() that OnEnable gave to PlayEffect. Both must
// stay in step, and the instance id keeps one stream from pausing another's sound.
void WaterProjectiion_FlushCurved::OnDisable() {
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr) s->PauseEffect("BubbleStream" + Key());
    WaterProjection::OnDisable();
}

}  // namespace douse
