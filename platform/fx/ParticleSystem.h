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
#include "platform/fx/WorldCast.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace fx {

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
    void Clear();
    // Emits count particles now (even when stopped).
    void Emit(int count);
    bool isPlaying() const { return playing_ && !paused_ && (emitting_ || particleCount() > 0); }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    int particleCount() const;
    // The live particles as they are now.
    const std::vector<Particle>& particles() const;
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
    // Where a particle's stored state holds: the system's clock then.  Without collision
    // nothing but gravity changes a particle's flight, so such a step only moves the
    // clock and deaths; a particle is worked out from its stored state when it is read
    // or drawn.  A collision step brings every particle up to the clock.
    struct Clock {
        double time = 0;    // seconds simulated
        double moment = 0;  // sum over the steps of dt x the time at the step's end
    };
    static constexpr double kNever = 1e300;
    static constexpr size_t kCompactMin = 32;
    void EmitMany(int count);
    void Append(const Particle& p);
    Particle At(size_t i, const Clock& now) const;
    Particle Current(size_t i) const { return At(i, clock_); }
    bool Alive(size_t i) const { return deathAt_[i] > clock_.time; }
    void StepEach(float dt, Vector3 g);
    void CountDeaths() const;
    void RemoveDead();
    // Drops all but the first n stored particles, all of them alive, and sets the next sweep.
    void KeepFirst(size_t n);
    void Settle();
    // The contact of a particle that moved from `from` with what its path met.
    void Collide(Particle& p, Vector3 from, const CastHit& hit);
    void DispatchEvents();
    void Draw();

    // What every step reads first, together.
    bool playing_ = false, emitting_ = false, paused_ = false;
    std::vector<engine::ParticleCollisionEvent> events_;
    std::vector<Particle> particles_;  // each as at since_[i]; the dead stay until RemoveDead
    std::vector<Clock> since_;
    std::vector<double> deathAt_;      // clock time at which each dies
    mutable size_t dead_ = 0;          // of those dead by nextDeath_'s last count
    mutable double nextDeath_ = kNever;
    double lastDeath_ = -kNever;
    size_t compactAt_ = kCompactMin;   // store size at which the dead are swept out
    Clock clock_;
    Vector3 gravity_;                  // acceleration the stored states move with
    float cycleTime_ = 0, emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    int drawerId_ = 0;
    mutable std::vector<Particle> view_;
    // A collision step's scratch: each particle moved, with its ray (-1: it did not move).
    struct Moved {
        Particle particle;
        Vector3 from;
        int ray;
    };
    std::vector<Moved> moved_;
    std::vector<WorldCaster::Ray> rays_;
    std::vector<CastHit> hits_;
};

}  // namespace fx
