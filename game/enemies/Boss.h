// Boss: the creature a boss level is about.  Owns the hit points and the health bar
// (an immediate fill and a trailing one), takes whole-number damage from water, and
// dies in a sequence that ends in the game's win: explosion, a pause, a shrink, Win.
#pragma once

#include "game/flow/Game.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace douse {

class Boss : public QVBehaviour {
public:
    engine::Handle<ui::RectTransform> _rectHP;
    engine::Handle<ui::Image> _barBlue;
    engine::Handle<ui::Image> _barRed;
    engine::TemplateRef _fx_final_explosion;
    int _max_hp = 10;
    int _hp = 0;
    bool _isAlive = true;

    int hp() const { return _hp; }
    int maxHp() const { return _max_hp; }
    bool isAlive() const { return _isAlive; }

    // The boss damage contract: projections call it with what they carry.
    virtual void TakeDamage(int amount);

protected:
    void Start() override;
    virtual void Die();
    // Play starts (or any other state change); the health bar shows only in play.
    virtual void OnGameState(Game::States state);
    // The subscription to the game's state changes, for the kinds' first frames.
    void ListenToGameState();
    // The scale punch that announces a wave.
    void PunchForWave();
};

}  // namespace douse
