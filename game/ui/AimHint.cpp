#include "game/ui/AimHint.h"

#include <cmath>
#include <numbers>

#include "game/enemies/EnemyStats.h"
#include "game/flow/DataManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/ADataManager.h"

namespace douse {

bool AimHint::ShouldShow(int level) { return level == 1 && gearvane::ADataManager::GetInt(SEEN, 0) == 0; }

bool AimHint::Showing() const { return _content && _content->activeInHierarchy(); }

void AimHint::OnEnable() {
    DataManager* data = dataManager();
    const bool show = data && ShouldShow(data->GetLevel());
    Show(show);
    killsAtShow_ = KillsSoFar();
}

void AimHint::Show(bool value) {
    if (_content) _content->SetActive(value);
    time_ = 0;
    if (_finger) {
        if (!fingerHomeSet_) {
            // The anchored position as placed, not as read back: the canvas may not have
            // laid out the parents yet.
            fingerHome_ = _finger->_anchoredPosition;
            fingerHomeSet_ = true;
        }
        _finger->SetAnchoredPosition(fingerHome_);
    }
}

// Every creature put out counts, also the ones a step spawns after play has started, so
// the hint reads the runtime's kill count rather than the creatures on the map.
int AimHint::KillsSoFar() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? rt->Service<EnemyStats>().enemiesKilled : 0;
}

void AimHint::OnKill() {
    if (!Showing()) return;
    gearvane::ADataManager::SetInt(SEEN, 1);
    Show(false);
}

void AimHint::Update() {
    if (!Showing()) return;
    if (KillsSoFar() != killsAtShow_) {
        OnKill();
        return;
    }
    if (!_finger || _period <= 0) return;
    time_ += engine::Time::deltaTime();
    const float phase = 2.0f * std::numbers::pi_v<float> * time_ / _period;
    _finger->SetAnchoredPosition(fingerHome_ + engine::Vector2{std::sin(phase) * _travel, 0});
}

}  // namespace douse
