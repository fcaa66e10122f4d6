// Geysir and GeysirManager.  A geyser bursts from the floor and, for its first 4 s,
// throws up whatever enters it (damage for enemies, a tumble and an upward push for
// bodies); it goes after 5 s.  The manager, while the geyser bonus is on and the game
// is in play, places random geysers ahead of the player and targeted ones under the
// current step's enemies; its clocks stand still otherwise.
#pragma once

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "platform/physics/Collider.h"

namespace douse {

class Geysir : public QVBehaviour {
public:
    float _destroyDelay = 5.0f;
    float _destroyColliderDelay = 4.0f;
    float _propulsionForce = 5.0f;
    int _damage = 100;

    // A hit from outside the trigger's own reports (tests, other effects).
    void HitAlong(engine::Vector3 forceDirection, engine::Collider& collider) { OnCollision(forceDirection, collider); }

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    virtual void OnCollision(engine::Vector3 forceDirection, engine::Collider& collider);

private:
    engine::Handle<engine::Collider> _collider;
};

class GeysirManager : public QVBehaviour {
public:
    engine::TemplateRef _prefabGeysir;
    float _targetedGeysirSpawnRate = 0.5f;
    float _randomGeysirSpawnRate = 0.3f;
    float _randomGeysirMaxRange = 30.0f;
    float _enemyChanceToBeTargeted = 0.2f;
    float _timeToSpawnRandomGeysir = 0;
    float _timeToSpawnTargetedGeysir = 0;

    // The geyser bonus's switch: turns the player's flag on or off, which this manager
    // follows from the next frame.
    void SetGeysirBonus(bool on);
    bool IsRunning() const;

protected:
    void Update() override;

private:
    void UpdateRandomGeysirGeneration(float dt);
    void UpdateTargetedGeysirGeneration(float dt);
    void GenerateGeysir(engine::Vector3 position);
};

}  // namespace douse
