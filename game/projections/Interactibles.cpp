/*
 * Holds small level behaviours that share little beyond their base. Props get their water hits
 * through the two ApplyCollision methods, which subclasses override to react in their own way. The
 * A/B remover works once, in Awake, and keeps the enclosing step's enemy list in line with what it
 * removes.
 */
#include "game/projections/Interactibles.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "game/flow/Step.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "services/ABTestingManager.h"
#include "services/QVManager.h"

namespace douse {

void BaseInteractible::Awake() {
    QVBehaviour::Awake();
    // The hit methods use this cached body, so a subclass with its own Awake must call this one or
    // explosions will not move it.
    _rb = GetComponent<engine::Rigidbody>();
}

void BaseInteractible::ApplyCollision(engine::Vector3, float) {}

void BaseInteractible::ApplyCollisionExplosion(engine::Vector3 epicenter, float radius, int, float force,
                                               engine::ForceMode typeForce) {
    engine::Rigidbody* rb = _rb.get();
    if (force > 0 && rb) rb->AddExplosionForce(force, epicenter, radius, 1.0f, typeForce);
}

void Crate::ApplyCollision(engine::Vector3 forceDir, float force) {
    if (engine::Rigidbody* rb = _rb.get()) rb->AddForce(forceDir * force * _forceMultiplier, engine::ForceMode::Force);
}

void Crate::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    // Damage follows impact speed: at the default 100 per unit, a relative speed of 2 deals 200.
    if (Enemy* e = collision.gameObject->GetComponent<Enemy>())
        e->ReceiveDamage(collision.relativeVelocity.magnitude() * _damagePerVelocity, DamageType::NEUTRAL);
}

CollideWithWater::CollideWithWater() {
    // One shared handler that does nothing, so the event never meets an empty list.
    static const std::function<void(engine::Vector3, float)> noop = [](engine::Vector3, float) {};
    OnCollide.AddListener(noop);
}

void DestroyGameobjectIfAB::Awake() {
    gearvane::QVManager* qv = qvManager();
    gearvane::ABTestingManager* ab = qv ? qv->abTestingManager.get() : nullptr;
    bool inSample = ab && ab->IsPlayerSample(_AB_Name);
    // With `_destroyIfNotAb` false the object is removed for players in the sample; with true, for
    // those outside it. A missing A/B service counts as outside.
    if (inSample != _destroyIfNotAb) {
        engine::GameObject& o = gameObject();
        // Switched off at once so that a step collecting its enemies this frame skips it.
        o.SetActive(false);
        engine::Destroy(&o);
        engine::Transform* parent = o.transform().parent();
        // Only the direct parent is looked at; an object nested deeper leaves the step untouched.
        if (Step* step = parent ? parent->gameObject().GetComponent<Step>() : nullptr) {
            if (Enemy* e = o.GetComponent<Enemy>())
                std::erase_if(step->enemies, [e](const engine::Handle<Enemy>& h) { return h.get() == e; });
            // Comes after the erase so that the step is judged without this enemy; if it was the
            // last one, nothing else might prompt the check.
            step->CheckEndStep();
        }
        return;
    }
    QVBehaviour::Awake();
}

}  // namespace douse
