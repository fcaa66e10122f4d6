/*
 * Moves a fish that bounces freely until it detects a target, then leaps from target to target.
 * OnTargetDetection locks on and starts a curved flight; its end calls OnSnapComplete, which
 * strikes and has GoForNextTarget search for another. Physics is dropped at the first lock, so
 * from then on the flight routine alone moves the fish. _target marks a leap in progress and
 * _listAlreadyTargeted bars repeats, so the chain ends when no fresh target is in reach.
 */
#include "game/projections/WaterProjection_BouncingFish.h"

#include <algorithm>

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "game/projections/ProjectionEffects.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

// The 8 s are for the whole life, leaps included, and are not renewed by a hit.
void WaterProjection_BouncingFish::Awake() {
    WaterProjection::Awake();
    _rb = GetComponent<engine::Rigidbody>();
    _collider = GetComponent<engine::SphereCollider>();
    engine::Destroy(&gameObject(), 8.0f);
}

void WaterProjection_BouncingFish::PlayBounce() {
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("Bounce", 0.3f, engine::Random::Range(0.7f, 1.2f), &transform(), 50.0f, false,
                      std::to_string(GetInstanceID()), 0.03f);
}

// _rb is null once the fish has locked on, so a late contact makes no sound.
void WaterProjection_BouncingFish::OnCollisionEnter(const engine::Collision&) {
    if (_rb) PlayBounce();
}

// After a lock, an empty _target means the target was destroyed during the flight, so the fish
// ends with it.
void WaterProjection_BouncingFish::LateUpdate() {
    if (hasCollidedAnEnemy && !_target) engine::Destroy(&gameObject());
}

void WaterProjection_BouncingFish::OnEnemyEnterTrigger(engine::Collider& other) { OnTargetDetection(other); }

// Returns true only if a new leap began. It refuses while a leap is under way, for an object
// already targeted, and for anything but a living enemy or a boss flame.
bool WaterProjection_BouncingFish::OnTargetDetection(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    const int id = o.GetInstanceID();
    if (_target || std::find(_listAlreadyTargeted.begin(), _listAlreadyTargeted.end(), id) != _listAlreadyTargeted.end())
        return false;
    Vector3 end;
    float height;
    engine::Transform& t = o.transform();
    if (Enemy* e = o.GetComponent<Enemy>(); e && !e->IsDead()) {
        // Aims above the enemy by _bezierHeightCoef, then half a unit back towards the fish. The
        // point is fixed now and does not follow a moving enemy.
        end = t.position() + t.up() * _bezierHeightCoef + (transform().position() - t.position()).normalized() * 0.5f;
        height = 2.0f;
    } else if (o.GetComponent<BossFlame>()) {
        end = t.position() + t.up() * _bezierHeightCoef;
        height = 1.0f;
    } else {
        return false;
    }
    // Locking comes before the routine starts, so that the body no longer competes with the
    // positions the routine sets.
    LockOn(o);
    targetedPos = end;
    StartRoutine(LerpToPosition_Bezier(transform().position(), end, _timeToSnapOnTarget, height, [this] { OnSnapComplete(); }));
    // The detection volume serves only for the first target; later ones come from the search in
    // GoForNextTarget.
    if (engine::GameObject* volume = _remoteCollider.get()) engine::Destroy(volume);
    return true;
}

void WaterProjection_BouncingFish::LockOn(engine::GameObject& target) {
    hasCollidedAnEnemy = true;
    _target = &target;
    RemovePhysic();
    // Stores the id rather than a handle, so the entry stays valid after the target is gone.
    _listAlreadyTargeted.push_back(target.GetInstanceID());
}

void WaterProjection_BouncingFish::RemovePhysic() {
    if (engine::Rigidbody* rb = _rb.get()) engine::Destroy(rb);
    if (engine::SphereCollider* c = _collider.get()) engine::Destroy(c);
    _rb = nullptr;
    _collider = nullptr;
}

// Follows a quadratic curve whose control point sits heightCoef above the midpoint. From (0,0,0)
// to (4,0,0) with height 2 the control point is (2,2,0), and at u = 0.5 the fish is at (2,1,0):
// the arc rises half of heightCoef.
engine::Routine WaterProjection_BouncingFish::LerpToPosition_Bezier(Vector3 startPos, Vector3 endPos, float timeToComplete,
                                                                    float heightCoef, std::function<void()> onComplete) {
    const Vector3 mid = startPos + (endPos - startPos) / 2 + Vector3::up() * heightCoef;
    float elapsed = 0;
    // With a time of zero the loop is skipped, which also avoids the division, and the hit follows
    // at once without any movement.
    while (elapsed < timeToComplete) {
        elapsed += engine::Time::deltaTime();
        // The clamp makes the last step land exactly on endPos even when the frame overshoots the
        // time.
        const float u = std::clamp(elapsed / timeToComplete, 0.0f, 1.0f);
        transform().SetPosition(Vector3::Lerp(Vector3::Lerp(startPos, mid, u), Vector3::Lerp(mid, endPos, u), u));
        co_await engine::EndOfFrame{};
    }
    PlayBounce();
    onComplete();
}

// Strikes only the target's own shape; nothing else within _virtualRadiusExplosion is hit.
void WaterProjection_BouncingFish::OnSnapComplete() {
    engine::GameObject* target = _target.get();
    engine::Collider* shape = target ? target->GetComponent<engine::Collider>() : nullptr;
    if (shape) OnCollisionExplosion(targetedPos, *shape, _virtualRadiusExplosion);
    // Must be cleared before the search, because OnTargetDetection refuses everything while
    // _target is set.
    _target = nullptr;
    GoForNextTarget();
}

void WaterProjection_BouncingFish::OnCollisionExplosion(Vector3 epicenter, engine::Collider& collider, float radius) {
    WaterProjection::OnCollisionExplosion(epicenter, collider, radius);
    SpawnEffect(_vfxOnCollisionWithEnemy, transform().position(), 3.0f);
}

// Takes the first acceptable shape in the order the query returns them, not the nearest. Only
// objects on the "Enemy" layer are considered, boss flames included.
bool WaterProjection_BouncingFish::GoForNextTarget() {
    const int enemyLayer = engine::Layers::NameToLayer("Enemy");
    std::vector<engine::Handle<engine::Collider>> found;
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), _radiusSearchTarget)) found.emplace_back(c);
    for (auto& h : found) {
        engine::Collider* c = h.get();
        if (!c || c->gameObject().layer() != enemyLayer) continue;
        if (OnTargetDetection(*c)) return true;
    }
    // Nothing left to hit: the fish has no body to fall with any more, so it ends here.
    engine::Destroy(&gameObject());
    return false;
}

}  // namespace douse
