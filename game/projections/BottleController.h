// BottleController: a bottle prop that water fills.  Every dose pours a tenth (at most
// one pour per 0.1 s, the filling sound rising with the level, the bottle pulsing and
// growing); the first dose once full shatters it and releases a water bomb that
// bursts at once.  Only the first thrown projectile that touches its body counts and
// is swallowed; hits (beams, explosions) always count.
#pragma once

#include "game/projections/Interactibles.h"
#include "game/projections/WaterProjection_Bomb.h"
#include "platform/engine/Template.h"
#include "platform/fx/LiquidFill.h"
#include "platform/fx/Shatter.h"

namespace audio {
class AudioSource;
}

namespace douse {

class BottleController : public BaseInteractible {
public:
    static inline float ROT_SPEED = 100.0f;
    static inline float DELAY = 0.1f;

    engine::Handle<fx::Shatter> _smash;
    engine::Handle<fx::LiquidFill> _liquid;
    engine::TemplateRef _explosionPrefab;
    float _delay = DELAY;
    bool _hasExploded = false;

    void ApplyCollision(engine::Vector3 forceDir, float force) override;
    void ApplyCollisionExplosion(engine::Vector3 epicenter, float radius, int damage, float force,
                                 engine::ForceMode typeForce) override;
    // One dose of water.
    void CollideWithWater();

    float Level() const;
    bool IsBroken() const { return broken_; }

protected:
    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Pour();
    void Explode();
    void SetLevel(float v);
    void TakeProjectile(engine::GameObject& other);
    std::string Key() const { return std::to_string(GetInstanceID()); }

    float level_ = 0;  // the fill level; the liquid effect shows it (and may clamp it)
    engine::Handle<audio::AudioSource> fillSound_;  // where the last pour sounds
    bool broken_ = false;
};

}  // namespace douse
