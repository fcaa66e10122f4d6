// EnemyFlame: a hit volume on an enemy's flame.  Projections that touch it apply their
// hit to the owner enemy.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace engine {
class Collider;
}

namespace douse {

class Enemy;

class EnemyFlame : public QVBehaviour {
public:
    engine::Handle<Enemy> _enemyOwner;

    Enemy* FlameOwner() const { return _enemyOwner.get(); }
    // Switches the flame's own collision volume (template animations use it).
    void ActivatePhysic(bool value);

protected:
    void Awake() override;

private:
    engine::Handle<engine::Collider> _collider;
};

}  // namespace douse
