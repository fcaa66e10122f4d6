// Ball/box contacts in closed form: the same distance, normal and point as Bullet's convex
// search finds, and the same motion of a world that uses them, whichever shape comes first.
#include <gtest/gtest.h>

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include "platform/physics/SphereContact.h"

using engine::physics_detail::SphereBoxContact;
using engine::physics_detail::UseSphereContacts;

namespace {

// What Bullet's convex algorithm finds for the pair (the ball first, the box second).
btPointCollector ConvexSearch(const btSphereShape& ball, const btVector3& centre, const btBoxShape& box, const btTransform& boxFrame) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&ball, &box, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(centre);
    input.m_transformB = boxFrame;
    btPointCollector out;
    detector.getClosestPoints(input, out, nullptr);
    return out;
}

struct Case {
    const char* where;
    btVector3 centre;  // in the box's frame
};

}  // namespace

TEST(SphereContact, MatchesTheConvexSearchAroundTheBox) {
    const btVector3 half(1.0f, 0.5f, 2.0f);
    const btScalar radius = 0.3f;
    const Case cases[] = {
        {"above a face, apart", {0.2f, 0.9f, -0.4f}},
        {"above a face, within the breaking distance", {0.2f, 0.805f, -0.4f}},
        {"sunk into a face", {0.2f, 0.7f, 0.4f}},
        {"beside an edge", {1.2f, 0.7f, 0.0f}},
        {"off a corner", {1.15f, -0.65f, 2.1f}},
        {"centre inside the box, nearest the top", {0.1f, 0.35f, 0.3f}},
        {"centre inside the box, nearest an end", {0.1f, 0.0f, -1.9f}},
    };
    btBoxShape box(half);
    btSphereShape ball(radius);
    const btTransform frames[] = {
        btTransform::getIdentity(),
        btTransform(btQuaternion(btVector3(0.3f, 1.0f, -0.2f).normalized(), 0.7f), btVector3(-4.0f, 2.0f, 9.0f)),
    };
    for (const btTransform& frame : frames)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            const btPointCollector expected = ConvexSearch(ball, frame * c.centre, box, frame);
            ASSERT_TRUE(expected.m_hasResult);
            const auto got = SphereBoxContact(c.centre, radius, box.getHalfExtentsWithoutMargin(), box.getMargin());
            EXPECT_NEAR(got.distance, expected.m_distance, 2e-4f);
            const btVector3 normal = frame.getBasis() * got.normal, point = frame * got.pointOnShape;
            EXPECT_LT((normal - expected.m_normalOnBInWorld).length(), 2e-3f);
            // The penetration search stops within a few millimetres of the deepest point.
            EXPECT_LT((point - expected.m_pointInWorld).length(), expected.m_distance < 0 ? 5e-3f : 2e-3f);
        }
}

namespace {

// A bare world with a tilted static box floor and a ball dropped on it, the ball added
// before or after the floor (which decides the order of the pair).
struct Drop {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(3.0f, 0.25f, 3.0f)};
    btSphereShape ballShape{0.4f};
    std::unique_ptr<btRigidBody> floor, ball;

    Drop(bool closedForm, bool ballFirst) {
        if (closedForm) UseSphereContacts(dispatcher);
        floor = std::make_unique<btRigidBody>(0.0f, nullptr, &floorShape);
        floor->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0.5f).normalized(), 0.2f), btVector3(0, 0, 0)));
        btVector3 inertia;
        ballShape.calculateLocalInertia(1.0f, inertia);
        ball = std::make_unique<btRigidBody>(1.0f, nullptr, &ballShape, inertia);
        ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 2.0f, -0.2f)));
        ball->setFriction(0.8f);
        ball->setRollingFriction(0.05f);
        if (ballFirst) world.addRigidBody(ball.get());
        world.addRigidBody(floor.get());
        if (!ballFirst) world.addRigidBody(ball.get());
    }
    ~Drop() {
        world.removeRigidBody(ball.get());
        world.removeRigidBody(floor.get());
    }
};

}  // namespace

TEST(SphereContact, BallRollsOnATiltedFloorAsWithTheConvexSearch) {
    for (bool ballFirst : {true, false}) {
        SCOPED_TRACE(ballFirst ? "ball first" : "floor first");
        Drop convex(false, ballFirst), closed(true, ballFirst);
        int touching = 0;
        for (int step = 0; step < 150; ++step) {
            convex.world.stepSimulation(1.0f / 60, 0);
            closed.world.stepSimulation(1.0f / 60, 0);
            const btVector3 a = convex.ball->getWorldTransform().getOrigin(), b = closed.ball->getWorldTransform().getOrigin();
            ASSERT_LT((a - b).length(), 2e-3f) << "step " << step;
            ASSERT_EQ(convex.dispatcher.getNumManifolds(), closed.dispatcher.getNumManifolds());
            if (closed.dispatcher.getNumManifolds() && closed.dispatcher.getManifoldByIndexInternal(0)->getNumContacts()) ++touching;
        }
        EXPECT_GT(touching, 100);  // it landed and rolled
        // Rolling down the slope, not resting or sinking.
        EXPECT_GT((closed.ball->getWorldTransform().getOrigin() - btVector3(0.3f, 2.0f, -0.2f)).length(), 0.5f);
        EXPECT_GT(closed.ball->getWorldTransform().getOrigin().y(), -0.5f);
    }
}
