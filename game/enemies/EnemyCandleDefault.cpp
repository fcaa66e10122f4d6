/*
 * Shows the life fraction on the candle. ReceiveDamage starts 0.2 s tweens for the melting body
 * and the flame's height, and raises _shouldUpdateFirePos, after which FixedUpdate keeps the flame
 * at its place between the top and bottom markers. Die and Revive swap flame and smoke, comparing
 * _isDead around the base call so that they act only on a real change.
 */
#include "game/enemies/EnemyCandleDefault.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Random.h"
#include "platform/render/Components.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Values.h"

namespace douse {

float EnemyCandleDefault::LifeFraction() const {
    // A maximum of zero counts as no life instead of dividing by it.
    return _lifeMax > 0 ? std::clamp(_life / _lifeMax, 0.0f, 1.0f) : 0.0f;
}

void EnemyCandleDefault::Start() {
    Enemy::Start();
    if (engine::GameObject* fire = _fireVFX.get()) _originalFireHeight = fire->transform().localScale().z;
    _fireHeight = _originalFireHeight;
    // Idle animations start out of step so that a group does not bob in unison.
    Invoke("EnableDotAnims", engine::Random::Range(1.0f, 3.0f), [this] {
        for (tween::TweenAnimation* a : GetComponentsInChildren<tween::TweenAnimation>(true)) a->SetEnabled(true);
    });
}

void EnemyCandleDefault::ReceiveDamage(float damage, DamageType dmgType) {
    // The base call comes first so that the fraction below already includes this hit, and is 0
    // after a killing one.
    Enemy::ReceiveDamage(damage, dmgType);
    float f = LifeFraction();
    if (render::SkinnedMeshRenderer* skin = _skinMeshRenderer.get()) {
        // The tween outlasts this call, so it holds a handle it can test instead of a pointer to a
        // body that may be gone.
        engine::Handle<render::SkinnedMeshRenderer> h(skin);
        tween::To<float>([h] { return h ? h->GetBlendShapeWeight(0) : 0.0f; },
                         [this, h](float v) {
                             _visualBlendWeight = v;
                             if (h) h->SetBlendShapeWeight(0, v);
                         },
                         _blendWeightMax - _blendWeightMax * f, 0.2f)
            .SetLink(this);
    }
    if (engine::GameObject* fire = _fireVFX.get()) {
        engine::Handle<engine::GameObject> h(fire);
        // The height runs between MIN_FIRE_HEIGHT and the original. From an original of 1, half
        // life gives 0.5 + 0.5 * 0.5 = 0.75 and no life gives 0.5; the blend weight at half life
        // is 100 - 50 = 50.
        tween::To<float>([h] { return h ? h->transform().localScale().z : 0.0f; },
                         [this, h](float v) {
                             _fireHeight = v;
                             if (!h) return;
                             engine::Vector3 s = h->transform().localScale();
                             h->transform().SetLocalScale({s.x, s.y, v});
                         },
                         MIN_FIRE_HEIGHT + (_originalFireHeight - MIN_FIRE_HEIGHT) * f, 0.2f)
            .SetLink(this);
    }
    // Nothing in this class lowers it again, so after a revival FixedUpdate brings the flame back
    // to the top marker by itself.
    _shouldUpdateFirePos = true;
}

void EnemyCandleDefault::FixedUpdate() {
    Enemy::FixedUpdate();
    if (!_shouldUpdateFirePos) return;
    engine::GameObject* fire = _fireVFX.get();
    engine::GameObject* top = _firePosTop.get();
    engine::GameObject* bot = _firePosBot.get();
    if (!fire || !top || !bot || _blendWeightMax == 0) return;
    float f = LifeFraction();
    // This is the share of life lost: at three quarters of life, (100 - 75) / 100 = 0.25, a
    // quarter of the way down from the top marker.
    float t = std::clamp((_blendWeightMax - _blendWeightMax * f) / _blendWeightMax, 0.0f, 1.0f);
    // In the parent's space when the three share it: the same life writes the same
    // value, so a tumbling candle's body keeps its shape instead of being rebuilt.
    engine::Transform& ft = fire->transform();
    if (top->transform().parent() == ft.parent() && bot->transform().parent() == ft.parent()) {
        engine::Vector3 a = top->transform().localPosition();
        engine::Vector3 b = bot->transform().localPosition();
        ft.SetLocalPosition(a + (b - a) * t);
        return;
    }
    // With different parents the local positions cannot be compared, so world space is used.
    engine::Vector3 a = top->transform().position();
    engine::Vector3 b = bot->transform().position();
    ft.SetPosition(a + (b - a) * t);
}

void EnemyCandleDefault::Die(DamageType dmgType) {
    // Read before the base call, which sets the flag.
    bool wasDead = _isDead;
    Enemy::Die(dmgType);
    if (wasDead) return;
    engine::GameObject* fire = _fireVFX.get();
    if (fire) fire->SetActive(false);
    if (engine::GameObject* smoke = _smokeVFX.get()) {
        if (fire) smoke->transform().SetPosition(fire->transform().position());
        smoke->SetActive(true);
    }
    // Physics mode normally has the animator off already, but a frozen enemy does not enter it and
    // still needs this.
    if (engine::Animator* a = animator()) a->SetEnabled(false);
}

void EnemyCandleDefault::Revive() {
    bool wasDead = _isDead;
    Enemy::Revive();
    // The base refuses an enemy that may not be revived; _isDead is then still true and the smoke
    // stays.
    if (!wasDead || _isDead) return;
    if (engine::GameObject* fire = _fireVFX.get()) fire->SetActive(true);
    if (engine::GameObject* smoke = _smokeVFX.get()) smoke->SetActive(false);
    if (engine::Animator* a = animator()) a->SetEnabled(true);
}

}  // namespace douse
