/*
 * While the game is in play, turns the current weapon's emitter into a predicted flight each frame
 * and draws it. LateUpdate asks FlightOf for the launch state, Trace integrates it until a touch
 * or the time limit, and Show places the pooled dots and the ring from the result. FactsOf probes
 * a projectile template once and keeps its mass, drag and pull in facts_, so later frames pay only
 * for the trace.
 */
#include "game/player/AimPreview.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Game.h"
#include "game/player/FallingBody.h"
#include "game/player/Player.h"
#include "game/player/PrefabThrower.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace douse {

namespace {
// Below this a body flies straight for all the player can see.
constexpr float kLeastFall = 0.1f;
// No dot this close to the muzzle: the rig hides them.
constexpr float kFirstDotDistance = 0.8f;
constexpr float kRingLift = 0.03f;
}  // namespace

// Player and Projectile are left out so that a trace starting at the muzzle does not end on the
// rig or on a shot already in flight.
unsigned AimPreview::LandingMask() {
    return engine::Physics::DefaultRaycastLayers &
           ~engine::Layers::GetMask({"TransparentFX", "Water", "UI", "Player", "Projectile"});
}

FlightPath AimPreview::Trace(const ThrownFlight& flight, float maxTime) {
    FlightPath path;
    float dt = engine::Time::fixedDeltaTime();
    // A zero step would never advance t and the loop below would not end; the negated test also
    // catches NaN.
    if (!(dt > 0)) dt = 0.02f;
    const unsigned mask = LandingMask();
    engine::Vector3 p = flight.origin, v = flight.velocity;
    path.points.push_back(p);
    for (float t = 0; t < maxTime; t += dt) {
        // As a physics step moves the body: drag first, then the forces, then the move.
        if (flight.drag > 0) v = v / (1.0f + flight.drag * dt);
        // Velocity changes before position: from rest with a pull of -10 and dt 0.02, v becomes
        // -0.2 and the first move is -0.004. Swapping the two would shift the whole arc.
        v += flight.acceleration * dt;
        engine::Vector3 next = p + v * dt;
        engine::Vector3 seg = next - p;
        float length = seg.magnitude();
        // A step without movement has no direction to cast along, and its length is a divisor
        // below.
        if (length > 1e-6f) {
            engine::RaycastHit hit;
            bool touched =
                flight.radius > 0
                    ? engine::Physics::SphereCast(p, flight.radius, seg, hit, length, mask, engine::QueryTriggerInteraction::Ignore)
                    : engine::Physics::Raycast(p, seg, hit, length, mask, engine::QueryTriggerInteraction::Ignore);
            if (touched) {
                path.lands = true;
                // The distance travelled before the touch, as a share of the step, places both
                // centre and time: 0.05 of a 0.2 step is a quarter, so dt 0.02 adds 0.005 seconds.
                path.landingCentre = p + seg * (hit.distance / length);
                path.landingPoint = hit.point;
                path.landingNormal = hit.normal.sqrMagnitude() > 1e-6f ? hit.normal.normalized() : engine::Vector3{0, 1, 0};
                path.time = t + dt * hit.distance / length;
                path.points.push_back(path.landingCentre);
                return path;
            }
        }
        p = next;
        path.points.push_back(p);
        path.time = t + dt;
    }
    return path;
}

// Keyed by address, with a weak pointer beside it: a new template at a dead one's address is
// probed afresh. The projectile must not be null.
const AimPreview::BodyFacts& AimPreview::FactsOf(const engine::TemplateRef& projectile) {
    auto it = facts_.find(projectile.get());
    if (it != facts_.end() && !it->second.first.expired()) return it->second.second;
    BodyFacts f;
    // An inert copy: under an inactive holder no component wakes, so nothing is thrown,
    // heard or scheduled; only the fields the template sets are read.
    auto* holder = new engine::GameObject("AimProbe", &transform());
    // Must precede Instantiate, or the copy would wake under an active parent.
    holder->SetActive(false);
    if (engine::GameObject* copy = projectile->Instantiate(&holder->transform())) {
        if (const auto* rb = copy->GetComponent<engine::Rigidbody>()) {
            f.thrown = true;
            // The floor keeps the divisions by mass finite.
            f.mass = std::max(rb->mass(), 1e-3f);
            f.drag = rb->drag();
            if (rb->useGravity()) f.acceleration += engine::Physics::gravity();
            for (engine::Component* c : copy->GetComponents<engine::Component>())
                if (const auto* falling = dynamic_cast<const FallingBody*>(c)) {
                    // Gravity is already an acceleration, but this is a force: -20 on a mass of 2
                    // adds -10.
                    f.acceleration += falling->ExtraFallForce() / f.mass;
                    break;
                }
            if (const auto* s = copy->GetComponent<engine::SphereCollider>(); s && !s->isTrigger()) {
                engine::Vector3 scale = copy->transform().lossyScale();
                // The largest axis scale counts: radius 0.5 under scale (1, 2, 1) gives 1.
                f.radius = s->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            }
        }
    }
    engine::DestroyImmediate(holder);
    // A template without a rigid body is stored too, so it is not probed again each frame.
    auto& slot = facts_[projectile.get()];
    slot = {projectile, f};
    return slot.second;
}

bool AimPreview::FlightOf(const PrefabThrower& thrower, ThrownFlight& out) {
    if (!thrower._prefabToGenerate || thrower._timeToThrowMax < 0) return false;
    const BodyFacts& f = FactsOf(thrower._prefabToGenerate);
    if (!f.thrown || f.acceleration.magnitude() < kLeastFall) return false;
    const engine::Transform& t = thrower.transform();
    engine::Vector3 offset{0, 0, 0};
    if (thrower._spawnOffset.sqrMagnitude() > 1e-10f)
        offset = t.right() * thrower._spawnOffset.x + t.up() * thrower._spawnOffset.y + t.forward() * thrower._spawnOffset.z;
    out.origin = t.position() + offset;
    // The throwing force acts as an impulse: 10 on a mass of 2 leaves at speed 5.
    out.velocity = t.forward() * (thrower._throwingForce / f.mass);
    out.acceleration = f.acceleration;
    out.drag = f.drag;
    out.radius = f.radius;
    return true;
}

void AimPreview::Start() {
    QVBehaviour::Start();
    if (engine::GameObject* proto = _dot.get()) {
        proto->SetActive(false);
        for (int i = 0; i < _dotCount; ++i) {
            engine::GameObject* d = engine::Instantiate(*proto, &transform());
            if (!d) break;
            d->SetActive(false);
            dots_.emplace_back(d);
        }
    }
    Hide();
}

void AimPreview::OnDisable() {
    Hide();
    QVBehaviour::OnDisable();
}

void AimPreview::Hide() {
    showing_ = false;
    for (auto& d : dots_)
        if (d) d->SetActive(false);
    if (_ring) _ring->SetActive(false);
}

void AimPreview::LateUpdate() {
    Game* g = game();
    Player* p = player();
    engine::GameObject* weapon = p ? p->CurrentWeapon() : nullptr;
    const PrefabThrower* thrower = weapon ? weapon->GetComponent<PrefabThrower>() : nullptr;
    ThrownFlight flight;
    if (!g || g->state() != Game::States::Playing || !thrower || !FlightOf(*thrower, flight)) {
        // Clearing the path keeps a reader from seeing an old landing.
        path_ = {};
        Hide();
        return;
    }
    path_ = Trace(flight, _maxFlightTime);
    showing_ = true;
    Show(path_);
}

void AimPreview::Show(const FlightPath& path) {
    // Dots at even distances along the arc, from a little past the muzzle to the touch.
    std::vector<float> along(path.points.size(), 0.0f);
    for (size_t i = 1; i < path.points.size(); ++i)
        along[i] = along[i - 1] + engine::Vector3::Distance(path.points[i - 1], path.points[i]);
    float total = along.empty() ? 0.0f : along.back();
    // Short arcs give up at most a quarter to the gap: a total of 2 starts at 0.5, a total of 10
    // at 0.8.
    float first = std::min(kFirstDotDistance, total * 0.25f);
    int count = static_cast<int>(dots_.size());
    // Kept across dots, since s only grows with i.
    size_t seg = 1;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* d = dots_[static_cast<size_t>(i)].get();
        if (!d) continue;
        if (path.points.size() < 2 || total <= first) {
            d->SetActive(false);
            continue;
        }
        // Each dot sits mid-slice: with total 10 and 12 dots, the first lies at about 1.18 and the
        // last at 9.62, short of the ring.
        float s = first + (total - first) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        while (seg + 1 < along.size() && along[seg] < s) ++seg;
        float span = along[seg] - along[seg - 1];
        float k = span > 1e-6f ? (s - along[seg - 1]) / span : 0.0f;
        d->transform().SetPosition(engine::Vector3::Lerp(path.points[seg - 1], path.points[seg], k));
        d->SetActive(true);
    }
    if (engine::GameObject* ring = _ring.get()) {
        ring->SetActive(path.lands);
        if (path.lands)
            ring->transform().SetPositionAndRotation(path.landingPoint + path.landingNormal * kRingLift,
                                                     engine::Quaternion::FromToRotation({0, 1, 0}, path.landingNormal));
    }
}

}  // namespace douse
