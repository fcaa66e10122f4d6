// Capsule/box contacts in closed form: the same distance, normal and point as Bullet's convex
// search, the same manifolds kept from step to step (alone and as a compound's child, in
// either order), and the same motion of a world that uses them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include "platform/physics/CapsuleContact.h"
#include "platform/physics/SphereContact.h"

using engine::physics_detail::SegmentBoxNearest;
using engine::physics_detail::SphereBoxContact;
using engine::physics_detail::UseCapsuleContacts;
using engine::physics_detail::UseSphereContacts;

namespace {

// What Bullet's convex algorithm finds for the pair (the capsule first, the box second).
btPointCollector ConvexSearch(const btCapsuleShape& capsule, const btTransform& capsuleFrame, const btBoxShape& box,
                              const btTransform& boxFrame) {
    // The simplex solver is scratch state of the search, so each call makes its own. The second
    // solver takes over when the shapes overlap too deeply for the distance search. The input's
    // default distance limit is huge, so a pair that is apart yields a result too.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&capsule, &box, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = capsuleFrame;
    input.m_transformB = boxFrame;
    btPointCollector out;
    detector.getClosestPoints(input, out, nullptr);
    return out;
}

// Poses are given relative to the box, so one list serves every box frame. A capsule's own axis is
// y: angle 0 is upright and about 1.5708 radians is lying flat.
struct Case {
    const char* where;
    btVector3 centre;  // in the box's frame
    btVector3 axis;    // tilt of the capsule
    btScalar angle;
};

}  // namespace

TEST(CapsuleContact, MatchesTheConvexSearchAroundTheBox) {
    const btVector3 half(1.0f, 0.5f, 2.0f);
    btBoxShape box(half);
    btCapsuleShape capsule(0.36f, 1.3f);
    const btVector3 x(1, 0, 0), z(0, 0, 1), slant = btVector3(1, 0, 1).normalized();
    // The capsule reaches 0.65 + 0.36 = 1.01 from its centre to its tip, and the box top is at
    // 0.5. Upright at height 1.55 the tip is at 0.54, a gap of 0.04; at 1.515 the gap is 0.005, at
    // 1.5 the overlap is 0.01 and at 1.35 it is 0.16.
    const Case cases[] = {
        {"upright above the top, apart", {0.2f, 1.55f, -0.4f}, x, 0.0f},
        {"upright, within the breaking distance", {0.2f, 1.515f, -0.4f}, x, 0.0f},
        {"upright, resting into the top", {0.2f, 1.5f, 0.4f}, x, 0.0f},
        {"upright, sunk into the top", {0.2f, 1.35f, 0.4f}, x, 0.0f},
        {"tilted over an edge", {1.1f, 1.4f, 0.0f}, z, 0.6f},
        {"tilted past a corner", {1.3f, 1.2f, 2.2f}, slant, 0.9f},
        {"nearly lying across the top", {0.0f, 0.87f, 0.5f}, z, 1.5f},
        {"lying a degree off flat on the top", {0.3f, 0.87f, 0.2f}, z, 1.5533f},
        {"lying a twentieth of a degree off flat", {0.3f, 0.859f, 0.2f}, slant, 1.5699f},
        {"beside an end, upside down", {0.0f, 0.2f, 2.35f}, x, 3.1f},
        {"under the bottom", {-0.5f, -1.5f, 1.0f}, slant, 0.2f},
    };
    // The second frame is turned and moved, so a mix-up between box and world coordinates,
    // invisible with the identity, shows up here.
    const btTransform frames[] = {
        btTransform::getIdentity(),
        btTransform(btQuaternion(btVector3(0.3f, 1.0f, -0.2f).normalized(), 0.7f), btVector3(-4.0f, 2.0f, 9.0f)),
    };
    for (const btTransform& frame : frames)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            const btQuaternion tilt(c.axis, c.angle);
            const btTransform capsuleFrame = frame * btTransform(tilt, c.centre);
            const btPointCollector expected = ConvexSearch(capsule, capsuleFrame, box, frame);
            ASSERT_TRUE(expected.m_hasResult);
            // The closed form works in the box's frame, hence the untransformed centre, with the
            // local y axis turned by the tilt as the segment's direction. The box is taken without
            // its margin, which goes into the contact separately below.
            const auto nearest = SegmentBoxNearest(c.centre, quatRotate(tilt, btVector3(0, 1, 0)), capsule.getHalfHeight(),
                                                   box.getHalfExtentsWithoutMargin());
            // A segment touching the inner box would leave no direction for a normal, so each case
            // must keep more than 0.01 between them. Even the sunk one does: its segment ends at
            // 0.70 and the inner top is at 0.46, so 0.24 - 0.36 - 0.04 gives the depth of -0.16.
            ASSERT_GT(nearest.distanceSquared, 1e-4f);
            const auto got = SphereBoxContact(nearest.point, capsule.getRadius(), box.getHalfExtentsWithoutMargin(), box.getMargin());
            EXPECT_NEAR(got.distance, expected.m_distance, 2e-4f);
            // A direction is only turned into the world, while a point is turned and moved.
            const btVector3 normal = frame.getBasis() * got.normal, point = frame * got.pointOnShape;
            EXPECT_LT((normal - expected.m_normalOnBInWorld).length(), 2e-3f);
            EXPECT_LT((point - expected.m_pointInWorld).length(), 2e-3f);
        }
}

namespace {

// A static ground and block, and a lone capsule (met after them, so second in its pairs)
// and a candle (a compound of a capsule and a ball, whose children come first) moved
// along a path; with or without the closed forms.
struct Scene {
    // Members are built in this order and destroyed in reverse. The world holds pointers to the
    // three before it, so they must stay declared first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape groundShape{btVector3(30.0f, 0.5f, 35.0f)};
    btBoxShape blockShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCapsuleShape capsuleShape{0.36f, 1.3f};
    btCapsuleShape stemShape{0.36f, 1.3f};
    btSphereShape flameShape{0.2f};
    btCompoundShape candleShape;
    btCollisionObject ground, block, capsule, candle;

    explicit Scene(bool closedForm) {
        // This comes before any detection because Bullet keeps the algorithm it has made for a
        // pair as long as the pair lasts.
        if (closedForm) {
            UseSphereContacts(dispatcher);
            UseCapsuleContacts(dispatcher);
        }
        candleShape.addChildShape(btTransform::getIdentity(), &stemShape);
        candleShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.1f, 0)), &flameShape);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        block.setCollisionShape(&blockShape);
        block.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.0f, 0.5f, 0)));
        // The block stands on the ground, so their bounds meet. Bullet skips a pair when both
        // objects are asleep, which keeps this one out of the manifolds.
        for (btCollisionObject* o : {&ground, &block}) {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
        }
        capsule.setCollisionShape(&capsuleShape);
        candle.setCollisionShape(&candleShape);
        world.addCollisionObject(&ground);
        world.addCollisionObject(&block);
        world.addCollisionObject(&capsule);
        world.addCollisionObject(&candle);
    }
    ~Scene() {
        // The objects are declared after the world and so die before it. They have to leave it
        // here, or its destructor would reach into dead objects.
        for (btCollisionObject* o : {&capsule, &ground, &block, &candle}) world.removeCollisionObject(o);
    }

    // Walks over the ground onto the block's edge, sways, sinks (once past its radius) and
    // comes up again.
    void Place(int step) {
        // The pose depends on the step number alone, so two scenes given the same step stand
        // exactly alike.
        const btScalar s = step * 0.02f;
        const btScalar sway = 0.35f * std::sin(step * 0.09f);
        // Half a sine wave: zero at step 60, 0.45 at step 70, where 10 * 0.157 is about a quarter
        // turn, and near zero again at 80. The peak exceeds the radius of 0.36.
        const btScalar sink = step > 60 && step < 80 ? 0.45f * std::sin((step - 60) * 0.157f) : 0.0f;
        // Upright, the capsule's tip is at height - 1.01, so without the sink it bobs between
        // about -0.017 and 0.007 around the ground's top at 0.
        const btScalar height = 1.005f + 0.012f * std::sin(step * 0.4f) - sink;
        const btQuaternion tilt(btVector3(0.2f, 0, 1).normalized(), sway);
        capsule.setWorldTransform(btTransform(tilt, btVector3(-0.5f + s, height, -1.8f + 0.01f * step)));
        candle.setWorldTransform(btTransform(tilt.inverse(), btVector3(0.5f + s, height + 0.002f, 0.2f)));
    }
};

void ExpectSameManifolds(btCollisionDispatcher& expected, btCollisionDispatcher& got) {
    // The counts must agree before the loop, since the same index is used on both dispatchers.
    // Manifolds and points are matched by position, so their order has to agree as well.
    ASSERT_EQ(expected.getNumManifolds(), got.getNumManifolds());
    for (int i = 0; i < expected.getNumManifolds(); ++i) {
        const btPersistentManifold& e = *expected.getManifoldByIndexInternal(i);
        const btPersistentManifold& g = *got.getManifoldByIndexInternal(i);
        SCOPED_TRACE(i);
        ASSERT_EQ(e.getNumContacts(), g.getNumContacts());
        for (int j = 0; j < e.getNumContacts(); ++j) {
            const btManifoldPoint &p = e.getContactPoint(j), &q = g.getContactPoint(j);
            EXPECT_NEAR(p.getDistance(), q.getDistance(), 2e-4f);
            EXPECT_LT((p.m_normalWorldOnB - q.m_normalWorldOnB).length(), 2e-3f);
            EXPECT_LT((p.getPositionWorldOnA() - q.getPositionWorldOnA()).length(), 5e-3f);
            EXPECT_LT((p.getPositionWorldOnB() - q.getPositionWorldOnB()).length(), 5e-3f);
            // Bullet raises a point's age at each refresh, so equal ages show that both sides kept
            // and replaced the same points, not just that they found similar ones now.
            EXPECT_EQ(p.getLifeTime(), q.getLifeTime());
            // For a compound, the index tells which child made the point.
            EXPECT_EQ(p.m_index0, q.m_index0);
            EXPECT_EQ(p.m_index1, q.m_index1);
            EXPECT_EQ(p.m_partId0, q.m_partId0);
            EXPECT_EQ(p.m_partId1, q.m_partId1);
        }
    }
}

}  // namespace

TEST(CapsuleContact, KeepsTheManifoldsOfTheConvexSearchAlongAPath) {
    Scene convex(false), closed(true);
    int points = 0, deepest = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        convex.Place(step);
        closed.Place(step);
        convex.world.performDiscreteCollisionDetection();
        closed.world.performDiscreteCollisionDetection();
        // A failed assertion in the helper leaves only the helper, so this wrapper is what ends
        // the test at the first differing step.
        ASSERT_NO_FATAL_FAILURE(ExpectSameManifolds(convex.dispatcher, closed.dispatcher));
        for (int i = 0; i < closed.dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *closed.dispatcher.getManifoldByIndexInternal(i);
            points += m.getNumContacts();
            // Depth is kept in whole hundredths, cut towards zero: -0.304 becomes -30. Gaps are
            // positive and never lower the minimum.
            for (int j = 0; j < m.getNumContacts(); ++j) deepest = std::min(deepest, static_cast<int>(m.getContactPoint(j).getDistance() * 100));
        }
    }
    EXPECT_GT(points, 300);   // it touched most of the way, several points kept at a time
    EXPECT_LE(deepest, -30);  // and sank far enough for the penetration search
}

namespace {

// A bare world with a candle (upright, turning locked) thrown along a tilted box floor.
struct Slide {
    // The bodies are declared last and so are destroyed before the world, which is why the
    // destructor takes them out first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(6.0f, 0.25f, 6.0f)};
    btCapsuleShape stemShape{0.36f, 1.3f};
    btSphereShape flameShape{0.2f};
    btCompoundShape candleShape;
    std::unique_ptr<btRigidBody> floor, candle;

    explicit Slide(bool closedForm) {
        if (closedForm) {
            UseSphereContacts(dispatcher);
            UseCapsuleContacts(dispatcher);
        }
        candleShape.addChildShape(btTransform::getIdentity(), &stemShape);
        candleShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.1f, 0)), &flameShape);
        floor = std::make_unique<btRigidBody>(0.0f, nullptr, &floorShape);
        floor->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0.5f).normalized(), 0.15f), btVector3(0, 0, 0)));
        btVector3 inertia;
        candleShape.calculateLocalInertia(1.0f, inertia);
        candle = std::make_unique<btRigidBody>(1.0f, nullptr, &candleShape, inertia);
        // The lower tip starts at 1.6 - 1.01 = 0.59, roughly 0.3 above the tilted floor, so the
        // candle falls a little before it slides.
        candle->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 1.6f, -0.2f)));
        // With no turning the candle stays upright, so comparing origins is enough to compare
        // whole poses.
        candle->setAngularFactor(0);
        candle->setLinearVelocity(btVector3(1.5f, 0, 0.5f));
        candle->setFriction(0.5f);
        world.addRigidBody(floor.get());
        world.addRigidBody(candle.get());
    }
    ~Slide() {
        world.removeRigidBody(candle.get());
        world.removeRigidBody(floor.get());
    }
};

}  // namespace

TEST(CapsuleContact, CandleSlidesOnATiltedFloorAsWithTheConvexSearch) {
    Slide convex(false), closed(true);
    int touching = 0;
    for (int step = 0; step < 150; ++step) {
        // Zero substeps makes Bullet advance by exactly the given time in one step, with no
        // leftover time carried over.
        convex.world.stepSimulation(1.0f / 60, 0);
        closed.world.stepSimulation(1.0f / 60, 0);
        const btVector3 a = convex.candle->getWorldTransform().getOrigin(), b = closed.candle->getWorldTransform().getOrigin();
        // Each world continues from its own last state, so small contact differences can add up;
        // the bound covers the drift since the start, not one step's error.
        ASSERT_LT((a - b).length(), 2e-3f) << "step " << step;
        ASSERT_EQ(convex.dispatcher.getNumManifolds(), closed.dispatcher.getNumManifolds());
        for (int i = 0; i < closed.dispatcher.getNumManifolds(); ++i)
            if (closed.dispatcher.getManifoldByIndexInternal(i)->getNumContacts()) ++touching;
    }
    EXPECT_GT(touching, 100);  // it landed and slid
    EXPECT_GT((closed.candle->getWorldTransform().getOrigin() - btVector3(0.3f, 1.6f, -0.2f)).length(), 0.4f);
    // Standing on the floor, the candle's centre is about a metre above it, so a height below this
    // would mean it had dropped through or off.
    EXPECT_GT(closed.candle->getWorldTransform().getOrigin().y(), 0.3f);
}
