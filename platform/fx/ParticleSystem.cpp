/*
 * Emits, moves, collides and draws particles held in three parallel arrays: a state, the clock it
 * was stored at and the clock time of death. Without collision a step only advances the shared
 * clock, and At works out a particle when it is read; with collision StepEach stores every
 * survivor anew. Simulate drives it all: it drops old events, emits, steps, then dispatches the
 * new events. The arrays must grow, shift and shrink together, and stored states must be settled
 * before gravity_ changes.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/fx/WorldCast.h"
#include "platform/render/RenderWorld.h"

namespace fx {

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable() {
    auto& rw = engine::Runtime::Current().Service<render::RenderWorld>();
    drawerId_ = rw.AddWorldDrawer([this] { Draw(); });
    if (playOnAwake) Play();
}

// Particles, clock and emission state are kept, so enabling again carries on from them.
void ParticleSystem::OnDisable() {
    if (auto* rw = engine::Runtime::Current().FindService<render::RenderWorld>()) rw->RemoveDrawer(drawerId_);
    drawerId_ = 0;
}

// On a paused system this only resumes, keeping the cycle's place; while emitting it does nothing.
// Otherwise a new cycle starts, and particles still alive from the last one stay.
void ParticleSystem::Play() {
    if (paused_) { paused_ = false; return; }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
    // Simulate walks the bursts with a single index, so they must be in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    // A pause is lifted too, or the live particles would hang where they are instead of finishing
    // their lives.
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    since_.clear();
    deathAt_.clear();
    dead_ = 0;
    nextDeath_ = kNever;
    lastDeath_ = -kNever;
    compactAt_ = kCompactMin;
    // The clock may go back to zero only with the store empty, because since_ and deathAt_ are
    // measured on it.
    clock_ = {};
}

void ParticleSystem::Emit(int count) {
    EmitMany(count);
    if (count > 0) playing_ = true;
}

void ParticleSystem::AddParticle(const Particle& p) {
    if (particleCount() >= maxParticles) return;
    Append(p);
    playing_ = true;
}

void ParticleSystem::Append(const Particle& p) {
    particles_.push_back(p);
    since_.push_back(clock_);
    // Death is an absolute clock time: at clock 2, a particle of lifetime 5 and age 1 dies at 6.
    double death = clock_.time + (static_cast<double>(p.lifetime) - p.age);
    deathAt_.push_back(death);
    nextDeath_ = std::min(nextDeath_, death);
    lastDeath_ = std::max(lastDeath_, death);
}

Particle ParticleSystem::At(size_t i, const Clock& now) const {
    const Particle& p = particles_[i];
    const Clock& at = since_[i];
    if (at.time == now.time) return p;
    // Steps dt_k ending at times t_k: v gains g x sum(dt_k), x gains sum(dt_k x v_k).
    const double elapsed = now.time - at.time;
    // This sums dt x (step end - start time) from two clock readings, giving the same fall as
    // stepping velocity first, then position. Two steps of 0.5 from time 1 add 1.75 to the moment;
    // less 1 x 1 that leaves 0.75, which is 0.5 x 0.5 + 0.5 x 1.
    const double fall = (now.moment - at.moment) - at.time * elapsed;
    Particle q = p;
    q.age = p.age + static_cast<float>(elapsed);
    q.velocity = p.velocity + gravity_ * static_cast<float>(elapsed);
    q.position = p.position + p.velocity * static_cast<float>(elapsed) + gravity_ * static_cast<float>(fall);
    return q;
}

const std::vector<Particle>& ParticleSystem::particles() const {
    // The same buffer is refilled on each call, so a reference returned earlier shows the new
    // contents.
    view_.clear();
    view_.reserve(static_cast<size_t>(particleCount()));
    for (size_t i = 0; i < particles_.size(); ++i)
        if (Alive(i)) view_.push_back(Current(i));
    return view_;
}

// Rebases every stored state on the present clock. deathAt_ needs no change, being absolute.
void ParticleSystem::Settle() {
    for (size_t i = 0; i < particles_.size(); ++i) {
        particles_[i] = Current(i);
        since_[i] = clock_;
    }
}

int ParticleSystem::particleCount() const {
    // The cached count holds until the clock reaches the earliest pending death, so most reads
    // need no scan.
    if (clock_.time >= nextDeath_) CountDeaths();
    return static_cast<int>(particles_.size() - dead_);
}

void ParticleSystem::CountDeaths() const {
    dead_ = 0;
    nextDeath_ = kNever;
    for (double d : deathAt_) {
        if (d <= clock_.time) ++dead_;
        else nextDeath_ = std::min(nextDeath_, d);
    }
}

void ParticleSystem::KeepFirst(size_t n) {
    particles_.resize(n);
    since_.resize(n);
    deathAt_.resize(n);
    dead_ = 0;
    // With 10 left the next sweep waits for 32 stored particles, with 100 left for 200.
    compactAt_ = std::max(kCompactMin, 2 * n);
}

// The dead stay in place until the store has doubled since the last sweep: particles
// die about in the order they were born, so removing each at once would shift the
// rest at every step.
void ParticleSystem::RemoveDead() {
    // w trails i, so survivors slide down in order and no unread entry is overwritten.
    size_t w = 0;
    nextDeath_ = kNever;
    lastDeath_ = -kNever;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (!Alive(i)) continue;
        if (w != i) {
            particles_[w] = particles_[i];
            since_[w] = since_[i];
            deathAt_[w] = deathAt_[i];
        }
        nextDeath_ = std::min(nextDeath_, deathAt_[w]);
        lastDeath_ = std::max(lastDeath_, deathAt_[w]);
        ++w;
    }
    KeepFirst(w);
    if (w == 0) clock_ = {};  // keeps the clock's sums small
}

void ParticleSystem::EmitMany(int count) {
    if (count <= 0) return;
    // The emitter's placement and cone are read once for the whole batch; a shape
    // without radius starts every particle at the emitter, which needs no world matrix.
    const engine::Transform& t = transform();
    const bool spreadOut = radius != 0 && shape != Shape::Point;
    const engine::Matrix4x4 world = spreadOut ? t.localToWorldMatrix() : engine::Matrix4x4{};
    const Vector3 origin = spreadOut ? Vector3{} : t.position();
    const engine::Quaternion rotation = t.rotation();
    // The clamp keeps the tangent finite near 90 degrees; an angle of 25 gives about 0.47.
    const float spread = std::tan(engine::Mathf::Clamp(angle, 0.0f, 89.0f) * engine::Mathf::Deg2Rad);
    for (int i = 0; i < count; ++i) {
        // dead_ may lag behind the clock but is never too high, so the cheap test can only
        // overstate the live count. The exact count is taken just when the store looks full.
        if (static_cast<int>(particles_.size() - dead_) >= maxParticles && particleCount() >= maxParticles) return;
        Vector3 dir{0, 0, 1}, offset{};
        if (shape == Shape::Sphere) {
            dir = engine::Random::onUnitSphere();
            offset = dir * (radius * engine::Random::value());
        } else if (shape == Shape::Cone) {
            // One draw sets both the direction and the offset, so particles born at the rim lean
            // out the most.
            engine::Vector2 c = engine::Random::insideUnitCircle();
            dir = Vector3{c.x * spread, c.y * spread, 1}.normalized();
            offset = Vector3{c.x * radius, c.y * radius, 0};
        }
        Particle p;
        p.position = spreadOut ? world.MultiplyPoint(offset) : origin;
        p.velocity = rotation * dir * startSpeed.Sample();
        // The floor keeps age / lifetime in Draw from dividing by zero.
        p.lifetime = std::max(1e-3f, startLifetime.Sample());
        p.size = startSize.Sample();
        p.color = startColor == startColor2 ? startColor : Color::Lerp(startColor, startColor2, engine::Random::value());
        Append(p);
    }
}

void ParticleSystem::FixedUpdate() {
    Simulate(static_cast<float>(engine::Runtime::Current().options().fixedDelta));
}

void ParticleSystem::Simulate(float dt) {
    // Cleared before the pause check, so events last one step and a paused step reports none.
    if (!events_.empty()) events_.clear();
    if (paused_) return;
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        return;
    }
    if (emitting_) {
        float before = cycleTime_;
        cycleTime_ += dt;
        emitAccumulator_ += rateOverTime * dt;
        // Whole particles are emitted and the fraction is carried over: a rate of 10 at dt 0.02
        // adds 0.2 a step, about one particle every five steps.
        int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        EmitMany(n);
        // A burst fires in the step whose span holds its time, end excluded: the first step after
        // Play, 0 to 0.02, fires one at 0 and leaves one at 0.02 for the next. The small tolerance
        // absorbs rounding.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < cycleTime_ && bursts[nextBurst_].time >= before - 1e-6f) {
            EmitMany(bursts[nextBurst_].count);
            ++nextBurst_;
        }
        if (cycleTime_ >= duration) {
            if (looping) { cycleTime_ -= duration; nextBurst_ = 0; }
            else emitting_ = false;
        }
    }
    const Vector3 gravity = Vector3{0, -9.81f, 0} * gravityModifier;
    if (!(gravity == gravity_)) {
        Settle();  // the stored states moved with the old gravity until now
        gravity_ = gravity;
    }
    // Particles emitted above were stored at the clock before this step, so they move in it too.
    // Either branch can follow the other, as StepEach leaves every state at the current clock.
    if (collisionEnabled && !particles_.empty()) {
        StepEach(dt, Vector3{0, -9.81f, 0} * (gravityModifier * dt));
    } else {
        clock_.time += dt;
        // Time must advance first, because the moment weights dt by the time at the step's end,
        // which At relies on.
        clock_.moment += static_cast<double>(dt) * clock_.time;
        // lastDeath_ is the latest death in the store, so passing it clears everything without a
        // scan.
        if (clock_.time >= lastDeath_) Clear();  // all dead
        else if (particles_.size() >= compactAt_) RemoveDead();
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
    if (!events_.empty() && sendCollisionMessages) DispatchEvents();
}

// One step of every particle with its collisions; g is this step's change of velocity.
// The particles move first and their paths are cast together: nothing a particle meets
// depends on another's contact.
void ParticleSystem::StepEach(float dt, Vector3 g) {
    WorldCaster caster(engine::Runtime::Current());
    const Clock before = clock_;
    clock_.time += dt;
    clock_.moment += static_cast<double>(dt) * clock_.time;
    moved_.clear();
    rays_.clear();
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (deathAt_[i] <= before.time) continue;  // died while no collision was on
        Particle p = At(i, before);
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g;
        const Vector3 from = p.position;
        p.position += p.velocity * dt;
        const Vector3 move = p.position - from;
        const float len = move.magnitude();
        int ray = -1;
        // A particle that hardly moved gets no ray, which also avoids dividing by a near-zero
        // length here and in Collide.
        if (len > 1e-6f) {
            ray = static_cast<int>(rays_.size());
            rays_.push_back({from, move / len, len, std::max(0.0f, p.size * radiusScale)});
        }
        moved_.push_back({p, from, ray});
    }
    if (!rays_.empty()) caster.CastMany(rays_, collidesWith, false, hits_);
    size_t w = 0;
    nextDeath_ = kNever;
    lastDeath_ = -kNever;
    for (Moved& m : moved_) {
        Particle& p = m.particle;
        // hits_ is indexed like rays_, not like moved_, hence the stored ray number.
        if (m.ray >= 0 && hits_[static_cast<size_t>(m.ray)].object) Collide(p, m.from, hits_[static_cast<size_t>(m.ray)]);
        if (p.age >= p.lifetime) continue;
        particles_[w] = p;
        since_[w] = clock_;
        // Worked out afresh because a contact may have aged the particle: lifetime 5, age 1 and
        // lifetimeLoss 0.5 give age 3.5, so 1.5 seconds remain.
        deathAt_[w] = clock_.time + (static_cast<double>(p.lifetime) - p.age);
        nextDeath_ = std::min(nextDeath_, deathAt_[w]);
        lastDeath_ = std::max(lastDeath_, deathAt_[w]);
        ++w;
    }
    KeepFirst(w);
}

void ParticleSystem::Collide(Particle& p, Vector3 from, const CastHit& hit) {
    if (hit.object == &gameObject()) return;  // a system does not collide with its own object
    Vector3 move = p.position - from;
    float len = move.magnitude();
    engine::ParticleCollisionEvent e;
    e.intersection = hit.point;
    e.normal = hit.normal;
    e.velocity = p.velocity;
    e.colliderObject = hit.object;
    e.collider = hit.collider;
    events_.push_back(e);
    if (killOnCollision) { p.age = p.lifetime; return; }
    // Splits the velocity into parts along and across the normal, and turns only the first back.
    // On a floor, (3, -4, 0) with bounce 0.5 becomes (3, 2, 0), and dampen 0.1 makes that (2.7,
    // 1.8, 0).
    Vector3 vn = hit.normal * Vector3::Dot(p.velocity, hit.normal);
    Vector3 vt = p.velocity - vn;
    p.velocity = (vt - vn * bounce) * (1.0f - dampen);
    // The particle stops at the contact, nudged off the surface, and the rest of this step's
    // travel is dropped.
    p.position = from + move / len * hit.distance + hit.normal * 1e-3f;
    p.age += p.lifetime * lifetimeLoss;
}

int ParticleSystem::GetCollisionEvents(const engine::GameObject& other, std::vector<engine::ParticleCollisionEvent>& out) const {
    int n = 0;
    for (auto& e : events_)
        if (e.colliderObject.get() == &other) { out.push_back(e); ++n; }
    return n;
}

void ParticleSystem::DispatchEvents() {
    // One report per object touched, in the order of their first contact.
    std::vector<engine::Handle<engine::GameObject>> touched;
    for (auto& e : events_) {
        bool seen = false;
        for (auto& t : touched) seen = seen || t.get() == e.colliderObject.get();
        if (!seen && e.colliderObject) touched.push_back(e.colliderObject);
    }
    engine::Handle<engine::GameObject> self(&gameObject());
    auto notify = [](engine::GameObject& target, engine::GameObject& other) {
        // Handles are copied first because a handler may add or remove components; each is checked
        // again before its call.
        std::vector<engine::Handle<engine::Component>> comps;
        for (auto& c : target.components()) comps.emplace_back(c.get());
        for (auto& h : comps)
            if (engine::Component* c = h.get(); c && c->isActiveAndEnabled()) c->OnParticleCollision(other);
    };
    for (auto& t : touched) {
        // Earlier handlers may have destroyed either object, so both are looked up again for each
        // pair.
        if (!self.get() || !t.get()) continue;
        notify(*self.get(), *t.get());
        if (self.get() && t.get()) notify(*t.get(), *self.get());
    }
}

void ParticleSystem::Draw() {
    if (particleCount() == 0) return;
    auto* rt = engine::Runtime::CurrentOrNull();
    if (!rt) return;
    auto& world = rt->Service<render::RenderWorld>();
    // Headless frames are thrown away: nobody reads the billboards.
    if (world.framesDiscarded) return;
    auto& batch = world.world;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (!Alive(i)) continue;
        const Particle p = Current(i);
        float t = p.age / p.lifetime;
        Color c = p.color;
        if (colorOverLifetimeEnabled) c = c * colorOverLifetime.Evaluate(t);
        // Size runs linearly from 1 to sizeOverLifetimeEnd: with an end of 0, a particle of size 2
        // is drawn at 1.5 after a quarter of its life.
        float size = p.size * (1.0f + (sizeOverLifetimeEnd - 1.0f) * t);
        batch.Billboard(p.position, size, c, p.rotation, texture, blend);
    }
}

}  // namespace fx
