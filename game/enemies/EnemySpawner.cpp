/*
 * Places enemies in the level and removes them in bulk. The random overload of Spawn hands an
 * index to the indexed one, which checks it, shows the optional effect, instantiates the template
 * and records a handle to the result. Those handles are what ClearAll later walks, and RepeatSpawn
 * feeds the same path from a timer.
 */
#include "game/enemies/EnemySpawner.h"

#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/Shortcuts.h"

namespace douse {

engine::Vector3 EnemySpawner::SpawnPos() const {
    engine::Vector3 p = transform().position();
    float x = engine::Random::Range(p.x - _radiusSpawn, p.x + _radiusSpawn);
    float z = engine::Random::Range(p.z - _radiusSpawn, p.z + _radiusSpawn);
    return {x, p.y, z};
}

// With no templates, whatever index is drawn fails the range check of the other overload, so the
// result is null.
Enemy* EnemySpawner::Spawn() {
    return Spawn(engine::Random::Range(0, static_cast<int>(_prefabsToSpawn.size())));
}

Enemy* EnemySpawner::Spawn(int i) {
    if (i < 0 || i >= static_cast<int>(_prefabsToSpawn.size()) || !_prefabsToSpawn[static_cast<size_t>(i)]) return nullptr;
    engine::Vector3 pos = SpawnPos();
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    // The effect hangs under the map, while the enemy goes under the current step when there is
    // one.
    if (_fxPawn)
        _fxPawn->Instantiate(map ? &map->transform() : nullptr, pos, engine::Quaternion::identity());
    engine::GameObject* o = _prefabsToSpawn[static_cast<size_t>(i)]->Instantiate(nullptr);
    o->transform().SetPosition(pos);
    if (Step* step = map ? map->currentStep() : nullptr) o->transform().SetParent(&step->transform(), true);
    Enemy* e = o->GetComponent<Enemy>();
    // The enemy grows from nothing to scale 1 in half a second.
    o->transform().SetLocalScale(engine::Vector3::zero());
    tween::DOScale(o->transform(), 1.0f, 0.5f);
    if (!e) return nullptr;
    _spawnedEnemies.emplace_back(e);
    return e;
}

void EnemySpawner::RepeatSpawn(float delay) {
    InvokeRepeating("Spawn", delay, delay, [this] { Spawn(); });
}

void EnemySpawner::ClearAll() {
    for (auto& h : _spawnedEnemies) {
        Enemy* e = h.get();
        // A handle may have outlived its enemy.
        if (!e) continue;
        e->SetPhysicMode(true);
        e->ReceiveDamage(666666, DamageType::NEUTRAL);
    }
    _spawnedEnemies.clear();
}

}  // namespace douse
