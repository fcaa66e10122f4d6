#include "game/flow/Step.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Player.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace douse {
namespace {

// A jump of `arcs` arcs of height `power` from `from` to `to` in `duration` seconds of
// game time: x and z move linearly, each arc rises and falls as a parabola.
engine::Routine Jump(engine::Handle<engine::GameObject> body, engine::Vector3 from, engine::Vector3 to, float power,
                     int arcs, float duration, std::function<void()> landed) {
    const double start = engine::Time::timeAsDouble();
    const int n = std::max(1, arcs);
    double elapsed = 0;
    // At least one frame passes, so the landing never runs inside Activation itself.
    do {
        co_await engine::NextFrame{};
        elapsed = engine::Time::timeAsDouble() - start + 1e-9;
        engine::GameObject* g = body.get();
        if (!g) co_return;
        float t = duration > 0 ? static_cast<float>(std::min(1.0, elapsed / duration)) : 1.0f;
        float arc = t * static_cast<float>(n);
        float s = arc - std::floor(arc);
        if (t >= 1.0f) s = 0;
        engine::Vector3 p = engine::Vector3::LerpUnclamped(from, to, t);
        p.y += 4.0f * s * (1.0f - s) * power;
        g->transform().SetPosition(p);
    } while (elapsed < duration);
    if (engine::GameObject* g = body.get()) g->transform().SetPosition(to);
    landed();
}

}  // namespace

Step::EnemyHooks& Step::enemyHooks() {
    static EnemyHooks hooks;
    return hooks;
}

void Step::Start() {
    QVBehaviour::Start();
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (map && map->isBoss) return;
    EnemyHooks& hooks = enemyHooks();
    if (!hooks.collect) return;
    enemies = hooks.collect(*this);
    if (hooks.setStep)
        for (Enemy* e : enemies) hooks.setStep(*e, this);
}

void Step::Activation() {
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    Step* target = map ? map->currentStep() : nullptr;
    Player* p = player();
    Character* body = p ? p->character() : nullptr;
    if (!target || !body) {
        Landed();
        return;
    }
    if (jumpRoutine_) StopRoutine(jumpRoutine_);
    jumpRoutine_ = StartRoutine(Jump(engine::Handle<engine::GameObject>(&body->gameObject()),
                                     body->transform().position(), target->transform().position(), jumpPower, jumpNb,
                                     jumpDuration, [this] {
                                         jumpRoutine_ = 0;
                                         Landed();
                                     }));
}

void Step::Landed() {
    EnemyHooks& hooks = enemyHooks();
    auto woken = enemies;  // an enemy may leave the list while it wakes
    if (hooks.activate)
        for (Enemy* e : woken) hooks.activate(*e);
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    // Nothing left to put out: move on, except on a boss map, where the boss ends the level.
    if (map && !map->isBoss && enemies.empty()) CheckEndStep();
}

void Step::CheckEndStep() {
    if (!enemies.empty()) return;
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (map && map->currentStep() == this) EndStep();
}

void Step::EndStep() {
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (!map) return;
    ++map->actualStep;
    map->Invoke("NextStep", 1.0f, [map] { map->NextStep(); });
}

}  // namespace douse
