/*
 * Answers the effects' physics queries by two methods. WorldCaster looks the world up once, keeps
 * it as an untyped pointer and traces a ball as a ray lengthened by its radius, singly or in a
 * batch; SweepBodies moves a real sphere instead. CastAgainstWorld is a single Cast through a
 * temporary WorldCaster. A result without a collider counts as a miss in each of them.
 */
#include "platform/engine/Runtime.h"
#include "platform/fx/WorldCast.h"
#include "platform/physics/PhysicsWorld.h"

namespace fx {

WorldCaster::WorldCaster(engine::Runtime& runtime) : world_(&runtime.Service<engine::PhysicsWorld>()) {}

bool CastAgainstWorld(engine::Runtime& runtime, Vector3 origin, Vector3 direction, float maxDistance, float radius,
                      unsigned layerMask, bool hitTriggers, CastHit& hit) {
    return WorldCaster(runtime).Cast(origin, direction, maxDistance, radius, layerMask, hitTriggers, hit);
}

bool WorldCaster::Cast(Vector3 origin, Vector3 direction, float maxDistance, float radius, unsigned layerMask,
                       bool hitTriggers, CastHit& hit) const {
    auto& world = *static_cast<engine::PhysicsWorld*>(world_);
    engine::RaycastHit h;
    auto q = hitTriggers ? engine::QueryTriggerInteraction::UseGlobal : engine::QueryTriggerInteraction::Ignore;
    // With maxDistance 10 and radius 0.5 the ray runs 10.5; a wall met at 10.2 puts the ball's
    // centre at 9.7. On a miss the caller's hit is left unchanged.
    if (!world.Raycast(origin, direction, h, maxDistance + radius, layerMask, q) || !h.collider) return false;
    hit.collider = h.collider;
    hit.object = &h.collider->gameObject();
    hit.point = h.point;
    hit.normal = h.normal;
    // A surface nearer than the radius would give a negative distance: 0.3 away with radius 0.5
    // becomes 0, not -0.2.
    hit.distance = std::max(0.0f, h.distance - radius);
    return true;
}

void WorldCaster::CastMany(const std::vector<Ray>& rays, unsigned layerMask, bool hitTriggers, std::vector<CastHit>& hits) const {
    auto& world = *static_cast<engine::PhysicsWorld*>(world_);
    // Kept between calls: a stream casts every step.
    thread_local std::vector<engine::PhysicsWorld::RayQuery> queries;
    thread_local std::vector<engine::RaycastHit> found;
    // Queries, results and hits share the ray's index, so nothing may be skipped or reordered
    // while filling them.
    queries.resize(rays.size());
    for (size_t i = 0; i < rays.size(); ++i) queries[i] = {rays[i].origin, rays[i].direction, rays[i].maxDistance + rays[i].radius};
    auto q = hitTriggers ? engine::QueryTriggerInteraction::UseGlobal : engine::QueryTriggerInteraction::Ignore;
    world.RaycastBatch(queries, found, layerMask, q);
    // Overwrites whatever the caller's vector held, so a ray that misses leaves a null object
    // instead of an older hit.
    hits.assign(rays.size(), CastHit{});
    for (size_t i = 0; i < rays.size(); ++i) {
        const engine::RaycastHit& h = found[i];
        if (!h.collider) continue;
        CastHit& hit = hits[i];
        hit.collider = h.collider;
        hit.object = &h.collider->gameObject();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = std::max(0.0f, h.distance - rays[i].radius);
    }
}

bool SweepBodies(engine::Runtime& runtime, Vector3 origin, Vector3 direction, float maxDistance, float radius,
                 unsigned layerMask, bool hitTriggers, CastHit& hit) {
    engine::RaycastHit h;
    auto q = hitTriggers ? engine::QueryTriggerInteraction::UseGlobal : engine::QueryTriggerInteraction::Ignore;
    // The sphere's size is part of the sweep itself, so the radius is neither added to maxDistance
    // nor taken off the resulting distance.
    if (!runtime.Service<engine::PhysicsWorld>().SphereCast(origin, radius, direction, h, maxDistance, layerMask, q, true) ||
        !h.collider)
        return false;
    hit.collider = h.collider;
    hit.object = &h.collider->gameObject();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

}  // namespace fx
