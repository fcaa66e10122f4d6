// Bullet's dynamics world, less the per-step work this game never needs.  Internal to
// this folder.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// Bullet's sequential-impulse solver, less the bodies nothing touches.
class Solver : public btSequentialImpulseConstraintSolver {
public:
    // A body without a contact point or joint comes out of Bullet's solver with only its
    // forces (gravity, the layer's pushes) and gyroscopic term added to its velocity; it
    // gets exactly that here, and the solver sees only the bodies that meet something.
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

private:
    btAlignedObjectArray<btCollisionObject*> engaged_;
    btAlignedObjectArray<btPersistentManifold*> touching_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    // Objects whose user index 3 carries any of the flags in `boundlessFlags` have bounds
    // that nothing reads (no pair is ever made with them, no query names them).
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config, int boundlessFlags)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), boundlessFlags_(boundlessFlags) {
        // Bullet widens a moving body's bounds by the place it predicts at the end of the step,
        // for swept contacts; with none, bounds cover the body where it is.
        getDispatchInfo().m_useContinuous = false;
    }

    // Bullet refreshes the bounds of every awake object each step.  Kinematic bodies,
    // triggers and static shapes are awake for good here but move only when the layer
    // places them, which changes their update revision: the others keep their bounds
    // (and drop out of the broadphase's moving tree, as sleeping objects do).
    void updateAabbs() override;

    // No body here has a swept-motion threshold, so Bullet's pass predicting every body's
    // motion for swept contacts finds nothing; only its bookkeeping is kept.
    void createPredictiveContacts(btScalar timeStep) override;

    // Bullet damps every body and predicts its motion before the collision pass; bodies
    // here have no damping (drag is the layer's own) and nothing reads the prediction
    // without swept contacts, so only a body that has damping is damped.
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    struct Seen {
        const btCollisionObject* object;
        int revision;
    };
    // Per world index, the object and its update revision when its bounds were last set.
    std::vector<Seen> seen_;
    int boundlessFlags_;
};

}  // namespace engine::physics_detail
