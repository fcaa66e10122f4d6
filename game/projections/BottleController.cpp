/*
 * Brings every kind of water contact down to CollideWithWater, which either pours a dose or, once
 * the level has reached 1, shatters the bottle. Thrown projectiles come through OnCollisionEnter
 * and TakeProjectile, other hits through the two ApplyCollision overrides. Update runs the clock
 * that spaces the pours, and `broken_` ends all reactions for good.
 */
#include "game/projections/BottleController.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "game/flow/GameFeel.h"

namespace douse {

namespace {
gearvane::SoundManager* SoundOf(const QVBehaviour& b) {
    gearvane::QVManager* qv = b.qvManager();
    return qv ? qv->soundManager.get() : nullptr;
}
}  // namespace

void BottleController::Awake() {
    BaseInteractible::Awake();
    SetLevel(0);
    transform().SetEulerAngles({0, 0, 30});
}

float BottleController::Level() const { return level_; }

// `level_` decides when the bottle is full; the liquid effect is only told the value and never
// read back, so a bottle without one fills the same way.
void BottleController::SetLevel(float v) {
    level_ = v;
    if (fx::LiquidFill* l = _liquid.get()) l->SetLevel(v);
}

// Counts the time since the last pour and stops once past DELAY. It starts at DELAY, so the first
// dose pours at once.
void BottleController::Update() {
    if (_delay < DELAY) _delay += engine::Time::deltaTime();
}

void BottleController::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) TakeProjectile(*collision.gameObject);
}

void BottleController::TakeProjectile(engine::GameObject& other) {
    if (_hasExploded || !other.GetComponent<WaterProjection>()) return;
    // Set by the first projectile, not by the shattering: later ones neither pour nor get
    // destroyed, while beams and explosions still fill the bottle.
    _hasExploded = true;
    CollideWithWater();
    engine::Destroy(&other);
}

void BottleController::ApplyCollision(engine::Vector3, float) { CollideWithWater(); }

void BottleController::ApplyCollisionExplosion(engine::Vector3, float, int, float, engine::ForceMode) {
    CollideWithWater();
}

void BottleController::CollideWithWater() {
    if (broken_) return;
    // From 0, ten pours of 0.1 reach 1 and the next dose explodes. That last dose skips the delay
    // check.
    if (Level() < 1) {
        // A dose within 0.1 s of the last pour is dropped.  The pour's sound is a short
        // one-shot that the sound service cannot pause (asking it only logs an error),
        // so it is left to end on its own.
        if (_delay >= DELAY) {
            _delay = 0;
            Pour();
        }
        return;
    }
    Explode();
}

void BottleController::Pour() {
    const float level = Level();
    engine::Log::Debug("[bottle] level " + std::to_string(level), this);
    if (gearvane::SoundManager* s = SoundOf(*this))
        fillSound_ = s->PlayEffect("FillBottleCut", 0.7f, 2 * level, &transform(), 100.0f, false, Key(), 0.03f);
    SetLevel(level + 0.1f);
    engine::Transform& t = transform();
    // The running pulse is stopped before the scale is read, so two pulses never drive the scale
    // together. A finished pulse leaves a net growth of 2 - 1.5 = 0.5 on x and z and 2 - 1.75 =
    // 0.25 on y.
    tween::DOKill(t);
    const engine::Vector3 s = t.localScale();
    tween::DOScale(t, s + engine::Vector3{2, 2, 2}, 0.05f)
        .OnComplete([this] {
            engine::Transform& tr = transform();
            engine::Vector3 now = tr.localScale();
            tween::DOScale(tr, now - engine::Vector3{1.5f, 1.75f, 1.5f}, 0.05f).SetLink(this);
        })
        .SetLink(this);
}

void BottleController::Explode() {
    // Set before anything else so that a hit arriving during the burst, the bomb's own included,
    // returns early in CollideWithWater.
    broken_ = true;
    GameFeel::Hit(GameFeel::Impact::BigBurst);
    // The filling stops short as the bottle shatters.
    if (audio::AudioSource* src = fillSound_.get()) src->Stop();
    if (fx::Shatter* smash = _smash.get()) smash->Smash();
    if (engine::Collider* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    // Without a bomb template the bottle still shatters, but nothing bursts out of it.
    if (!_explosionPrefab) return;
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    engine::GameObject* bomb = engine::Instantiate(_explosionPrefab, transform().position(),
                                                   engine::Quaternion::identity(), m ? &m->transform() : nullptr);
    if (WaterProjection_Bomb* b = bomb ? bomb->GetComponent<WaterProjection_Bomb>() : nullptr) b->Explode();
}

}  // namespace douse
