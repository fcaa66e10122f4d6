// BossChandelier: a chandelier whose hanging candles are its hit points.  The candles
// are enemies frozen in place; each one put out takes one point.  Its arms may turn,
// and every SPAWN_RATE seconds of play it summons a wave of walking minions from its
// spawners.
#pragma once

#include <vector>

#include "game/enemies/Boss.h"

namespace douse {

class Enemy;
class EnemySpawner;

class BossChandelier : public Boss {
public:
    static inline float ROTATION_SPEED = 50;
    static inline float SPAWN_RATE = 8;

    bool _isRotating = false;
    std::vector<engine::Handle<engine::GameObject>> _topArms;
    std::vector<engine::Handle<engine::GameObject>> _lowerArms;
    std::vector<engine::Handle<Enemy>> _candles;
    std::vector<engine::Handle<EnemySpawner>> _spawners;

    using Boss::TakeDamage;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Die() override;
    void OnGameState(Game::States state) override;

private:
    // A candle went out.
    void TakeDamage();
    void SummonEnemies();
};

}  // namespace douse
