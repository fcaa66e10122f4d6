/*
 * Collects a level's steps and walks through them. Awake fills the list, subscribes to the game's
 * state and places the player's body on the first step. Each change to Playing raises actualStep
 * and calls NextStep, which activates the step at that index or wins the level once the index has
 * passed the last one.
 */
#include "game/flow/Map.h"

#include "game/flow/Game.h"
#include "game/flow/Character.h"
#include "game/flow/Step.h"
#include "platform/engine/Log.h"

namespace douse {
namespace {

// Hierarchy order, parent before children; an inactive object hides its subtree.  Walks
// activeSelf so that it also works while the new level is still waking.
void CollectSteps(engine::GameObject& g, std::vector<engine::Handle<Step>>& out) {
    if (!g.activeSelf()) return;
    for (Step* s : g.GetComponents<Step>()) out.emplace_back(s);
    for (engine::Transform* child : g.transform().children()) CollectSteps(child->gameObject(), out);
}

}  // namespace

void Map::Awake() {
    QVBehaviour::Awake();
    if (engine::GameObject* parent = stepsParent.get()) CollectSteps(*parent, steps);
    if (Game* g = game()) {
        g->onStateChange.AddListener(
            [this](Game::States) {
                Game* g = game();
                // The state is read afresh rather than taken from the argument, since an earlier
                // listener may have changed it again. A map already marked for destruction must
                // not start a step.
                if (gameObject().destroying() || !g || g->state() != Game::States::Playing) return;
                ++actualStep;
                NextStep();
            },
            this);
    }
    if (steps.empty()) {
        engine::Log::Error("[flow] " + gameObject().templateName() + ": a map needs at least one active Step under its stepsParent");
        return;
    }
    if (Character* c = playerCharacter())
        c->transform().SetPositionAndRotation(steps[0]->transform().position(), steps[0]->transform().rotation());
}

void Map::Start() {
    QVBehaviour::Start();
    if (onShowBossProgress) onShowBossProgress(!isBoss);
}

Step* Map::currentStep() const {
    if (actualStep < 0 || actualStep >= static_cast<int>(steps.size())) return nullptr;
    return steps[static_cast<size_t>(actualStep)].get();
}

void Map::NextStep() {
    // With three steps, indices 0 to 2 activate a step and 3 falls through to the win.
    if (actualStep <= static_cast<int>(steps.size()) - 1) {
        if (Step* s = currentStep()) s->Activation();
        return;
    }
    Game* g = game();
    if (g && g->state() == Game::States::Playing) g->Win();
}

}  // namespace douse
