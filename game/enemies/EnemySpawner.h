// EnemySpawner: creates enemies from its templates at a random point of a square
// around itself, keeps them, and can put them all out at once.
#pragma once

#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace douse {

class Enemy;

class EnemySpawner : public QVBehaviour {
public:
    std::vector<engine::TemplateRef> _prefabsToSpawn;
    engine::TemplateRef _fxPawn;
    float _radiusSpawn = 0;
    std::vector<engine::Handle<Enemy>> _spawnedEnemies;

    Enemy* Spawn();
    Enemy* Spawn(int i);
    engine::Vector3 SpawnPos() const;
    void RepeatSpawn(float delay);
    void ClearAll();
};

}  // namespace douse
