/*
 * Trims Bullet's simulation step by leaving out work that would change nothing. The solver sorts a
 * group into bodies that have contact points, which go to Bullet, and free ones, whose velocities
 * are advanced directly. The world refreshes bounds only where they may have changed and reduces
 * motion prediction to damping and a little bookkeeping.
 */
#include "platform/physics/DynamicsWorld.h"

namespace engine::physics_detail {

namespace {
// Marks a body as met by a contact point for the length of one solveGroup (Bullet keeps
// companion ids at -1 between solves and resets them itself).
constexpr int kEngaged = -2;

// What Bullet's solver does to a body that meets nothing: initSolverBody takes its forces as
// impulses, convertBodies adds the gyroscopic term, writeBackBodies adds both to its velocity.
void IntegrateFree(btRigidBody& rb, const btContactSolverInfo& info) {
    const btScalar dt = info.m_timeStep;
    // Despite the name this is a change of velocity: force 10, inverse mass 0.5 and a step of 0.02
    // give 0.1. Both velocities are set only at the end, so the gyroscopic terms are worked out
    // from the old ones.
    const btVector3 forceImpulse = rb.getTotalForce() * rb.getInvMass() * dt;
    btVector3 torqueImpulse = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
    const int flags = rb.getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
        torqueImpulse -= rb.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * rb.getInvInertiaTensorWorld() * dt;
    // The implicit functions already return a change of angular velocity, while the explicit one
    // above returns a torque and still needs the inverse inertia and the step.
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) torqueImpulse += rb.computeGyroscopicImpulseImplicit_World(dt);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) torqueImpulse += rb.computeGyroscopicImpulseImplicit_Body(dt);
    rb.setLinearVelocity(rb.getLinearVelocity() + forceImpulse);
    rb.setAngularVelocity(rb.getAngularVelocity() + torqueImpulse);
}
}  // namespace

btScalar Solver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                            btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                            btDispatcher* dispatcher) {
    // A joint can tie together bodies without contact points, so a group with joints goes to
    // Bullet whole.
    if (numConstraints > 0)
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
                                                               debugDrawer, dispatcher);
    touching_.resize(0);
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* m = manifolds[i];
        // A manifold can exist while its boxes overlap and yet hold no points; it must not mark
        // its bodies as met.
        if (m->getNumContacts() == 0) continue;
        touching_.push_back(m);
        const_cast<btCollisionObject*>(m->getBody0())->setCompanionId(kEngaged);
        const_cast<btCollisionObject*>(m->getBody1())->setCompanionId(kEngaged);
    }
    engaged_.resize(0);
    for (int i = 0; i < numBodies; ++i) {
        btCollisionObject* o = bodies[i];
        btRigidBody* rb = btRigidBody::upcast(o);
        // Objects that are not rigid bodies, or that cannot be moved by forces, stay with Bullet's
        // solver whether or not they are met.
        if (o->getCompanionId() == kEngaged || !rb || rb->getInvMass() == 0 || rb->isStaticOrKinematicObject()) {
            engaged_.push_back(o);
            continue;
        }
        IntegrateFree(*rb, info);
    }
    // Static and kinematic objects met by a point are not among the bodies.
    for (int i = 0; i < touching_.size(); ++i) {
        // The marks are cleared only after the loop above has read them, and before Bullet's
        // solver uses the companion ids for itself.
        const_cast<btCollisionObject*>(touching_[i]->getBody0())->setCompanionId(-1);
        const_cast<btCollisionObject*>(touching_[i]->getBody1())->setCompanionId(-1);
    }
    if (engaged_.size() == 0 && touching_.size() == 0) return 0;
    // Either list may be empty here, and taking the address of its first element would then be out
    // of range, so null is passed instead.
    return btSequentialImpulseConstraintSolver::solveGroup(engaged_.size() ? &engaged_[0] : nullptr, engaged_.size(),
                                                           touching_.size() ? &touching_[0] : nullptr, touching_.size(), constraints,
                                                           numConstraints, info, debugDrawer, dispatcher);
}

void DynamicsWorld::updateAabbs() {
    const int n = m_collisionObjects.size();
    if (static_cast<int>(seen_.size()) < n) seen_.resize(static_cast<size_t>(n), Seen{nullptr, 0});
    for (int i = 0; i < n; ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isActive()) continue;
        if (o->getUserIndex3() & boundlessFlags_) continue;
        const int revision = o->getUpdateRevisionInternal();
        // Places in the world's array can pass to another object after a removal, so the pointer
        // is compared as well as the revision. A new place starts with a null object and therefore
        // gets its bounds set.
        Seen& seen = seen_[static_cast<size_t>(i)];
        // A dynamic body moves by the step itself without a new revision.
        if (o->isStaticOrKinematicObject() && seen.object == o && seen.revision == revision) continue;
        seen = {o, revision};
        updateSingleAabb(o);
    }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(timeStep);
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
    // Manifolds left from an earlier call are still released, and a hit fraction of 1 stands for
    // the whole motion of the step.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

}  // namespace engine::physics_detail
