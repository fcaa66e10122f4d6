// The manifolds of two collision worlds built alike are the same, point for point, in the
// same order: for algorithms that must run Bullet's own arithmetic in another order.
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
