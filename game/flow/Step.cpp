#include "game/flow/Step.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Character.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/Tween.h"

namespace douse {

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
        for (const auto& e : enemies) hooks.setStep(e, this);
}

void Step::Activation() {
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    Step* target = map ? map->currentStep() : nullptr;
    Character* body = playerCharacter();
    if (!target || !body) {
        Landed();
        return;
    }
    jumpTween_.Kill();
    // Linked to this step: a level torn down mid-jump stops moving the character.
    jumpTween_ = tween::DOJump(body->transform(), target->transform().position(), jumpPower, jumpNb, jumpDuration)
                     .SetLink(this)
                     .OnComplete([this] { Landed(); });
}

void Step::Landed() {
    landed_ = true;
    EnemyHooks& hooks = enemyHooks();
    auto woken = enemies;  // an enemy may leave the list while it wakes
    if (hooks.activate)
        for (const auto& e : woken) hooks.activate(e);
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    // Nothing left to put out: move on, except on a boss map, where the boss ends the level.
    if (map && !map->isBoss && enemies.empty()) CheckEndStep();
}

void Step::CheckEndStep() {
    if (!enemies.empty()) return;
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (map && map->currentStep() == this && landed_) EndStep();
}

void Step::EndStep() {
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (!map) return;
    ++map->actualStep;
    map->Invoke("NextStep", 1.0f, [map] { map->NextStep(); });
}

}  // namespace douse
