/*
 * Finds the beam's end once a physics step and draws from the object's current position to that
 * stored end each frame. FixedUpdate sets hitting_ and end_, then calls PlaceImpact, which reads
 * both, and raises onHit last. OnEnable presets the full length so that a frame drawn before the
 * first step has an end to use.
 */
#include "platform/fx/LaserBeam.h"

#include "platform/engine/Runtime.h"
#include "platform/render/RenderWorld.h"

namespace fx {

void LaserBeam::OnEnable() {
    end_ = transform().position() + transform().forward() * maxLength;
    hitting_ = false;
    auto& rw = engine::Runtime::Current().Service<render::RenderWorld>();
    drawerId_ = rw.AddWorldDrawer([this] {
        if (!isActiveAndEnabled()) return;
        engine::Runtime::Current().Service<render::RenderWorld>().world.Line(transform().position(), end_, width, startColor,
                                                                              endColor, texture, blend);
    });
}

void LaserBeam::OnDisable() {
    if (auto* rw = engine::Runtime::Current().FindService<render::RenderWorld>()) rw->RemoveDrawer(drawerId_);
    drawerId_ = 0;
    hitting_ = false;
    // hitting_ is already false, so this only stops the spray and the zero direction goes unread.
    PlaceImpact({});
}

void LaserBeam::PlaceImpact(Vector3 direction) {
    ParticleSystem* p = impact.get();
    if (!p) return;
    if (!hitting_) {
        if (impactOn_) p->Stop();  // what is in the air falls on
        impactOn_ = false;
        return;
    }
    // Spray up and back towards where the water comes from.
    Vector3 spray = (direction * -1.0f + Vector3::up()).normalized();
    p->transform().SetPositionAndRotation(end_, engine::Quaternion::LookRotation(spray));
    // Play is called once per contact, not each step, or a non-looping spray would start over
    // whenever its cycle ran out.
    if (!impactOn_) p->Play();
    impactOn_ = true;
}

void LaserBeam::FixedUpdate() {
    Vector3 origin = transform().position(), dir = transform().forward();
    CastHit hit;
    engine::Runtime& rt = engine::Runtime::Current();
    hitting_ = CastAgainstWorld(rt, origin, dir, maxLength, 0, layerMask, true, hit);
    CastHit near;
    // The sweep reaches no farther than the ray's own hit, and wins only with a different, nearer
    // collider: ray hit at 8, body at 5, the beam ends at 5.
    if (hitRadius > 0 && SweepBodies(rt, origin, dir, hitting_ ? hit.distance : maxLength, hitRadius, layerMask, true, near) &&
        (!hitting_ || (near.collider != hit.collider && near.distance < hit.distance))) {
        hit = near;
        hit.point = origin + dir * near.distance;  // the beam ends beside the body it touches
        hitting_ = true;
    }
    if (!hitting_) {
        end_ = origin + dir * maxLength;
        PlaceImpact(dir);
        return;
    }
    end_ = hit.point;
    PlaceImpact(dir);
    last_ = {hit.collider, hit.object, hit.point, hit.normal, hit.distance};
    onHit.Invoke(last_);
}

}  // namespace fx
