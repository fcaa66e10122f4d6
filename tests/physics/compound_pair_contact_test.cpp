// Small compounds meeting each other through the direct loop: the same child algorithms,
// manifolds (their order, points, parts and ages) as Bullet's compound-compound algorithm
// along a path where candles push into, sway through and part from each other; larger
// compounds are left to Bullet's algorithm.
#include <gtest/gtest.h>

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/physics/CompoundPairContact.h"
#include "platform/physics/SphereContact.h"
#include "tests/physics/same_manifolds.h"

using engine::physics_detail::CompoundPairAlgorithm;
using engine::physics_detail::UseCompoundPairContacts;
using engine::physics_detail::UseSphereContacts;

namespace {

// A ground box, two candles (capsule and ball), a compound of one capsule and one of
// three shapes, all moved along a path; with or without the direct loop.
struct Scene : CompoundWorld {
    btCollisionObject candleA, candleB, lone, triple;

    explicit Scene(bool direct) {
        UseSphereContacts(dispatcher);
        if (direct) UseCompoundPairContacts(dispatcher);
        candleA.setCollisionShape(&candleShape);
        candleB.setCollisionShape(&candleShape);
        lone.setCollisionShape(&loneShape);
        triple.setCollisionShape(&tripleShape);
        world.addCollisionObject(&candleA);
        world.addCollisionObject(&ground);
        world.addCollisionObject(&candleB);
        world.addCollisionObject(&lone);
        world.addCollisionObject(&triple);
    }
    ~Scene() {
        for (btCollisionObject* o : {&candleA, &ground, &candleB, &lone, &triple}) world.removeCollisionObject(o);
    }

    // The candles close in, push through each other swaying and part, and now and then the
    // second jumps into the first (its shapes meet all of the other's at once) and out;
    // the lone capsule crosses the first candle, the compound of three the second.
    void Place(int step) {
        const btScalar gap = 1.6f * std::fabs(std::cos(step * 0.035f));
        const btScalar sway = 0.5f * std::sin(step * 0.11f);
        const btScalar height = 1.02f + 0.015f * std::sin(step * 0.3f);
        const btQuaternion tilt(btVector3(0.3f, 0, 1).normalized(), sway), turn(btVector3(0, 1, 0), step * 0.05f);
        candleA.setWorldTransform(btTransform(turn * tilt, btVector3(-0.5f * gap, height, 0)));
        candleB.setWorldTransform(btTransform(tilt.inverse(), btVector3(0.5f * gap, height + 0.3f * std::sin(step * 0.07f), 0.1f)));
        if (step % 40 >= 20 && step % 40 < 24)
            candleB.setWorldTransform(btTransform(tilt, btVector3(-0.5f * gap + 0.05f * (step % 40 - 19), height + 0.2f, 0.03f)));
        lone.setWorldTransform(btTransform(turn, btVector3(-0.4f, height + 0.05f, -2.0f + step * 0.02f)));
        triple.setWorldTransform(btTransform(tilt * turn, btVector3(0.9f, height + 0.1f, 2.2f - step * 0.02f)));
    }
};

int ObjectIndex(const Scene& s, const btCollisionObject* o) {
    const btCollisionObject* all[] = {&s.candleA, &s.ground, &s.candleB, &s.lone, &s.triple};
    for (int i = 0; i < 5; ++i)
        if (all[i] == o) return i;
    return -1;
}

}  // namespace

TEST(CompoundPairContact, KeepsTheManifoldsOfBulletsAlgorithmAlongAPath) {
    Scene bullet(false), direct(true);
    EXPECT_TRUE(CompoundPairAlgorithm::Fits(&direct.candleShape));
    EXPECT_TRUE(CompoundPairAlgorithm::Fits(&direct.loneShape));
    EXPECT_FALSE(CompoundPairAlgorithm::Fits(&direct.tripleShape));
    int candlePoints = 0, flamePoints = 0, lonePoints = 0, triplePoints = 0;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(StepAlike(bullet, direct, step));
        for (int i = 0; i < direct.dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *direct.dispatcher.getManifoldByIndexInternal(i);
            const btPersistentManifold& e = *bullet.dispatcher.getManifoldByIndexInternal(i);
            const int a = ObjectIndex(direct, m.getBody0()), b = ObjectIndex(direct, m.getBody1());
            ASSERT_EQ(a, ObjectIndex(bullet, e.getBody0()));
            ASSERT_EQ(b, ObjectIndex(bullet, e.getBody1()));
            const bool candles = (a == 0 && b == 2) || (a == 2 && b == 0);
            for (int j = 0; j < m.getNumContacts(); ++j) {
                if (candles) ++candlePoints;
                if (candles && (m.getContactPoint(j).m_index0 == 1 || m.getContactPoint(j).m_index1 == 1)) ++flamePoints;
                if (a == 3 || b == 3) ++lonePoints;
                if (a == 4 || b == 4) ++triplePoints;
            }
        }
    }
    // Every kind of meeting happened along the path.
    EXPECT_GT(candlePoints, 50);
    EXPECT_GT(flamePoints, 0);
    EXPECT_GT(lonePoints, 10);
    EXPECT_GT(triplePoints, 10);
}
