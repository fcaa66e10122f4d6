// BonusModule: the bonuses' bookkeeping.  Owns one instance of each bonus template
// (under the game object), knows which are available on the current map, switches
// the active ones on at every start of play (it subscribes at creation, so before any
// listener that subscribes at its first frame), counts their games down at every end,
// and stores the bonuses unlocked for ever under "BONUS" + key.
#pragma once

#include <string>
#include <vector>

#include "game/bonuses/Bonus.h"
#include "game/flow/Game.h"
#include "game/flow/QVSingleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Template.h"

namespace douse {

class BonusModule : public ISingleton<BonusModule> {
public:
    static constexpr int FULLY_UNLOCK = -1;
    static inline const std::string BONUS = "BONUS";

    // The templates, set in the scene; replaced at creation by their instances, in order.
    std::vector<engine::TemplateRef> bonusTemplates;
    std::vector<engine::Handle<Bonus>> bonuses;
    std::vector<engine::Handle<Bonus>> _nonExcludedBonuses;

    static bool IsBonusActive(const std::string& key);
    static std::vector<Bonus*> GetActiveBonuses();
    static std::vector<Bonus*> GetInactiveBonuses();
    static void Reset();
    static void UnlockBonus(const std::string& key, int persistence);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetupBonuses();
    void UpdateBonusesOnState(Game::States state);
    void SetBonus(const std::string& key, int persistence);
    int GetBonus(const std::string& key) const;

    bool _IsBonusActive(const std::string& key) const;
    std::vector<Bonus*> _GetActiveBonuses() const;
    std::vector<Bonus*> _GetInactiveBonuses() const;
    void _Reset();
    void _UnlockBonus(const std::string& key, int persistence);

    engine::Handle<Game> subscribedTo_;
    engine::ListenerId listener_ = 0;
};

}  // namespace douse
