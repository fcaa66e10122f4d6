/*
 * Keeps two lists: `bonuses` with each instance made from the templates, and `_nonExcludedBonuses`
 * with those the current map allows. The static calls go to the single instance and give false, an
 * empty list or nothing when there is none. A bonus's persistence is the number of games it has
 * left, 0 when inactive and FULLY_UNLOCK when it never runs out. Game state changes drive the
 * rest: play switches bonuses on, a win or a loss takes one game off.
 */
#include "game/bonuses/BonusModule.h"

#include <algorithm>

#include "game/bonuses/ExcludeBonus.h"
#include "game/flow/Map.h"
#include "platform/engine/Log.h"

namespace douse {

bool BonusModule::IsBonusActive(const std::string& key) {
    BonusModule* m = Instance();
    return m && m->_IsBonusActive(key);
}
std::vector<Bonus*> BonusModule::GetActiveBonuses() {
    BonusModule* m = Instance();
    return m ? m->_GetActiveBonuses() : std::vector<Bonus*>{};
}
std::vector<Bonus*> BonusModule::GetInactiveBonuses() {
    BonusModule* m = Instance();
    return m ? m->_GetInactiveBonuses() : std::vector<Bonus*>{};
}
void BonusModule::Reset() {
    if (BonusModule* m = Instance()) m->_Reset();
}
void BonusModule::UnlockBonus(const std::string& key, int persistence) {
    if (BonusModule* m = Instance()) m->_UnlockBonus(key, persistence);
}

void BonusModule::Awake() {
    ISingleton<BonusModule>::Awake();
    // A second module in the scene stops here: it makes no bonuses and does not subscribe.
    if (Instance() != this) return;
    SetupBonuses();
    if (Game* g = game()) {
        subscribedTo_ = g;
        listener_ = g->onStateChange.AddListener([this](Game::States s) { UpdateBonusesOnState(s); }, this);
    } else {
        engine::Log::Error("[bonus] no game in the scene: the bonuses are never switched on", this);
    }
}

void BonusModule::OnDestroy() {
    ISingleton<BonusModule>::OnDestroy();
    // The game may be destroyed first, so it is reached through the handle kept at subscription.
    if (Game* g = subscribedTo_.get()) g->onStateChange.RemoveListener(listener_);
    subscribedTo_ = nullptr;
}

void BonusModule::SetupBonuses() {
    bonuses.clear();
    Game* g = game();
    engine::Transform* parent = g ? &g->transform() : &transform();
    for (const engine::TemplateRef& t : bonusTemplates) {
        engine::GameObject* copy = t ? engine::Instantiate(t, parent) : nullptr;
        Bonus* bonus = copy ? copy->GetComponent<Bonus>() : nullptr;
        if (!bonus) {
            engine::Log::Error("[bonus] " + (t ? t->file() : std::string("(none)")) + ": a bonus template needs a Bonus component on its root", this);
            continue;
        }
        // Only the permanent unlock is read back from storage; any other stored value leaves the
        // bonus as its template made it.
        if (GetBonus(bonus->key) == FULLY_UNLOCK) bonus->SetPersistence(FULLY_UNLOCK);
        bonuses.emplace_back(bonus);
    }
    // Until the first _Reset each bonus counts as available.
    _nonExcludedBonuses = bonuses;
}

int BonusModule::GetBonus(const std::string& key) const { return GetInt(BONUS + key, 0); }
void BonusModule::SetBonus(const std::string& key, int persistence) { SetInt(BONUS + key, persistence); }

// Must run again when the map changes, as the filtered list is not updated by itself. A map
// without an ExcludeBonus allows them all.
void BonusModule::_Reset() {
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    ExcludeBonus* exclude = map ? map->GetComponent<ExcludeBonus>() : nullptr;
    if (!exclude) {
        _nonExcludedBonuses = bonuses;
        return;
    }
    _nonExcludedBonuses.clear();
    for (const auto& b : bonuses) {
        if (!b) continue;
        const auto& out = exclude->bonuses;
        if (std::find(out.begin(), out.end(), b->key) == out.end()) _nonExcludedBonuses.push_back(b);
    }
}

void BonusModule::UpdateBonusesOnState(Game::States state) {
    switch (state) {
        case Game::States::Playing:
            // Goes over the full list, so a bonus excluded on this map is switched off even if it
            // was active on the last one.
            for (const auto& b : bonuses)
                if (b) b->Deactivate();
            for (const auto& b : _nonExcludedBonuses)
                if (b && b->persistence() != 0) b->Activate();
            break;
        case Game::States::Lose:
        case Game::States::Win:
            // The test for 1 or more leaves 0 and FULLY_UNLOCK (-1) alone. A bonus unlocked with 2
            // is activated for a first game, drops to 1 at its end, is activated again, drops to
            // 0, and is passed over at the third start.
            for (const auto& b : bonuses)
                if (b && b->persistence() >= 1) b->SetPersistence(b->persistence() - 1);
            break;
        default:
            break;
    }
}

// An excluded bonus is reported as inactive even while it has games left.
bool BonusModule::_IsBonusActive(const std::string& key) const {
    for (const auto& b : _nonExcludedBonuses)
        if (b && b->key == key) return b->persistence() != 0;
    return false;
}

std::vector<Bonus*> BonusModule::_GetActiveBonuses() const {
    std::vector<Bonus*> out;
    for (const auto& b : _nonExcludedBonuses)
        if (b && b->persistence() != 0) out.push_back(b.get());
    return out;
}

std::vector<Bonus*> BonusModule::_GetInactiveBonuses() const {
    std::vector<Bonus*> out;
    for (const auto& b : _nonExcludedBonuses)
        if (b && b->persistence() == 0) out.push_back(b.get());
    return out;
}

void BonusModule::_UnlockBonus(const std::string& key, int persistence) {
    // Only a permanent unlock is stored; a count of games lives in the instance alone. The full
    // list is searched, so a bonus excluded here can still be unlocked.
    if (persistence == FULLY_UNLOCK) SetBonus(key, FULLY_UNLOCK);
    for (const auto& b : bonuses)
        if (b && b->key == key) {
            b->SetPersistence(persistence);
            return;
        }
}

}  // namespace douse
