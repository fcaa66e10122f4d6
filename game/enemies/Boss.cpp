/*
 * Runs a boss from its first hit to the game's win. A hit lowers the hit points and the front bar
 * at once; a second later the trailing bar follows and death is checked. Kinds of boss call
 * ListenToGameState from their own first frame, since Start here does not subscribe.
 */
#include "game/enemies/Boss.h"

#include <algorithm>

#include "game/flow/Map.h"
#include "platform/tween/Effects.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Values.h"
#include "game/flow/GameFeel.h"

namespace douse {

void Boss::Start() {
    QVBehaviour::Start();
    _hp = _max_hp;
}

void Boss::ListenToGameState() {
    if (Game* g = game()) g->onStateChange.AddListener([this](Game::States s) { OnGameState(s); }, this);
    if (ui::RectTransform* r = _rectHP.get()) {
        Game* g = game();
        // The listener hears only later changes, so the bar is first set from the present state.
        r->gameObject().SetActive(g && g->state() == Game::States::Playing);
    }
}

void Boss::OnGameState(Game::States state) {
    if (ui::RectTransform* r = _rectHP.get()) r->gameObject().SetActive(state == Game::States::Playing);
}

void Boss::PunchForWave() { tween::DOPunchScale(transform(), {0.1f, 0.1f, 0.1f}, 2.0f, 2, 0.25f); }

void Boss::TakeDamage(int amount) {
    // Never below 0: with 10 points a hit of 3 leaves 7 and a fill of 0.7, and a further hit of 12
    // leaves 0.
    _hp = std::max(_hp - amount, 0);
    GameFeel::Hit(GameFeel::Impact::BossHit);
    if (ui::RectTransform* r = _rectHP.get()) {
        // Ends a shake still running, so the new one starts from the bar's resting place and quick
        // hits do not push it away.
        tween::Complete(r, false);
        tween::Shake([r] { return r->anchoredPosition(); }, [r](engine::Vector2 p) { r->SetAnchoredPosition(p); }, 0.1f,
                     30.0f, 10, 90.0f, false, true)
            .SetTarget(r)
            .SetLink(r);
    }
    const float fill = _max_hp > 0 ? static_cast<float>(_hp) / static_cast<float>(_max_hp) : 0.0f;
    if (ui::Image* blue = _barBlue.get()) blue->SetFillAmount(fill);
    InvokeCallback(1.0f, [this] {
        ui::Image* red = _barRed.get();
        ui::Image* blue = _barBlue.get();
        if (red && blue)
            tween::To<float>([red] { return red->fillAmount(); }, [red](float f) { red->SetFillAmount(f); },
                             blue->fillAmount(), 0.5f)
                .SetLink(red);
        // Several hits may land within the second, and each then calls Die; `_isAlive` lets only
        // the first through.
        if (_hp <= 0) Die();
    });
}

void Boss::Die() {
    if (!_isAlive) return;
    _isAlive = false;
    GameFeel::Hit(GameFeel::Impact::BossKill);
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    // Keeps the template's own rotation: only the place is the boss's.
    if (_fx_final_explosion)
        if (engine::GameObject* fx = _fx_final_explosion->Instantiate(map ? &map->transform() : nullptr))
            fx->transform().SetPosition(transform().position());
    // Has to come before the callback below, which carries the rest of the death.
    StopAllRoutines();
    // Half a second of pause and half a second of shrinking, so Win comes about one second after
    // Die.
    InvokeCallback(0.5f, [this] {
        tween::DOScale(transform(), 0.0f, 0.5f).SetLink(this).OnComplete([this] {
            if (Game* game = this->game()) game->Win();
        });
    });
}

}  // namespace douse
