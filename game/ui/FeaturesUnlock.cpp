/*
 * Keeps a table of levels and the objects they unlock, and the progress shown on the win menu
 * between the last step reached and the next. Start builds the lookup, locks everything in it,
 * reopens what has been earned and computes the first interval. After that a win advances the
 * level through Increase, and UnlockNow jumps straight to the next step. Progress is measured on
 * GetUnlockLevel, the current level plus a stored bonus, so both routes move the same bar.
 */
#include "game/ui/FeaturesUnlock.h"

#include "game/flow/DataManager.h"
#include "game/ui/LockedWeapon.h"
#include "game/ui/Menus.h"
#include "platform/engine/Log.h"

namespace douse {

void FeaturesUnlock::Start() {
    QVBehaviour::Start();
    if (Game* g = game()) g->onStateChange.AddListener([this](Game::States s) { OnStateChange(s); }, this);
    _features.clear();
    for (const UnlockData& d : _lockedFeatures) {
        // emplace keeps the first entry for a level, so the objects of a repeated row are neither
        // locked nor unlocked by this class.
        if (!_features.emplace(d.level, d.features).second)
            engine::Log::Error("[unlock] the unlock table has level " + std::to_string(d.level) +
                                   " twice; the second step is ignored",
                               this);
    }
    ReorderLockedWeapon();
    // Locking comes first, so the pass over earned levels has just to open things; the reverse
    // order would close them again.
    LockAll(true);
    DataManager* data = dataManager();
    _curLevel = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
    UnlockPreviousFeatures();
    SetNextStep();
}

const std::vector<engine::Handle<engine::GameObject>>* FeaturesUnlock::Objects(int level) const {
    auto it = _features.find(level);
    return it == _features.end() ? nullptr : &it->second;
}

int FeaturesUnlock::GetUnlockLevel() const {
    DataManager* data = dataManager();
    return _curLevel + (data ? data->GetLevelUnlock() : DataManager::DEFAULT_UNLOCKLEVEL);
}

void FeaturesUnlock::UnlockFeature(int key, bool value) {
    const auto* objects = Objects(key);
    if (!objects) return;
    for (const auto& object : *objects) {
        if (!object) continue;
        // Objects with a LockedFeature handle both states themselves and stay active here; others
        // are simply switched on or off.
        if (LockedFeature* f = object->GetComponent<LockedFeature>()) {
            if (value) f->Unlock();
            else f->Lock();
        } else {
            object->SetActive(value);
        }
    }
}

void FeaturesUnlock::LockAll(bool b) {
    // In table order, as the icons are.
    for (const UnlockData& d : _lockedFeatures) UnlockFeature(d.level, !b);
}

void FeaturesUnlock::UnlockPreviousFeatures() {
    for (const UnlockData& d : _lockedFeatures)
        if (_unlockAll || GetUnlockLevel() >= d.level) UnlockFeature(d.level, true);
}

void FeaturesUnlock::ReorderLockedWeapon() {
    // The sibling index is the table row, not a count of weapons: weapons in rows 0 and 2 get
    // indices 0 and 2.
    for (size_t i = 0; i < _lockedFeatures.size(); ++i)
        for (const auto& object : _lockedFeatures[i].features)
            if (object && object->GetComponent<LockedWeapon>()) object->transform().SetSiblingIndex(static_cast<int>(i));
}

int FeaturesUnlock::PreviousUnlockedLevel() const {
    // Level 1 is the floor of the bar when no step has been reached yet.
    int best = 1;
    int unlock = GetUnlockLevel();
    for (const auto& [level, objects] : _features)
        if (level <= unlock && level > best) best = level;
    return best;
}

int FeaturesUnlock::NextUnlockedLevel() const {
    int unlock = GetUnlockLevel();
    // In ascending order the first level above the current one is the nearest; -1 means that no
    // step is left.
    for (const auto& [level, objects] : _features)  // ascending
        if (level > unlock) return level;
    return -1;
}

render::SpriteRef FeaturesUnlock::GetSprite(int lvl) const {
    for (const UnlockData& d : _lockedFeatures)
        if (d.level == lvl) return d.sprite;
    return nullptr;
}

MenuWin* FeaturesUnlock::menuWin() const {
    Game* g = game();
    return g ? dynamic_cast<MenuWin*>(g->menuWin.get()) : nullptr;
}

float FeaturesUnlock::PercentAt(int unlockLevel) const {
    // With no next step, -1 would make the span meaningless, so the last percentage is kept.
    if (_nextStepLevel == -1) return _percent;
    double span = _nextStepLevel - _previousStepLevel;
    // With steps at 3 and 7, unlock level 4 gives 100 * (4 - 3) / 4 = 25.
    return static_cast<float>(100.0 * (unlockLevel - _previousStepLevel) / span);
}

void FeaturesUnlock::SetPercentInterval() {
    if (_nextStepLevel != -1) _percentInterval = 100.0f / static_cast<float>(_nextStepLevel - _previousStepLevel);
}

void FeaturesUnlock::SetNextStep() {
    _previousStepLevel = PreviousUnlockedLevel();
    _nextStepLevel = NextUnlockedLevel();
    MenuWin* win = menuWin();
    if (_nextStepLevel == -1) {
        if (win) win->DeactiveUnlock();
        return;
    }
    SetPercentInterval();
    _percent = PercentAt(GetUnlockLevel());
    if (win) win->SetUI(GetSprite(_nextStepLevel), _percent);
}

void FeaturesUnlock::Increase() {
    if (!_isActive || _nextStepLevel == -1) return;
    // Tested before the increment, so the win that reaches a step still shows 100 percent. With
    // steps at 3 and 7, going from 6 to 7 fills the bar, and the following win starts a new
    // interval from 7.
    if (GetUnlockLevel() == _nextStepLevel) SetNextStep();
    ++_curLevel;
    _percent = PercentAt(GetUnlockLevel());
    // A level without a table row has no objects, and the call then does nothing.
    UnlockFeature(GetUnlockLevel(), true);
}

void FeaturesUnlock::UnlockNow() {
    // With nothing left to reach, a reward would only lower the stored bonus.
    if (_nextStepLevel == -1) return;
    // The missing levels are added to the stored bonus, not to _curLevel: at unlock level 4 with
    // the next step at 7, that is 3.
    int d = _nextStepLevel - GetUnlockLevel();
    if (DataManager* data = dataManager()) data->AddLvlUnlock(d);
    _percent = PercentAt(GetUnlockLevel());
    UnlockFeature(GetUnlockLevel(), true);
    if (MenuWin* win = menuWin()) win->UpdateUI(_percent);
}

void FeaturesUnlock::OnStateChange(Game::States state) {
    if (state != Game::States::Win) return;
    Increase();
    // When Increase has run out of steps, SetNextStep has already told the menu to deactivate its
    // unlock display, so no percentage is sent.
    if (_nextStepLevel != -1)
        if (MenuWin* win = menuWin()) win->UpdateUI(_percent);
}

}  // namespace douse
