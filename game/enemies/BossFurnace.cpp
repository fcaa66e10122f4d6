/*
 * Runs the fight as a loop over two counters, the minions still standing and the phases still to
 * come. SummonEnemies fills _wave; a minion leaves it through its death event or through an
 * emptied handle that Update finds, and both routes end in EnemyDown. The last one down opens the
 * door and starts a 10 s callback that shuts it and summons again. Damage that crosses a life
 * threshold cuts that wait short through NextPhase.
 */
#include "game/enemies/BossFurnace.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FurnaceController.h"

namespace douse {

void BossFurnace::Awake() {
    Boss::Awake();
    _controller = GetComponent<FurnaceController>();
    _spawners.clear();
    for (EnemySpawner* s : GetComponentsInChildren<EnemySpawner>(true)) _spawners.emplace_back(s);
}

void BossFurnace::Start() {
    QVBehaviour::Start();
    _max_hp = _hp = 2000;
    ListenToGameState();
}

void BossFurnace::OnGameState(Game::States state) {
    Boss::OnGameState(state);
    if (state == Game::States::Playing) SummonEnemies();
}

void BossFurnace::SummonEnemies() {
    if (!_isAlive) return;  // a dead boss summons nothing
    PunchForWave();
    for (auto& h : _spawners) {
        EnemySpawner* s = h.get();
        Enemy* e = s ? s->Spawn() : nullptr;
        if (!e) continue;
        ++_remainingEnemies;
        _wave.emplace_back(e);
        e->OnDeath.AddListener(
            [this, e] {
                // Taking the handle out of _wave here is what keeps the count right: when the dead
                // body is destroyed later, Update no longer finds it and does not count it twice.
                auto it = std::find_if(_wave.begin(), _wave.end(), [e](const engine::Handle<Enemy>& h) { return h.get() == e; });
                if (it == _wave.end()) return;  // already counted (a revived minion dying again)
                _wave.erase(it);
                EnemyDown();
            },
            this);
    }
}

void BossFurnace::Update() {
    // A destroyed minion leaves an empty handle behind.
    const auto gone = std::count_if(_wave.begin(), _wave.end(), [](const engine::Handle<Enemy>& h) { return !h; });
    if (gone == 0) return;
    std::erase_if(_wave, [](const engine::Handle<Enemy>& h) { return !h; });
    // One call per lost minion: if three vanish in the same frame the counter goes 3, 2, 1, 0 and
    // only the last call opens the door.
    for (long i = 0; i < gone; ++i) EnemyDown();
}

void BossFurnace::EnemyDown() {
    --_remainingEnemies;
    // The minions cleared at death must not re-arm the continuation.
    if (_remainingEnemies != 0 || !_isAlive) return;
    if (FurnaceController* c = _controller.get()) c->OpenDoor();
    StopContinuePhase();
    _continuePhase = InvokeCallback(10.0f, [this] {
        // The callback is already running, so its handle is forgotten before a new wave can lead
        // to another one.
        _continuePhase = 0;
        if (FurnaceController* c = _controller.get()) c->CloseDoor();
        SummonEnemies();
    });
}

void BossFurnace::StopContinuePhase() {
    CancelCallback(_continuePhase);
    _continuePhase = 0;
}

void BossFurnace::TakeDamage(int amount) {
    FurnaceController* c = _controller.get();
    // A boss without a controller cannot be hurt, whereas EnemyFurnace without one takes all
    // damage.
    if (!c || !c->IsVulnerable()) return;
    Boss::TakeDamage(amount);
    const double life = static_cast<double>(_hp) / static_cast<double>(_max_hp) * 100.0;
    // With 3 phases and 2000 life, 2 remaining phases give 66.7 %, reached at 1333 life, and 1
    // gives 33.3 %, reached at 666. A single hit starts at most one phase, even if it crosses both
    // marks.
    const double threshold = static_cast<double>(_remainingPhases) / static_cast<double>(NB_PHASES) * 100.0;
    if (life <= threshold) NextPhase();
}

void BossFurnace::NextPhase() {
    if (_remainingPhases <= 0) return;
    // Left pending, the old wait would later shut the door and summon an extra wave in the middle
    // of this phase.
    StopContinuePhase();
    --_remainingPhases;
    if (FurnaceController* c = _controller.get()) c->CloseDoor();
    SummonEnemies();
}

void BossFurnace::Die() {
    if (!_isAlive) return;
    Boss::Die();
    StopContinuePhase();
    for (auto& h : _spawners)
        if (EnemySpawner* s = h.get()) s->ClearAll();
}

}  // namespace douse
