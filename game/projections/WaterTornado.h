// WaterTornado and BulletTornado.  The bullet, at its first contact, leaves a tornado
// there.  The tornado catches the step enemies within _tornadoRadius, grows for 2 s,
// wets each caught entry once (0.5), then roams the navigation mesh for 7 s dragging
// its catch toward a point 3 units above itself.  Enemies that come near later are
// not caught.
#pragma once

#include <vector>

#include "game/projections/WaterProjection.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"

namespace douse {

class Enemy;

class WaterTornado : public WaterProjection {
public:
    engine::Handle<fx::ParticleSystem> _tornado;
    float _moveRadius = 4.0f;
    float _tornadoRadius = 3.0f;

    // Starts the tornado routine (again).
    void LaunchTornado();

    static constexpr float kGrowth = 2.0f;
    static constexpr float kLifeAfterTick = 7.0f;
    static constexpr float kTickDamage = 0.5f;
    static constexpr float kDrag = 1000.0f;
    static constexpr float kLift = 3.0f;

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<engine::Handle<Enemy>> GetAllEnemy();
    void Roaming();
    engine::Routine Run();

    engine::Handle<engine::NavMeshAgent> _agent;
};

class BulletTornado : public QVBehaviour {
public:
    engine::TemplateRef _tornadoPref;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool spent_ = false;
};

}  // namespace douse
