#include "game/bonuses/OfferPlacement.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/Boss.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "platform/render/Components.h"
#include "platform/render/Mesh.h"
#include "platform/ui/RectTransform.h"

namespace douse {

namespace {

// The box a 3D object's visible meshes cover on screen, in pixels from the bottom-left;
// empty when nothing of it is in front of the camera.
ui::Rect ScreenBox(const engine::GameObject& root, const render::Camera& camera) {
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (render::MeshRenderer* r : root.GetComponentsInChildren<render::MeshRenderer>()) {
        const render::Mesh* mesh = r->visible ? r->currentMesh() : nullptr;
        if (!mesh || mesh->vertices.empty()) continue;
        const render::Bounds b = mesh->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                    corner & 4 ? b.max.z : b.min.z};
            const engine::Vector3 s = camera.WorldToScreenPoint(r->transform().TransformPoint(p));
            if (s.z <= 0) continue;
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
    }
    if (hi.x < lo.x) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

}  // namespace

void OfferPlacement::OnEnable() {
    ReadHomes();
    Apply(drop_);
}

void OfferPlacement::Update() {
    Game* g = game();
    const Map* map = g ? g->map.get() : nullptr;
    const float drop = map && map->isBoss && RowsCoverBoss(*map) ? _bossDrop : 0.0f;
    if (drop != drop_) Apply(drop);
}

void OfferPlacement::ReadHomes() {
    if (homes_.size() == _rows.size()) return;
    homes_.clear();
    // The anchored positions as placed, not as read back: the canvas may not have laid out
    // the parents yet.
    for (const auto& row : _rows) homes_.push_back(row ? row->_anchoredPosition : engine::Vector2{});
}

void OfferPlacement::Apply(float drop) {
    ReadHomes();
    drop_ = drop;
    for (size_t i = 0; i < _rows.size(); ++i)
        if (ui::RectTransform* row = _rows[i].get()) row->SetAnchoredPosition(homes_[i] - engine::Vector2{0, drop});
}

bool OfferPlacement::RowsCoverBoss(const Map& map) const {
    const render::Camera* camera = render::Camera::main();
    if (!camera) return false;
    std::vector<ui::Rect> bosses;
    for (Boss* b : map.gameObject().GetComponentsInChildren<Boss>()) bosses.push_back(ScreenBox(b->gameObject(), *camera));
    for (const auto& handle : _rows) {
        const ui::RectTransform* row = handle.get();
        if (!row) continue;
        // Where the row stands with no drop: back up by the drop now applied.
        ui::Rect r = row->worldRect();
        r.y += drop_ * std::fabs(row->transform().lossyScale().y);
        for (const ui::Rect& box : bosses)
            if (box.width > 0 && Overlap(r, box)) return true;
    }
    return false;
}

}  // namespace douse
