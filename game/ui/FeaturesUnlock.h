// FeaturesUnlock: hands out the customize menu's weapons by level.  The unlock level is
// the levels played plus a stored bonus (UNLOCKLEVEL); it locks every step at start,
// unlocks what the progress has reached, advances with every win, shows the way to the
// next step in the win menu, and a rewarded advertisement jumps to the next step.
#pragma once

#include <map>
#include <vector>

#include "game/flow/Game.h"
#include "game/flow/QVBehaviour.h"
#include "game/ui/UnlockData.h"

namespace douse {

class MenuWin;

class FeaturesUnlock : public QVBehaviour {
public:
    bool _unlockAll = false;
    // The table, in the order that also orders the weapon icons.
    std::vector<UnlockData> _lockedFeatures;

    std::map<int, std::vector<engine::Handle<engine::GameObject>>> _features;
    int _curLevel = 0;
    int _previousStepLevel = 1;
    int _nextStepLevel = -1;
    bool _isActive = true;
    float _percentInterval = 0;
    float _percent = 0;

    // The rewarded unlock: the next step is reached at once, also after a restart.
    void UnlockNow();
    // One more level won.
    void Increase();
    bool HasNextStep() const { return _nextStepLevel != -1; }
    int GetUnlockLevel() const;

protected:
    void Start() override;

private:
    void OnStateChange(Game::States state);
    void UnlockFeature(int key, bool value);
    void LockAll(bool b);
    void UnlockPreviousFeatures();
    void ReorderLockedWeapon();
    void SetNextStep();
    void SetPercentInterval();
    // The way from the last step to the next, from the level difference, so that the
    // level of the next step reads exactly 100.
    float PercentAt(int unlockLevel) const;
    int PreviousUnlockedLevel() const;
    int NextUnlockedLevel() const;
    render::SpriteRef GetSprite(int lvl) const;
    MenuWin* menuWin() const;
    const std::vector<engine::Handle<engine::GameObject>>* Objects(int level) const;
};

}  // namespace douse
