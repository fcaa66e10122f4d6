// A small compound meeting a ball, a box or a capsule through the direct loop: the same
// child algorithms and manifolds (their order, points, parts and ages) as Bullet's compound
// algorithm, with the compound first or second in the pair; a larger compound is left to
// Bullet's algorithm.
#include <gtest/gtest.h>

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/physics/CompoundContact.h"
#include "platform/physics/SphereContact.h"
#include "tests/physics/same_manifolds.h"

using engine::physics_detail::UseCompoundContacts;
using engine::physics_detail::UseSphereContacts;

namespace {

// A ground box; a ball and a capsule met before the candles, a ball and a box met after
// them; a candle (capsule and ball), a compound of one capsule and one of three shapes,
// all moved along a path; with or without the direct loop.
struct Scene : CompoundWorld {
    btSphereShape dropShape{0.3f};
    btCollisionObject dropBefore, rodBefore, candle, lone, triple, dropAfter, brickAfter;

    btCollisionObject* All(int i) {
        btCollisionObject* all[] = {&ground, &dropBefore, &rodBefore, &candle, &lone, &triple, &dropAfter, &brickAfter};
        return all[i];
    }

    explicit Scene(bool direct) {
        UseSphereContacts(dispatcher);
        if (direct) UseCompoundContacts(dispatcher);
        dropBefore.setCollisionShape(&dropShape);
        dropAfter.setCollisionShape(&dropShape);
        rodBefore.setCollisionShape(&stemShape);
        brickAfter.setCollisionShape(&brickShape);
        candle.setCollisionShape(&candleShape);
        lone.setCollisionShape(&loneShape);
        triple.setCollisionShape(&tripleShape);
        for (int i = 0; i < 8; ++i) world.addCollisionObject(All(i));
    }
    ~Scene() {
        for (int i = 0; i < 8; ++i) world.removeCollisionObject(All(i));
    }

    // The compounds walk and sway over the ground; the balls, the rod and the brick sweep
    // through them, now and then jumping right into a compound (meeting both its shapes
    // at once) and out.
    void Place(int step) {
        const btScalar sway = 0.4f * std::sin(step * 0.11f);
        const btScalar height = 1.02f + 0.015f * std::sin(step * 0.3f);
        const btQuaternion tilt(btVector3(0.3f, 0, 1).normalized(), sway), turn(btVector3(0, 1, 0), step * 0.05f);
        const btVector3 candleAt(-1.0f + 0.01f * step, height, 0), loneAt(2.0f, height - 0.1f, 0), tripleAt(-2.0f, height, 2.0f);
        candle.setWorldTransform(btTransform(turn * tilt, candleAt));
        lone.setWorldTransform(btTransform(turn, loneAt));
        triple.setWorldTransform(btTransform(tilt * turn, tripleAt));
        const btScalar s = std::sin(step * 0.06f), c = std::cos(step * 0.045f);
        const bool jump = step % 30 >= 15 && step % 30 < 18;
        dropBefore.setWorldTransform(btTransform(btQuaternion::getIdentity(), jump ? candleAt + btVector3(0.1f, 0.7f, 0)
                                                                                    : candleAt + btVector3(1.2f * s, 0.4f + c, 0.3f)));
        rodBefore.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 1.2f * c), loneAt + btVector3(0.9f * c, 0.5f, 0.2f * s)));
        dropAfter.setWorldTransform(btTransform(btQuaternion::getIdentity(), tripleAt + btVector3(0.8f * c, 0.5f + 0.7f * s, 0.1f)));
        brickAfter.setWorldTransform(btTransform(turn, jump ? loneAt + btVector3(0, 0.3f, 0) : candleAt + btVector3(-0.8f * c, 0.3f, 0.5f * s)));
    }
};

int IndexOf(Scene& s, const btCollisionObject* o) {
    for (int i = 0; i < 8; ++i)
        if (s.All(i) == o) return i;
    return -1;
}

}  // namespace

TEST(CompoundContact, KeepsTheManifoldsOfBulletsAlgorithmAlongAPath) {
    Scene bullet(false), direct(true);
    int met[8][8] = {};  // points between objects, the lower index first
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(StepAlike(bullet, direct, step));
        for (int i = 0; i < direct.dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *direct.dispatcher.getManifoldByIndexInternal(i);
            const btPersistentManifold& e = *bullet.dispatcher.getManifoldByIndexInternal(i);
            const int a = IndexOf(direct, m.getBody0()), b = IndexOf(direct, m.getBody1());
            ASSERT_EQ(a, IndexOf(bullet, e.getBody0()));
            ASSERT_EQ(b, IndexOf(bullet, e.getBody1()));
            met[std::min(a, b)][std::max(a, b)] += m.getNumContacts();
        }
    }
    // Every compound met the ground, and shapes met before and after it in the pair.
    for (int compound : {3, 4, 5}) EXPECT_GT(met[0][compound], 10) << compound;
    EXPECT_GT(met[1][3], 5);  // ball (first) with the candle
    EXPECT_GT(met[2][4], 5);  // capsule (first) with the lone capsule
    EXPECT_GT(met[5][6], 5);  // compound of three with a ball (second)
    EXPECT_GT(met[3][7], 5);  // candle with a box (second)
    EXPECT_GT(met[4][7], 0);  // lone capsule with a box (second)
}
