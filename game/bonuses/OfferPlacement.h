// OfferPlacement: puts the home screen's bonus offer where it hides nothing of the level.
// On an ordinary map the sky above the steps is free, and the offer stands there; on a
// boss map the boss hangs in that sky, so the offer drops by `_bossDrop` canvas units to
// the empty ground between the boss and the play button.
#pragma once

#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"

namespace ui {
class RectTransform;
}

namespace douse {

class Map;

class OfferPlacement : public QVBehaviour {
public:
    // The offer's rows (caption, buttons), placed for an ordinary map.
    std::vector<engine::Handle<ui::RectTransform>> _rows;
    float _bossDrop = 0;

    // Moves the rows for the map now built.
    void Place();

protected:
    // The home menu can come back on with the offer still open, before the next map is
    // built, so the rows follow the map whenever it changes, not only when they appear.
    void OnEnable() override;
    void Update() override;

private:
    // Each row's position as placed in the scene, read once.
    std::vector<engine::Vector2> homes_;
    engine::Handle<Map> placedFor_;
};

}  // namespace douse
