// Props that water moves (BaseInteractible, Crate), the water listener
// (CollideWithWater) and the A/B remover of level objects (DestroyGameobjectIfAB).
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/physics/Rigidbody.h"

namespace douse {

class BaseInteractible : public QVBehaviour {
public:
    virtual void ApplyCollision(engine::Vector3 forceDir, float force);
    virtual void ApplyCollisionExplosion(engine::Vector3 epicenter, float radius, int damage, float force,
                                         engine::ForceMode typeForce);
    engine::Rigidbody* rb() const { return _rb.get(); }

protected:
    void Awake() override;
    engine::Handle<engine::Rigidbody> _rb;
};

// A crate: pushed by water, and hurting the enemies it runs into by relative speed.
class Crate : public BaseInteractible {
public:
    float _forceMultiplier = 1.0f;
    float _damagePerVelocity = 100.0f;

    void ApplyCollision(engine::Vector3 forceDir, float force) override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class CollideWithWater : public QVBehaviour {
public:
    CollideWithWater();
    engine::Event<engine::Vector3, float> OnCollide;
    void TriggerCollision(engine::Vector3 forceDir, float force) { OnCollide.Invoke(forceDir, force); }
};

class DestroyGameobjectIfAB : public QVBehaviour {
public:
    std::string _AB_Name;
    bool _destroyIfNotAb = false;

protected:
    void Awake() override;
};

}  // namespace douse
