// Projection: the base of the creature projections (narwhal, puffer fish, spawner).
// A thrown creature falls a little harder than gravity alone, lives
// _delayedDestroyTimer seconds and leaves a puff of smoke where it vanishes.  Like
// the water projections, a template may carry A/B variants that remove themselves.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "game/player/FallingBody.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace gearvane {
class SoundManager;
}

namespace douse {

class Projection : public QVBehaviour, public FallingBody {
public:
    bool _isAB = false;
    bool _isDifficulty = false;
    bool _isDifficultyHard = false;
    bool _abDestruction = false;
    float _delayedDestroyTimer = 8.0f;
    engine::TemplateRef _vfxSmokeDisappear;

    // A gravity step over the body's mass, every physics step.
    engine::Vector3 ExtraFallForce() const override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroyNotQuitting() override;

    void ManageAB();

    // The current level's object, under which everything a projection leaves is put.
    engine::Transform* LevelRoot() const;
    gearvane::SoundManager* Sound() const;
    std::string Key() const { return std::to_string(GetInstanceID()); }

    engine::Handle<engine::SphereCollider> _collider;
    engine::Handle<engine::Rigidbody> _rigidbody;
};

// The unit vector from `from` to `to`, zero when the two all but coincide.
engine::Vector3 DirectionTo(engine::Vector3 from, engine::Vector3 to);

// A short shake of the view for a heavy landing; `strength` in world units.
void ShakeCamera(float strength);

}  // namespace douse
