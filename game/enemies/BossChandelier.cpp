/*
 * Turns the death of each candle into one point of damage and sends out waves while the boss
 * lives. Awake gathers candles and spawners from the children, and Start counts the candles to set
 * the hit points. Entering play starts the waves, and Die ends them.
 */
#include "game/enemies/BossChandelier.h"

#include "game/enemies/Enemy.h"
#include "game/enemies/EnemySpawner.h"
#include "platform/engine/Time.h"

namespace douse {

void BossChandelier::Awake() {
    Boss::Awake();
    _candles.clear();
    for (Enemy* e : GetComponentsInChildren<Enemy>(true)) _candles.emplace_back(e);
    _spawners.clear();
    for (EnemySpawner* s : GetComponentsInChildren<EnemySpawner>(true)) _spawners.emplace_back(s);
}

void BossChandelier::Start() {
    // Skips Boss::Start on purpose of the count: the maximum is known only after the loop. Five
    // candles give 5 points, and the first one out leaves 4, a fill of 0.8.
    QVBehaviour::Start();
    _max_hp = 0;
    for (auto& h : _candles) {
        Enemy* candle = h.get();
        if (!candle) continue;
        candle->FreezePos();
        candle->OnDeath.AddListener([this] { TakeDamage(); }, this);
        candle->OnDeath.AddListener([candle] { candle->DisableCollision(); }, candle);
        ++_max_hp;
    }
    _hp = _max_hp;
    ListenToGameState();
}

void BossChandelier::OnGameState(Game::States state) {
    Boss::OnGameState(state);
    if (state != Game::States::Playing) return;
    // The first wave comes 3 seconds into play, then one every SPAWN_RATE seconds.
    InvokeRepeating("SummonEnemies", 3.0f, SPAWN_RATE, [this] { SummonEnemies(); });
}

void BossChandelier::TakeDamage() { TakeDamage(1); }

void BossChandelier::SummonEnemies() {
    PunchForWave();
    for (auto& h : _spawners)
        if (EnemySpawner* s = h.get()) s->Spawn();
}

void BossChandelier::Update() {
    if (!_isRotating) return;
    // Scaled by frame time, so the speed does not depend on the frame rate: 50 over 0.02 seconds
    // is a step of 1. The lower arms turn the other way.
    const float step = ROTATION_SPEED * engine::Time::deltaTime();
    for (auto& h : _topArms)
        if (engine::GameObject* arm = h.get()) arm->transform().Rotate(arm->transform().up() * step);
    for (auto& h : _lowerArms)
        if (engine::GameObject* arm = h.get()) arm->transform().Rotate(arm->transform().up() * -step);
}

void BossChandelier::Die() {
    // Tested here as well, because Boss::Die clears the flag and returns nothing to tell a
    // repeated call.
    if (!_isAlive) return;
    Boss::Die();
    // The repeating summons has no end of its own.
    CancelInvoke();
    for (auto& h : _spawners)
        if (EnemySpawner* s = h.get()) s->ClearAll();
}

}  // namespace douse
