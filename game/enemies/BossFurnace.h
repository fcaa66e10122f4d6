// BossFurnace: a great furnace behind its door.  It summons a wave of minions; once the
// wave is put out its door opens and it can be hurt, for 10 s before the next wave.  At
// two thirds and one third of its life it shuts its door and summons again.
#pragma once

#include <vector>

#include "game/enemies/Boss.h"

namespace douse {

class Enemy;
class EnemySpawner;
class FurnaceController;

class BossFurnace : public Boss {
public:
    static inline int NB_PHASES = 3;

    engine::Handle<FurnaceController> _controller;
    std::vector<engine::Handle<EnemySpawner>> _spawners;
    int _remainingEnemies = 0;
    int _remainingPhases = NB_PHASES - 1;
    CallbackHandle _continuePhase = 0;

    int remainingEnemies() const { return _remainingEnemies; }
    int remainingPhases() const { return _remainingPhases; }

    void TakeDamage(int amount) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Die() override;
    void OnGameState(Game::States state) override;

private:
    void SummonEnemies();
    void NextPhase();
    void EnemyDown();
    void StopContinuePhase();

    // The minions of the waves still counted; one that leaves the level without dying
    // (falls off, say) is counted down as if it had been put out.
    std::vector<engine::Handle<Enemy>> _wave;
};

}  // namespace douse
