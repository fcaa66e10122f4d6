#include "game/bonuses/OfferPlacement.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "platform/ui/RectTransform.h"

namespace douse {

void OfferPlacement::OnEnable() { Place(); }

void OfferPlacement::Update() {
    Game* g = game();
    if (g && g->map.get() != placedFor_.get()) Place();
}

void OfferPlacement::Place() {
    if (homes_.size() != _rows.size()) {
        homes_.clear();
        // The anchored positions as placed, not as read back: the canvas may not have laid
        // out the parents yet.
        for (const auto& row : _rows) homes_.push_back(row ? row->_anchoredPosition : engine::Vector2{});
    }
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    placedFor_ = map;
    const float drop = map && map->isBoss ? _bossDrop : 0.0f;
    for (size_t i = 0; i < _rows.size(); ++i)
        if (ui::RectTransform* row = _rows[i].get()) row->SetAnchoredPosition(homes_[i] - engine::Vector2{0, drop});
}

}  // namespace douse
