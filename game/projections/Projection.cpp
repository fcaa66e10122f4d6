/*
 * Runs the shared life of a thrown creature and offers the helpers its kinds use. Awake caches the
 * body and collider, starts the countdown to destruction and lets a surplus A/B variant remove
 * itself; FixedUpdate then adds the extra fall until the object goes and smoke is left under the
 * level. LevelRoot and Sound give null when the game, the map or a service is absent, so a caller
 * must test the result or be able to pass the null on.
 */
#include "game/projections/Projection.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Components.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

engine::Vector3 DirectionTo(engine::Vector3 from, engine::Vector3 to) {
    engine::Vector3 d = to - from;
    return d.magnitude() <= 1e-5f ? engine::Vector3{} : d.normalized();
}

void ShakeCamera(float strength) {
    render::Camera* cam = render::Camera::main();
    if (!cam || strength <= 0) return;
    engine::Transform& t = cam->transform();
    // A shake still running ends first, so that the view comes back to its place.
    tween::DOComplete(t);
    tween::DOShakePosition(t, 0.3f, strength, 14).SetLink(cam);
}

void Projection::Awake() {
    QVBehaviour::Awake();
    _rigidbody = GetComponent<engine::Rigidbody>();
    _collider = GetComponent<engine::SphereCollider>();
    engine::Destroy(&gameObject(), _delayedDestroyTimer);
    ManageAB();
}

// A variant steps aside when the object holds at least two Projection components and its own flags
// include _isAB and a difficulty. _abDestruction records that just the component goes: without it
// OnDestroyNotQuitting would puff smoke at a creature that lives on.
void Projection::ManageAB() {
    if (gameObject().GetComponents<Projection>().size() < 2) return;
    if (_isAB && (_isDifficulty || _isDifficultyHard)) {
        engine::Destroy(this);
        _abDestruction = true;
    }
}

engine::Vector3 Projection::ExtraFallForce() const {
    // With gravity of 9.81 and a step of 0.02 s this is a force of about 0.196 along world down,
    // whatever way gravity points, since only its magnitude is used.
    return {0, -engine::Physics::gravity().magnitude() * engine::Time::fixedDeltaTime(), 0};
}

void Projection::FixedUpdate() {
    if (engine::Rigidbody* rb = _rigidbody.get()) rb->AddForce(ExtraFallForce(), engine::ForceMode::Force);
}

void Projection::OnDestroyNotQuitting() {
    if (_abDestruction || !_vfxSmokeDisappear) return;
    // A level torn down with everything in it leaves no smoke behind.
    Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    engine::Transform* root = LevelRoot();
    if (!root || !root->gameObject().activeInHierarchy()) return;
    if (engine::GameObject* smoke =
            engine::Instantiate(_vfxSmokeDisappear, transform().position(), engine::Quaternion::identity(), root))
        engine::Destroy(smoke, 2.0f);
}

engine::Transform* Projection::LevelRoot() const {
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    return m ? &m->transform() : nullptr;
}

gearvane::SoundManager* Projection::Sound() const {
    gearvane::QVManager* qv = qvManager();
    return qv ? qv->soundManager.get() : nullptr;
}

}  // namespace douse
