// BossFlame: a hit volume of a boss.  Projections that touch it hand their damage to
// the boss it belongs to.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace engine {
class Collider;
}

namespace douse {

class Boss;

class BossFlame : public QVBehaviour {
public:
    engine::Handle<Boss> _bossOwner;

    Boss* FlameOwner() const { return _bossOwner.get(); }
    // Switches the volume's own collision shape (template animations use it).
    void ActivatePhysic(bool value);

protected:
    void Awake() override;

private:
    engine::Handle<engine::Collider> _collider;
};

}  // namespace douse
