#include "game/ui/AimHint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/enemies/Enemy.h"
#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/ADataManager.h"

namespace douse {

bool AimHint::ShouldShow(int level) { return level == 1 && gearvane::ADataManager::GetInt(SEEN, 0) == 0; }

bool AimHint::Showing() const { return _content && _content->activeSelf(); }

void AimHint::OnEnable() {
    DataManager* data = dataManager();
    const bool show = data && ShouldShow(data->GetLevel());
    Show(show);
    if (show) WatchEnemies();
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

// The creatures of the level being played, each watched once; the map is rebuilt at
// every Home, so the old ones are gone by the next level.
void AimHint::WatchEnemies() {
    std::erase_if(watched_, [](const engine::Handle<Enemy>& e) { return !e; });
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (!map) return;
    for (Enemy* e : map->gameObject().GetComponentsInChildren<Enemy>(true)) {
        if (std::any_of(watched_.begin(), watched_.end(), [e](const engine::Handle<Enemy>& w) { return w.get() == e; }))
            continue;
        watched_.emplace_back(e);
        e->OnDeath.AddListener([this] { OnKill(); }, this);
    }
}

void AimHint::OnKill() {
    if (!Showing()) return;
    gearvane::ADataManager::SetInt(SEEN, 1);
    Show(false);
}

void AimHint::Update() {
    if (!Showing() || !_finger || _period <= 0) return;
    time_ += engine::Time::deltaTime();
    const float phase = 2.0f * std::numbers::pi_v<float> * time_ / _period;
    _finger->SetAnchoredPosition(fingerHome_ + engine::Vector2{std::sin(phase) * _travel, 0});
}

}  // namespace douse
