/*
 * Keeps a body's settings in plain fields and passes them on to its Bullet body while one exists.
 * Mass, constraint and centre of mass changes are announced to the world through BodyChanged,
 * while velocities, forces and sleep act directly on the body that Live returns. Without such a
 * body, getters fall back to the stored fields or the object's transform, and forces are dropped.
 * A kinematic body's velocities live only in the fields and never reach Bullet from here.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/physics/Internal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldImpl.h"

namespace engine {
using namespace physics_detail;

namespace {
btRigidBody* Live(PhysicsWorld* w, BodyRec* r) { return w ? w->impl().Ready(r) : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() { Runtime::Current().Service<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
    // Zero, negative, NaN and infinite masses all become 1e-7, because Bullet treats mass 0 as a
    // static body.
    mass_ = std::isfinite(m) && m > 1e-7f ? m : 1e-7f;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float d) {
    // The comparison is false for NaN, so NaN becomes 0 as negative values do. A non-null rec_ is
    // taken to mean that world_ is set as well.
    drag_ = d > 0 ? d : 0;
    if (rec_) world_->impl().bodySlots[static_cast<size_t>(rec_->index)].drag = drag_;
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d > 0 ? d : 0;
    if (rec_) world_->impl().bodySlots[static_cast<size_t>(rec_->index)].angularDrag = angularDrag_;
}

void Rigidbody::SetUseGravity(bool g) {
    if (g == useGravity_) return;
    useGravity_ = g;
    if (btRigidBody* rb = Live(world_, rec_); rb && !isKinematic_) {
        // The flag stops Bullet from giving the body the world's gravity later, but leaves its
        // current gravity alone, hence the explicit setGravity. Without activate, a sleeping body
        // would hang in place after gravity is switched on.
        rb->setFlags(g ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(g ? Bt(world_->gravity()) : btVector3(0, 0, 0));
        rb->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == isKinematic_) return;
    if (world_) {
        // Flush and BodyChanged run while isKinematic_ still holds the old value. The velocities
        // are then zeroed because velocity() reads the fields for a kinematic body and would
        // otherwise return a stale value set earlier.
        world_->impl().Flush();
        world_->BodyChanged(*this);
    }
    isKinematic_ = k;
    velocity_ = {};
    angularVelocity_ = {};
}

void Rigidbody::SetConstraints(int c) {
    constraints_ = c;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool f) {
    // Only the FreezeRotation bits change, so other constraints survive. Clearing removes those
    // bits even if SetConstraints had set them.
    SetConstraints(f ? constraints_ | RigidbodyConstraints::FreezeRotation : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

Vector3 Rigidbody::velocity() const {
    if (isKinematic_) return velocity_;
    if (btRigidBody* rb = Live(world_, rec_)) return Ev(rb->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    if (isKinematic_) return;
    if (btRigidBody* rb = Live(world_, rec_)) {
        rb->setLinearVelocity(Bt(v));
        rb->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (isKinematic_) return angularVelocity_;
    if (btRigidBody* rb = Live(world_, rec_)) return Ev(rb->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (isKinematic_) return;
    if (btRigidBody* rb = Live(world_, rec_)) {
        rb->setAngularVelocity(Bt(w));
        rb->activate(true);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (Live(world_, rec_)) {
        Vector3 s = transform().lossyScale();
        Vector3 o = rec_->comOffset;
        // comOffset is in the body's axes but at world scale, so dividing by the scale gives local
        // units: an offset of 1 at scale 2 returns 0.5. An axis of zero scale returns 0 instead of
        // dividing by it.
        return {s.x != 0 ? o.x / s.x : 0, s.y != 0 ? o.y / s.y : 0, s.z != 0 ? o.z / s.z : 0};
    }
    return {};
}

void Rigidbody::SetCenterOfMass(Vector3 c) {
    customCenterOfMass_ = true;
    centerOfMass_ = c;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (world_) world_->BodyChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* rb = Live(world_, rec_)) return Ev(rb->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass());
}

Vector3 Rigidbody::position() const {
    if (btRigidBody* rb = Live(world_, rec_)) {
        const btTransform& t = rb->getWorldTransform();
        // Bullet places a body by its centre of mass, so the rotated offset is taken off to get
        // the object's origin. With the centre at (0,5,0) and offset (0,1,0), an unturned body is
        // at (0,4,0); turned 90 degrees about z, it is at (1,5,0).
        return Ev(t.getOrigin()) - Eq(t.getRotation()) * rec_->comOffset;
    }
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* rb = Live(world_, rec_)) return Eq(rb->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(Vector3 p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(Quaternion q) { transform().SetRotation(q); }

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (isKinematic_ || !f.IsFinite()) return;
    btRigidBody* rb = Live(world_, rec_);
    if (!rb) return;
    rb->activate(true);
    float m = std::max(mass_, 1e-7f);
    // Bullet divides by mass, so the two mass-independent modes multiply by it first. For mass 2
    // and input 10 on a free axis, Force accelerates by 5 and Acceleration by 10; Impulse changes
    // speed by 5 and VelocityChange by 10.
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(Bt(f)); break;
        case ForceMode::Acceleration: rb->applyCentralForce(Bt(f * m)); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(Bt(f)); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(Bt(f * m)); break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (isKinematic_ || !t.IsFinite()) return;
    btRigidBody* rb = Live(world_, rec_);
    if (!rb) return;
    rb->activate(true);
    btVector3 torque = Bt(t);
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(torque); break;
        // Inverting the inverse inertia gives the inertia tensor, and multiplying by it makes the
        // resulting angular acceleration independent of the body's mass and shape.
        case ForceMode::Acceleration: rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * torque); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(torque); break;
        case ForceMode::VelocityChange:
            // setAngularVelocity does not apply the angular factor itself, so it is multiplied in
            // here to keep frozen axes from turning.
            rb->setAngularVelocity(rb->getAngularVelocity() + torque * rb->getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    if (isKinematic_ || !f.IsFinite() || !p.IsFinite()) return;
    btRigidBody* rb = Live(world_, rec_);
    if (!rb) return;
    rb->activate(true);
    // Bullet expects the point relative to the centre of mass, in world axes. A force exactly at
    // the centre gives no spin.
    btVector3 rel = Bt(p) - rb->getCenterOfMassPosition();
    float m = std::max(mass_, 1e-7f);
    switch (mode) {
        case ForceMode::Force: rb->applyForce(Bt(f), rel); break;
        case ForceMode::Acceleration: rb->applyForce(Bt(f * m), rel); break;
        case ForceMode::Impulse: rb->applyImpulse(Bt(f), rel); break;
        case ForceMode::VelocityChange: rb->applyImpulse(Bt(f * m), rel); break;
    }
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier, ForceMode mode) {
    // Lowering the blast centre tilts the push upwards, and distance is measured from the lowered
    // point. With force 100, radius 10, modifier 3 and a body 4 to the side, d is 5 and the
    // strength 50. A radius of zero or less means full force at any distance.
    Vector3 c = center - Vector3::up() * upwardsModifier;
    Vector3 p = worldCenterOfMass();
    float d = Vector3::Distance(p, c);
    if (radius > 0 && d > radius) return;
    float strength = radius > 0 ? force * (1.0f - d / radius) : force;
    AddForce((p - c).normalized() * strength, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Adds the spin's share at that point to the linear velocity; the fallback has the stored
    // linear part only.
    if (btRigidBody* rb = Live(world_, rec_)) return Ev(rb->getVelocityInLocalPoint(Bt(worldPoint) - rb->getCenterOfMassPosition()));
    return velocity_;
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* rb = Live(world_, rec_);
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* rb = Live(world_, rec_);
    if (!rb || isKinematic_) return;
    // Both velocities are cleared first, so that a later wake-up does not resume the old motion.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = Live(world_, rec_); rb && !isKinematic_) rb->activate(true);
}

}  // namespace engine
