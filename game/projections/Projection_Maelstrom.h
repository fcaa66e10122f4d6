// Projection_Maelstrom: a thrown whirlpool.  For 4 s it pulls the enemies inside its
// trigger toward a point below its centre; once it meets an enemy it all but stops,
// widens, and its pull jumps to double and eases back over 0.8 s.  At 4.9 s it throws
// everyone still inside up in a geyser with 200 damage each; it goes at 7 s.
#pragma once

#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace douse {

class Enemy;

class Projection_Maelstrom : public QVBehaviour {
public:
    float _damage = 200.0f;
    float _attractionForce = 500.0f;
    float _attractionForceMax = 500.0f;
    float _geyserImpulse = 3.0f;
    float _geyserTorqueImpulse = 1.0f;
    bool _hasCollidedWithEnemy = false;
    float _timeToReachAttraction = 0;
    float _timeToReachAttractionMax = 0.8f;
    float _timeToBumpInTheAir = 0;
    float _timeToBumpInTheAirMax = 4.9f;
    float _timeAttraction = 0;
    float _timeAttractionMax = 4.0f;

    // Bound by the template (its contact relay): slows it and strengthens the pull, once.
    void CollideWithEnemy();

    // The pull on one enemy at the ramp's present point.
    float AttractionForce() const;
    const std::vector<engine::Handle<Enemy>>& EnemiesInTrigger() const { return _listEnemiesInTrigger; }

    static constexpr float kLifetime = 7.0f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Explode();
    std::string Key() const { return std::to_string(GetInstanceID()); }

    engine::Handle<engine::Rigidbody> _rigidbody;
    engine::Handle<engine::SphereCollider> _sphereCollider;
    engine::Handle<fx::ParticleSystem> _geyser;
    std::vector<engine::Handle<Enemy>> _listEnemiesInTrigger;
};

}  // namespace douse
