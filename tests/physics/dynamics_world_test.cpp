// The trimmed dynamics world and solver against Bullet's own without swept contacts: bodies
// that rest, land, fall asleep, tumble in free flight, get pushed and are damped move the
// same in both.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/DynamicsWorld.h"

using engine::physics_detail::DynamicsWorld;
using engine::physics_detail::Solver;

namespace {

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ballShape{0.4f};
    btCapsuleShape capsuleShape{0.36f, 1.3f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit Scene(bool trimmed) {
        if (trimmed) {
            solver = std::make_unique<Solver>();
            world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config, 0);
        } else {
            solver = std::make_unique<btSequentialImpulseConstraintSolver>();
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
            world->getDispatchInfo().m_useContinuous = false;
        }
        world->setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addCollisionObject(&ground);
        // Resting on the ground from the start, then landing on it, then never touching.
        Add(boxShape, {0, 0.5f, 0});
        Add(ballShape, {3, 2, 0});
        btRigidBody& tumbler = Add(capsuleShape, {-3, 30, 0});
        tumbler.setAngularVelocity(btVector3(4, 1, 0.5f));
        Add(ballShape, {6, 40, 0}).setDamping(0.3f, 0.2f);
        btRigidBody& frozen = Add(boxShape, {9, 50, 0});
        frozen.setLinearFactor(btVector3(1, 0, 1));
        frozen.setAngularVelocity(btVector3(0, 2, 0));
    }

    btRigidBody& Add(btCollisionShape& shape, btVector3 at) {
        btVector3 inertia;
        shape.calculateLocalInertia(1, inertia);
        auto rb = std::make_unique<btRigidBody>(1.0f, nullptr, &shape, inertia);
        rb->setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0.3f), at));
        rb->setSleepingThresholds(0.1f, 0.1f);
        world->addRigidBody(rb.get());
        bodies.push_back(std::move(rb));
        return *bodies.back();
    }

    void Step(int i) {
        // A push every other step on the free ball and the tumbler.
        if (i % 2) {
            bodies[2]->applyCentralForce(btVector3(3, 0, 1));
            bodies[2]->applyTorque(btVector3(0, 0.5f, 0));
            bodies[3]->applyCentralForce(btVector3(-2, 5, 0));
        }
        world->stepSimulation(1.0f / 60, 0);
    }
};

// Bit for bit: the bodies the trimmed solver leaves out get the same float operations.
void ExpectSame(const btVector3& a, const btVector3& b, const char* what, int body, int step) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << what << " of body " << body << " at step " << step;
}

}  // namespace

TEST(DynamicsWorldTest, MovesAsBulletsOwnWorld) {
    Scene bullet(false), trimmed(true);
    for (int step = 0; step < 180; ++step) {
        bullet.Step(step);
        trimmed.Step(step);
        for (size_t i = 0; i < bullet.bodies.size(); ++i) {
            const btRigidBody& a = *bullet.bodies[i];
            const btRigidBody& b = *trimmed.bodies[i];
            ExpectSame(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin(), "position", static_cast<int>(i), step);
            ExpectSame(a.getLinearVelocity(), b.getLinearVelocity(), "velocity", static_cast<int>(i), step);
            ExpectSame(a.getAngularVelocity(), b.getAngularVelocity(), "spin", static_cast<int>(i), step);
            EXPECT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << " at step " << step;
        }
        if (HasFailure()) return;
    }
    // The scene did what it is for: the box fell asleep, the ball landed, the tumbler flew.
    EXPECT_EQ(trimmed.bodies[0]->getActivationState(), ISLAND_SLEEPING);
    EXPECT_NEAR(trimmed.bodies[1]->getWorldTransform().getOrigin().y(), 0.4f, 0.05f);
    EXPECT_GT(trimmed.bodies[2]->getAngularVelocity().length(), 1);
}
