// OfferPlacement: puts the home screen's bonus offer where it hides nothing of the level.
// On an ordinary map the sky above the steps is free, and the offer stands there.  A boss
// can stand in that sky (the chandelier hangs there, the furnace stands on the ground
// below it): when the offer would cover the boss on screen, it drops by `_bossDrop`
// canvas units to the ground between the boss and the play button.
#pragma once

#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"

namespace ui {
class RectTransform;
struct Rect;
}  // namespace ui

namespace douse {

class Map;

class OfferPlacement : public QVBehaviour {
public:
    // The offer's rows (caption, buttons), placed for an ordinary map.
    std::vector<engine::Handle<ui::RectTransform>> _rows;
    float _bossDrop = 0;

    // The drop now applied, in canvas units.
    float drop() const { return drop_; }

protected:
    // The home menu can come back on before the next map is built, and the boss's place
    // on screen is known only once the canvas and the camera are set, so the rows follow
    // every frame while the offer shows.
    void OnEnable() override;
    void Update() override;

private:
    void ReadHomes();
    void Apply(float drop);
    // Whether a row, placed for an ordinary map, covers a boss of `map` on screen.
    bool RowsCoverBoss(const Map& map) const;

    // Each row's position as placed in the scene, read once.
    std::vector<engine::Vector2> homes_;
    float drop_ = 0;
};

}  // namespace douse
