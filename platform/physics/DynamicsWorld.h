// Bullet's dynamics world, less the per-step work this game never needs.  Internal to
// this folder.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    // Objects whose user index 3 carries any of the flags in `boundlessFlags` have bounds
    // that nothing reads (no pair is ever made with them, no query names them).
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config, int boundlessFlags)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), boundlessFlags_(boundlessFlags) {}

    // Bullet refreshes the bounds of every awake object each step.  Kinematic bodies,
    // triggers and static shapes are awake for good here but move only when the layer
    // places them, which changes their update revision: the others keep their bounds
    // (and drop out of the broadphase's moving tree, as sleeping objects do).
    void updateAabbs() override;

    // No body here has a swept-motion threshold, so Bullet's pass predicting every body's
    // motion for swept contacts finds nothing; only its bookkeeping is kept.
    void createPredictiveContacts(btScalar timeStep) override;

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
