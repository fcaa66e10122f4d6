// EnemyFurnace: a furnace shielded by its door; it takes damage only while its door
// controller reports it vulnerable (pushes still apply).
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/FurnaceController.h"

namespace douse {

class EnemyFurnace : public Enemy {
public:
    void ReceiveDamage(float damage, DamageType dmgType) override;
    FurnaceController* controller() const { return _controller.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Die(DamageType dmgType) override;

private:
    engine::Handle<FurnaceController> _controller;
};

}  // namespace douse
