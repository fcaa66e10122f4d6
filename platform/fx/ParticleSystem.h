// ParticleSystem: emits, moves and draws particles, one simulation step per physics
// step, in world space.  Emission by rate and timed bursts over a cycle of `duration` seconds;
// particles start with a lifetime, speed, size and colour drawn between two values,
// fall with gravity x gravityModifier, fade by colour over their life, and with
// collision on, bounce off physics shapes.  Each contact is a collision event; after
// the step every object touched gets OnParticleCollision(particle system's object)
// and the particle system's object gets OnParticleCollision(touched object); the
// events of a touched object are read with GetCollisionEvents during those calls.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/fx/ParticleCollisionEvent.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace fx {

class WorldCaster;
using engine::Color;
using engine::Vector3;

// A value drawn uniformly between min and max at each particle's birth.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
    float Sample() const { return min == max ? min : engine::Random::Range(min, max); }
};

struct Burst {
    float time = 0;   // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vector3 position, velocity;
    float age = 0, lifetime = 1;
    float size = 1;
    Color color;
    float rotation = 0;
};

class ParticleSystem : public engine::Component {
public:
    enum class Shape { Point = 0, Sphere = 1, Cone = 2 };

    // Main.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    MinMax startLifetime{5};
    MinMax startSpeed{5};
    MinMax startSize{1};
    Color startColor = Color::white();
    Color startColor2 = Color::white();  // the colour is drawn between the two
    float gravityModifier = 0;
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // Shape: particles start at the object (within radius) heading along its forward
    // (spread within the cone's half angle) or outward (sphere).
    Shape shape = Shape::Cone;
    float angle = 25;
    float radius = 0;
    // Over lifetime.
    bool colorOverLifetimeEnabled = false;
    render::Gradient colorOverLifetime;
    float sizeOverLifetimeEnd = 1;  // size multiplier at the end of life (1 at birth)
    // Collision with the physics world.
    bool collisionEnabled = false;
    unsigned collidesWith = 0xFFFFFFFFu;
    float bounce = 0.5f;        // fraction of the speed into the surface sent back
    float dampen = 0;           // fraction of the speed lost at each contact
    float lifetimeLoss = 0;     // fraction of the lifetime lost at each contact
    float radiusScale = 0.5f;   // collision radius = size x radiusScale
    bool sendCollisionMessages = true;
    bool killOnCollision = false;
    // Drawing.
    render::TextureRef texture;
    render::BlendMode blend = render::BlendMode::Transparent;

    void Play();
    // Stops emitting; live particles finish their lives (or vanish when clear).
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    // Emits count particles now (even when stopped).
    void Emit(int count);
    bool isPlaying() const { return playing_ && !paused_ && (emitting_ || !particles_.empty()); }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Adds a particle with the given state (tests, scripted effects).
    void AddParticle(const Particle& p);
    // Collision events of the last step with this object, appended; returns how many.
    int GetCollisionEvents(const engine::GameObject& other, std::vector<engine::ParticleCollisionEvent>& out) const;
    // Every collision event of the last step.
    const std::vector<engine::ParticleCollisionEvent>& lastCollisionEvents() const { return events_; }

    // One simulation step of dt seconds (the physics step calls it).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void EmitOne();
    void Collide(const WorldCaster& caster, Particle& p, Vector3 from);
    void DispatchEvents();
    void Draw();

    std::vector<Particle> particles_;
    std::vector<engine::ParticleCollisionEvent> events_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float cycleTime_ = 0, emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    int drawerId_ = 0;
};

}  // namespace fx
