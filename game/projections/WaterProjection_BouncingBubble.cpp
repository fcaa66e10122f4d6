/*
 * Drives the mother bubble and its children. Both grow from zero size, are pulled down harder in
 * each physics step, count their contacts and hit the first living enemy reported to
 * OnRemoteTriggerEnter. The mother also spawns two children per contact, and these spawn none, so
 * the splitting stops after one generation. Bounce limit, enemy hit and timeout all end in
 * Destroy, which leads to the closing effect in OnDestroy.
 */
#include "game/projections/WaterProjection_BouncingBubble.h"

#include "game/enemies/Enemy.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/projections/ProjectionEffects.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

namespace {
// Both bubbles fall under four times gravity: their own and three more.
engine::Vector3 HeavyGravity() { return engine::Physics::gravity() * 3.0f; }
// Accepts null, so FixedUpdate can run without a rigid body.
void AddHeavyGravity(engine::Rigidbody* rb) {
    if (rb) rb->AddForce(HeavyGravity(), engine::ForceMode::Force);
}

bool IsLivingEnemy(engine::Collider& collider) {
    Enemy* e = collider.gameObject().GetComponent<Enemy>();
    return e && !e->IsDead();
}

// The scale must be zeroed before the tween starts, as the tween runs from the current scale up to
// 2.
void GrowFromNothing(engine::Transform& t, float duration) {
    t.SetLocalScale({0, 0, 0});
    tween::DOScale(t, 2.0f, duration);
}
}  // namespace

void WaterProjection_BouncingBubble::Awake() {
    WaterProjection::Awake();
    _rb = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* rb = _rb.get()) rb->AddTorque(engine::Random::insideUnitSphere(), engine::ForceMode::Force);
}

// The 8 s limit covers a bubble that neither meets an enemy nor uses up its bounces.
void WaterProjection_BouncingBubble::Start() {
    engine::Destroy(&gameObject(), 8.0f);
    GrowFromNothing(transform(), 0.5f);
}

void WaterProjection_BouncingBubble::FixedUpdate() { AddHeavyGravity(_rb.get()); }
engine::Vector3 WaterProjection_BouncingBubble::ExtraFallForce() const { return HeavyGravity(); }

// Children come before the count is tested, so the last contact splits too: with _maxBounceCount
// 5, five contacts yield up to ten children.
void WaterProjection_BouncingBubble::OnCollisionEnter(const engine::Collision& collision) {
    GenerateChilds(collision);
    if (++_bounceCount >= _maxBounceCount) engine::Destroy(&gameObject());
}

void WaterProjection_BouncingBubble::GenerateChilds(const engine::Collision& collision) {
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("Bounce", 0.3f, engine::Random::Range(0.7f, 1.2f), &transform(), 50.0f, false,
                      std::to_string(GetInstanceID()), 0.03f);
    // Without a child template the contact still plays its sound and still counts as a bounce.
    if (!_childBubble) return;
    // With no contact point the normal is zero, and the children are pushed sideways only.
    const Vector3 n = collision.contactCount() > 0 ? collision.GetContact(0).normal : Vector3{};
    // The bubble spins, so its right axis, and with it the line along which the children part,
    // differs from one bounce to the next.
    const Vector3 r = transform().right();
    const Vector3 p = transform().position();
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    engine::Transform* parent = map ? &map->transform() : nullptr;
    // The two children mirror each other. By default they appear 0.5 to either side, 1 unit apart,
    // and get an impulse of 1 along the contact normal plus 3 outwards.
    for (float side : {-1.0f, 1.0f}) {
        engine::GameObject* child =
            _childBubble->Instantiate(parent, p + r * (side * _childSpawnGap), engine::Quaternion::identity());
        if (!child) continue;
        if (auto* rb = child->GetComponent<engine::Rigidbody>())
            rb->AddForce(n * _childSpawnNormalCoefForce + r * (side * _childSpawnForce), engine::ForceMode::Impulse);
    }
}

// The signature fits RegisterRemoteCall with a Collider argument, which lets a child volume's
// trigger event reach it. Dead enemies are ignored, so the bubble carries on past them.
void WaterProjection_BouncingBubble::OnRemoteTriggerEnter(engine::Collider& collider) {
    if (!IsLivingEnemy(collider)) return;
    OnCollision(collider, transform().position());
    engine::Destroy(&gameObject());
}

// Runs for every kind of end, so the effect is spawned in this one place; an A/B removal is
// silent.
void WaterProjection_BouncingBubble::OnDestroy() {
    WaterProjection::OnDestroy();
    if (!_abDestruction) SpawnSelfEndingEffect(_vfxOnDestroy, transform().position(), 3.0f);
}

// The body is fetched here, as this class has no Awake of its own. The mother's launch impulse
// does not rely on _rb, since GenerateChilds looks the body up itself.
void WaterProjection_BubbleBouncingChild::Start() {
    _rb = GetComponent<engine::Rigidbody>();
    engine::Destroy(&gameObject(), 5.0f);
    GrowFromNothing(transform(), 0.25f);
}

void WaterProjection_BubbleBouncingChild::FixedUpdate() { AddHeavyGravity(_rb.get()); }
engine::Vector3 WaterProjection_BubbleBouncingChild::ExtraFallForce() const { return HeavyGravity(); }

void WaterProjection_BubbleBouncingChild::OnCollisionEnter(const engine::Collision&) {
    if (++_bounceCount >= _maxBounceCount) engine::Destroy(&gameObject());
}

// Same rule as for the mother: only a living enemy is hit, with the bubble's own centre as the
// impact point.
void WaterProjection_BubbleBouncingChild::OnRemoteTriggerEnter(engine::Collider& collider) {
    if (!IsLivingEnemy(collider)) return;
    OnCollision(collider, transform().position());
    engine::Destroy(&gameObject());
}

void WaterProjection_BubbleBouncingChild::OnDestroy() {
    WaterProjection::OnDestroy();
    if (!_abDestruction) SpawnSelfEndingEffect(_vfxOnDestroy, transform().position(), 3.0f);
}

}  // namespace douse
