// The manifolds of two collision worlds built alike are the same, point for point, in the
// same order: for algorithms that must run Bullet's own arithmetic in another order.  And
// the world those tests build: a ground box and the compounds a level is made of.
#pragma once

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

inline void ExpectSameManifolds(btCollisionDispatcher& expected, btCollisionDispatcher& got) {
    ASSERT_EQ(expected.getNumManifolds(), got.getNumManifolds());
    for (int i = 0; i < expected.getNumManifolds(); ++i) {
        const btPersistentManifold& e = *expected.getManifoldByIndexInternal(i);
        const btPersistentManifold& g = *got.getManifoldByIndexInternal(i);
        SCOPED_TRACE(i);
        ASSERT_EQ(e.getNumContacts(), g.getNumContacts());
        for (int j = 0; j < e.getNumContacts(); ++j) {
            const btManifoldPoint &p = e.getContactPoint(j), &q = g.getContactPoint(j);
            EXPECT_EQ(p.getDistance(), q.getDistance());
            EXPECT_EQ(p.getPositionWorldOnB(), q.getPositionWorldOnB());
            EXPECT_EQ(p.m_normalWorldOnB, q.m_normalWorldOnB);
            EXPECT_EQ(p.getLifeTime(), q.getLifeTime());
            EXPECT_EQ(p.m_index0, q.m_index0);
            EXPECT_EQ(p.m_index1, q.m_index1);
            EXPECT_EQ(p.m_partId0, q.m_partId0);
            EXPECT_EQ(p.m_partId1, q.m_partId1);
        }
    }
}

// A collision world with the ground box, and the compounds met in play: a candle (capsule
// and ball), one of a single capsule and one of three shapes.
struct CompoundWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape groundShape{btVector3(30.0f, 0.5f, 35.0f)};
    btCapsuleShape stemShape{0.36f, 1.3f};
    btSphereShape flameShape{0.2f};
    btBoxShape brickShape{btVector3(0.3f, 0.2f, 0.3f)};
    btCompoundShape candleShape, loneShape, tripleShape;
    btCollisionObject ground;

    CompoundWorld() {
        candleShape.addChildShape(btTransform::getIdentity(), &stemShape);
        candleShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.1f, 0)), &flameShape);
        loneShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.1f, 0)), &stemShape);
        tripleShape.addChildShape(btTransform::getIdentity(), &stemShape);
        tripleShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.1f, 0)), &flameShape);
        tripleShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.4f, 0.3f, 0)), &brickShape);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
};

// One step of two scenes built alike, one with Bullet's algorithm and one with ours: both
// placed, both detected, the same manifolds.
template <class Scene>
void StepAlike(Scene& bullet, Scene& direct, int step) {
    bullet.Place(step);
    direct.Place(step);
    bullet.world.performDiscreteCollisionDetection();
    direct.world.performDiscreteCollisionDetection();
    ExpectSameManifolds(bullet.dispatcher, direct.dispatcher);
}
