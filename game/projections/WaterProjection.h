// WaterProjection: the base of every water projectile.  Its three hit operations turn
// a contact into effects: damage and a push for an enemy (or the owner of a flame),
// damage for a boss, a push for a prop, a notification and a push for any other body.
// A template may carry several projection components, the default one and A/B
// variants; ManageAB removes the variants flagged for a difficulty sample.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "game/player/DamageType.h"
#include "platform/engine/Math.h"

namespace engine {
class Collider;
}

namespace douse {

class WaterProjection : public QVBehaviour {
public:
    using Vector3 = engine::Vector3;

    bool _isAB = false;
    bool _isDifficulty = false;
    bool _isDifficultyHard = false;
    std::string _abName = "Difficulty";
    bool _abDestruction = false;
    float _collisionForceDeadBodiesMin = 1.0f;
    float _damage = 1.0f;
    float _collisionForce = 4.0f;
    DamageType _damageType = DamageType::NEUTRAL;

    float CollisionForce() const { return _collisionForce; }
    // Whole-number damage handed to enemies, bosses and props (truncated toward zero).
    int Damage() const { return static_cast<int>(_damage); }

    // Public doors to the hit operations, for callers outside the projection family.
    void HitAt(engine::Collider& collider, Vector3 impactPoint) { OnCollision(collider, impactPoint); }
    void HitAlong(Vector3 forceDirection, engine::Collider& collider) { OnCollision(forceDirection, collider); }
    void HitExplosion(Vector3 epicenter, engine::Collider& collider, float radius) {
        OnCollisionExplosion(epicenter, collider, radius);
    }

protected:
    void Awake() override;

    // Hit at a point.
    virtual void OnCollision(engine::Collider& collider, Vector3 impactPoint);
    // Hit along a given (not normalised) direction.
    virtual void OnCollision(Vector3 forceDirection, engine::Collider& collider);
    // Hit by an explosion.
    virtual void OnCollisionExplosion(Vector3 epicenter, engine::Collider& collider, float radius);

    void ManageAB();
    void DestroyAB();

    Vector3 PlayerPosition() const;
};

// A carrier of the base fields, with a pair of hits of its own that looks for no flames.
class WaterProjection_Collision : public WaterProjection {
public:
    virtual void OnCollisionNoFlame(engine::Collider& collider, Vector3 impactPoint);
    virtual void OnCollisionNoFlame(Vector3 forceDirection, engine::Collider& collider);
};

// A projection component with the base's fields and defaults.
class WaterProjection_Wide : public WaterProjection {};

}  // namespace douse
