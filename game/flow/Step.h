// Step: one stop of a level.  Collects the enemies placed under it, makes the player's
// character jump to it, wakes its enemies when the jump lands, and ends itself once its
// enemy list is empty while it is the current step.  A step already empty when the
// character lands on it ends at once (boss maps excepted: the boss ends those).
#pragma once

#include <functional>
#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/tween/TweenHandle.h"

namespace douse {

class Enemy;
class Map;

class Step : public QVBehaviour {
public:
    // Living enemies that must be put out to end the step; shared with the enemies, which
    // remove themselves.  Weak handles: one destroyed outside play reads as null.
    std::vector<engine::Handle<Enemy>> enemies;
    float jumpPower = 4;
    float jumpDuration = 2;
    int jumpNb = 1;

    // Jumps the character to the current step, then wakes this step's enemies.
    void Activation();
    // Ends the step when its list is empty, it is the current step and the character
    // has landed on it.
    void CheckEndStep();

    // How a step finds, tags and wakes its enemies: filled in by the enemies module,
    // which sits above this one.
    struct EnemyHooks {
        // Every Enemy among the step's active descendants (its own object first).
        std::function<std::vector<engine::Handle<Enemy>>(Step&)> collect;
        // Both skip a handle that reads as null.
        std::function<void(const engine::Handle<Enemy>&, Step*)> setStep;
        std::function<void(const engine::Handle<Enemy>&)> activate;
        // The enemy's placement (the camera frames the step's creatures); null for a null handle.
        std::function<engine::Transform*(const engine::Handle<Enemy>&)> transformOf;
    };
    static EnemyHooks& enemyHooks();

    bool jumping() const { return jumpTween_.IsActive(); }

protected:
    void Start() override;

private:
    void EndStep();
    void Landed();
    tween::Tween jumpTween_;
    // Set once the character stands here.  A step whose creatures go out before that (a
    // geyser under them, a fall) ends at the landing: ended on the way, the map would
    // skip it and pull the character past it with two jumps at once.
    bool landed_ = false;
};

}  // namespace douse
