// Map: one built level.  Collects its steps, puts the player's character on the first,
// starts step 0 when play begins, moves from step to step and wins after the last one.
#pragma once

#include <functional>
#include <vector>

#include "game/flow/QVBehaviour.h"

namespace douse {

class Step;

class Map : public QVBehaviour {
public:
    // The object under which the steps are found (itself included).
    engine::Handle<engine::GameObject> stepsParent;
    // The steps in play order.
    std::vector<engine::Handle<Step>> steps;
    // Index of the current step; -1 before play.
    int actualStep = -1;
    // Boss map: its steps hold no enemies and the level ends with the boss.
    bool isBoss = false;

    // steps[actualStep], or null outside the steps.
    Step* currentStep() const;
    // Starts the step at actualStep, or wins the level when there is none.
    void NextStep();
    void UpgradeStep() { ++actualStep; }

    // Shows the boss progress strip (ordinary map) or hides it (boss map); set by the
    // interface that owns the strip.
    static inline std::function<void(bool)> onShowBossProgress;

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace douse
