#include "platform/physics/DynamicsWorld.h"

namespace engine::physics_detail {

void DynamicsWorld::updateAabbs() {
    const int n = m_collisionObjects.size();
    if (static_cast<int>(seen_.size()) < n) seen_.resize(static_cast<size_t>(n), Seen{nullptr, 0});
    for (int i = 0; i < n; ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isActive()) continue;
        if (o->getUserIndex3() & boundlessFlags_) continue;
        const int revision = o->getUpdateRevisionInternal();
        Seen& seen = seen_[static_cast<size_t>(i)];
        // A dynamic body moves by the step itself without a new revision.
        if (o->isStaticOrKinematicObject() && seen.object == o && seen.revision == revision) continue;
        seen = {o, revision};
        updateSingleAabb(o);
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

}  // namespace engine::physics_detail
