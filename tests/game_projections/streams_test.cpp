// The stream, sine, homing and bouncing projections, driven headlessly on a bare floor.
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/projections/Projections.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/fx/FX.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Registration.h"
#include "platform/tween/TweenAnimation.h"

namespace douse::test {

using engine::Vector3;

// Holds a running scene with a game and a player at the origin but no ground; a test that needs a
// floor calls Floor(). Enemies stand on kinematic bodies, so they stay in place without one.
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(11);
        // Spawn() loads whole templates from resources, and these can name components from several
        // modules, so every family is registered before a template is read.
        render::RegisterComponents();
        physics::RegisterComponents();
        nav::RegisterComponents();
        fx::RegisterComponents();
        tween::RegisterComponents();
        RegisterFlowComponents();
        RegisterEnemyComponents();
        RegisterProjectionComponents();
        auto* g = new engine::GameObject("Game", nullptr);
        game = g->AddComponent<Game>();
        auto* p = new engine::GameObject("Player", nullptr);
        Player* player = p->AddComponent<Player>();
        player->SetCharacter((new engine::GameObject("Body", &p->transform()))->AddComponent<Character>());
        QVBehaviour::GAME = game;
        QVBehaviour::PLAYER = player;
        rt.Tick();
        game->SetState(Game::States::Playing);
    }
    void TearDown() override { Step::enemyHooks() = {}; }

    // A missing or faulty template is recorded as a failure but does not stop the test. A faulty
    // one is still instantiated and a missing one gives null, so the caller has to check the
    // result before using it.
    engine::GameObject* Spawn(const std::string& path, Vector3 at) {
        engine::TemplateRef t = engine::Resources::LoadTemplate(path);
        EXPECT_TRUE(t && t->errorCount() == 0) << path;
        return t ? t->Instantiate(nullptr, at, engine::Quaternion::identity()) : nullptr;
    }
    // A wide static floor whose top is at y = 0.
    void Floor() {
        auto* o = new engine::GameObject("Floor", nullptr);
        // The box is 1 high and centred at -0.5, so it spans -1 to 0. It has no rigid body, which
        // keeps it static.
        o->transform().SetPosition({0, -0.5f, 0});
        o->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    }

    // A standing enemy with a box shape around `at` (its foot).
    Enemy* EnemyAt(Vector3 at) {
        auto* o = new engine::GameObject("Candle", nullptr);
        o->SetLayer(engine::Layers::NameToLayer("Enemy"));
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<engine::BoxCollider>();
        // A height of 1.2 centred at 0.6 puts the box from 0 to 1.2 above the foot. In plan it
        // reaches 0.3 to each side, which the distances in the tests below depend on.
        c->SetSize({0.6f, 1.2f, 0.6f});
        c->SetCenter({0, 0.6f, 0});
        auto* rb = o->AddComponent<engine::Rigidbody>();
        // A kinematic body ignores gravity, so the enemy does not fall in scenes without a floor.
        rb->SetIsKinematic(true);
        Enemy* e = o->AddComponent<Enemy>();
        rt.Tick();
        return e;
    }

    // Looks at root objects only, so anything parented to another object is not counted. Objects
    // already marked for destruction are skipped even while the scene still lists them.
    int CountRoots(const std::function<bool(engine::GameObject&)>& pred) {
        int n = 0;
        for (engine::GameObject* g : rt.activeScene().rootObjects())
            if (g && g->alive() && !g->destroying() && pred(*g)) ++n;
        return n;
    }

    engine::Runtime rt;
    engine::LogCapture log;
    Game* game = nullptr;
};

// Give the tests the protected doors of the projections.
class FlyFishProbe : public WaterProjection_FlyFishShoot {
public:
    using WaterProjection_FlyFishShoot::FixedUpdate;
};
class MotherProbe : public WaterProjection_BouncingBubble {
public:
    using WaterProjection_BouncingBubble::OnCollisionEnter;
};
class ShieldProbe : public BubbleShield {
public:
    using BubbleShield::OnTriggerEnter;
};

TEST_F(StreamsTest, CurvedStreamHitsOncePerParticleCollisionEvent) {
    Enemy* e = EnemyAt({0, 0, 2});
    auto* o = new engine::GameObject("Stream", nullptr);
    o->transform().SetPosition({0, 0.6f, 0});
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);  // its own shape: never hit
    auto* ps = o->AddComponent<fx::ParticleSystem>();
    // With automatic play off and a zero emission rate, the three particles added by hand are the
    // only ones there are.
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->collisionEnabled = true;
    // A particle dies on its first contact, so each of the three can cause one hit at most.
    ps->killOnCollision = true;
    auto* stream = o->AddComponent<WaterProjectiion_FlushCurved>();
    stream->_damage = 2;
    rt.Tick();
    ps->Play();
    // Three particles in one burst, each meeting the enemy's shape at its own point.
    for (float x : {-0.2f, 0.0f, 0.2f}) {
        fx::Particle p;
        p.position = {x, 0.5f + x, 1.2f};
        p.velocity = {0, 0, 10};
        p.lifetime = 2;
        p.size = 0.1f;
        ps->AddParticle(p);
    }
    // The enemy's front face is at z = 2 - 0.3 = 1.7, so the particles have 0.5 to cover at speed
    // 10, about 0.05 s. Six frames are 0.1 s, enough for all of them to arrive.
    rt.RunFrames(6);
    EXPECT_FLOAT_EQ(e->_life, 250 - 3 * 2);
}

TEST_F(StreamsTest, SinePairSwingsInMirrorAndLivesNineSeconds) {
    auto* root = new engine::GameObject("DoubleSinus", nullptr);
    root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* right = new engine::GameObject("Right", &root->transform());
    auto* left = new engine::GameObject("Left", &root->transform());
    // The right bubble is placed off centre, and the first frame has to bring it back to the
    // middle for the samples to hold.
    right->transform().SetLocalPosition({0.3f, 0, 0});
    auto* pair = root->AddComponent<WaterProjection_Sinus>();
    pair->_bubbleRight = right;
    pair->_bubbleLeft = left;
    engine::Handle<engine::GameObject> h(root);
    rt.Tick();  // first frame: both start from the middle
    // (seconds after the first frame, right bubble's local X): out to g/2, across to -g,
    // back to +g, then again from -g.
    struct Sample {
        int frames;
        float x;
    } samples[] = {{24, 0.5f}, {72, -1.0f}, {96, 0.0f}, {108, 0.75f}, {132, -0.75f}};
    // Full swings last 0.8 s, and the samples fit a quadratic ease in and out. Frame 108 is 1.8 s,
    // 0.6 s into the swing that left -1 at 1.2 s: three quarters of the time gives 0.875 of the
    // way, so -1 + 2 * 0.875 = 0.75. Frame 132 is 0.2 s into the next swing, again from -1: 0.125
    // of the way gives -0.75.
    int at = 0;
    for (const Sample& c : samples) {
        // The sample times count from the first frame, so only the difference is run: 24 frames,
        // then 48, and so on.
        rt.RunFrames(c.frames - at);
        at = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_NEAR(right->transform().localPosition().x, c.x, 0.1f);
        EXPECT_NEAR(left->transform().localPosition().x, -c.x, 0.1f);
        EXPECT_FLOAT_EQ(right->transform().localPosition().y, 0);
    }
    // This stops at frame 534, or 8.9 s, with the pair still alive. The 12 frames after it lead to
    // 9.1 s, when it must be gone.
    rt.RunFrames(9 * 60 - 6 - at);
    EXPECT_TRUE(h);
    rt.RunFrames(12);
    EXPECT_FALSE(h);
}

TEST_F(StreamsTest, FlyingFishTurnsAtMostItsLimitAndSwitchesOnlyToStrictlyCloser) {
    Enemy* far = EnemyAt({10, 0, 0});
    Enemy* same = EnemyAt({-10, 0, 0});
    Enemy* dead = EnemyAt({0, 0, 3});
    Enemy* near = EnemyAt({0, 0, -5});
    // Far more damage than the 250 life, so this enemy is dead before it is offered. At distance 3
    // it would otherwise be the closest of the four.
    dead->ReceiveDamage(1000, DamageType::NEUTRAL);
    auto* o = new engine::GameObject("Fish", nullptr);
    o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* fish = o->AddComponent<FlyFishProbe>();
    rt.Tick();
    struct Offer {
        Enemy* enemy;
        Enemy* expected;
    } offers[] = {{dead, nullptr}, {far, far}, {same, far}, {dead, far}, {near, near}, {far, near}};
    // The order matters, as each offer is judged against the target kept from the one before. At
    // equal distance 10 the first enemy stays, the one at 5 replaces it, and the farther one
    // cannot win the target back.
    for (const Offer& c : offers) {
        fish->OnPotentialTargetDetected(*c.enemy->GetComponent<engine::Collider>());
        EXPECT_EQ(fish->_target.get(), c.expected ? &c.expected->gameObject() : nullptr);
    }
    // Target behind the fish: each physics step turns it by the limit, never more.
    fish->_maxDegreeRotationPerFixedUpdate = 5;
    // FixedUpdate is called by hand with no tick in between, so each turn measured comes from
    // exactly one call.
    for (int step = 1; step <= 3; ++step) {
        engine::Quaternion before = o->transform().rotation();
        fish->FixedUpdate();
        EXPECT_NEAR(engine::Quaternion::Angle(before, o->transform().rotation()), 5.0f, 0.05f);
    }
    // Three turns of 5 degrees add up to 15 only if they all go the same way round.
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::identity(), o->transform().rotation()), 15.0f, 0.1f);
}

// The fish from its template: its detection volume, which makes no pairs with the
// floor, still offers the enemy it passes, and the fish turns and hits it.
TEST_F(StreamsTest, HomingFishFindsAndHitsAnEnemyItPassesOverTheFloor) {
    Floor();
    // The enemy's box spans x from 2.2 to 2.8, well to the side of the fish's starting path along
    // z, so a fish that never turned would pass it by.
    Enemy* e = EnemyAt({2.5f, 0, 3});
    engine::GameObject* fish = Spawn("Projections/FlyFishShoot", {0, 0.8f, 0});
    ASSERT_TRUE(fish);
    fish->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 3});
    engine::Handle<engine::GameObject> h(fish);
    // Allows at most 240 frames, or four seconds, and stops early once the fish is destroyed.
    for (int frame = 0; frame < 240 && h; ++frame) rt.Tick();
    EXPECT_FALSE(h) << "the fish never touched anything";
    EXPECT_LT(e->_life, 250);
}

TEST_F(StreamsTest, MotherBubbleEndsAtItsFifthContactAfterTenChildren) {
    auto* o = new engine::GameObject("Mother", nullptr);
    o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* mother = o->AddComponent<MotherProbe>();
    // Children without bodies: they cannot touch the mother or each other, so they all stay.
    mother->_childBubble = engine::Template::Parse(
        "child.json", engine::Json::parse(R"({"name": "Child", "components": [{"type": "WaterProjection_BubbleBouncingChild"}]})"));
    engine::Handle<engine::GameObject> h(o);
    rt.Tick();
    auto children = [&] {
        return CountRoots([](engine::GameObject& g) { return g.GetComponent<WaterProjection_BubbleBouncingChild>() != nullptr; });
    };
    engine::Collision floor;
    // One contact point with its normal facing up, as a floor would give.
    floor.contacts.push_back({{0, 0, 0}, {0, 1, 0}});
    for (int contact = 1; contact <= 5; ++contact) {
        // Stops the test if the mother has gone too early, since the next line would call through
        // a pointer to a destroyed object.
        ASSERT_TRUE(h) << contact;
        mother->OnCollisionEnter(floor);
        rt.Tick();
        // Each contact releases two children, so the count goes 2, 4, 6, 8, 10. The fifth contact
        // still releases its pair before the mother ends.
        EXPECT_EQ(children(), 2 * contact);
    }
    EXPECT_FALSE(h);
}

TEST_F(StreamsTest, BubblePopGoesWhenItsLastParticleCanHaveDied) {
    // The shipped pop: a one-second burst cycle of particles living at most 0.5 s.  A
    // looping effect has no end of its own and keeps the three seconds.
    struct Case {
        const char* name;
        engine::TemplateRef effect;
        // Seconds since the child was destroyed: the effect must still exist at the first and be
        // gone by the second.
        double stillThereAt, goneAt;
    };
    // For the pop, a 1 s cycle plus 0.5 s of particle life gives 1.5 s, so it has to vanish
    // between 1.5 and 1.7.
    const Case cases[] = {
        {"pop", engine::Resources::LoadTemplate("Projections/Effects/BubblePop"), 1.5, 1.7},
        {"looping", engine::Template::Parse("loop.json", engine::Json::parse(R"({"name": "Loop", "components": [
             {"type": "ParticleSystem", "looping": true, "duration": 1, "startLifetime": 0.5}]})")), 2.9, 3.1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.effect) << c.name;
        auto* o = new engine::GameObject("Child", nullptr);
        o->AddComponent<WaterProjection_BubbleBouncingChild>()->_vfxOnDestroy = c.effect;
        rt.Tick();
        auto effects = [&] {
            return CountRoots([](engine::GameObject& g) { return g.GetComponent<fx::ParticleSystem>() != nullptr; });
        };
        // Only the difference from this count is checked, so effects already in the scene do not
        // matter.
        const int before = effects();
        engine::Destroy(o);
        const double t0 = rt.time();
        rt.Tick();
        EXPECT_EQ(effects(), before + 1) << c.name;
        // The time already spent since t0, including the tick above, is subtracted, so the check
        // falls at the moment given in the case and not a frame later.
        rt.RunFor(c.stillThereAt - (rt.time() - t0));
        EXPECT_EQ(effects(), before + 1) << c.name;
        rt.RunFor(c.goneAt - (rt.time() - t0));
        EXPECT_EQ(effects(), before) << c.name;
    }
}

TEST_F(StreamsTest, BouncingFishNeverGoesBackToAnEnemyItHasTargeted) {
    Enemy* a = EnemyAt({0, 0, 3});
    Enemy* b = EnemyAt({2.5f, 0, 3});
    auto* o = new engine::GameObject("Fish", nullptr);
    o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* fish = o->AddComponent<WaterProjection_BouncingFish>();
    fish->_damage = 10;
    fish->_bezierHeightCoef = 1;
    engine::Handle<engine::GameObject> h(o);
    rt.Tick();
    // The trigger handler is called directly, so the choice of the first target does not depend on
    // where the physics finds an overlap.
    fish->OnEnemyEnterTrigger(*a->GetComponent<engine::Collider>());
    EXPECT_EQ(fish->_target.get(), &a->gameObject());
    fish->OnEnemyEnterTrigger(*b->GetComponent<engine::Collider>());  // busy jumping: ignored
    EXPECT_EQ(fish->_target.get(), &a->gameObject());
    // Jump to A, then to B (the only new enemy in range), then nothing new is near: A
    // lies within reach again but was already targeted.
    rt.RunFrames(60);
    EXPECT_LT(b->_life, 250);
    // B has lost life, so equal values mean A was hit just as often. A second visit to A would
    // leave it lower than B.
    EXPECT_FLOAT_EQ(a->_life, b->_life);  // one arrival each
    // With no new enemy to go to, the fish ends itself within the 60 frames.
    EXPECT_FALSE(h);
}

TEST_F(StreamsTest, ShieldBurstReachesShapesWithinItsRadiusAndHitsItsTriggerTwice) {
    Enemy* trigger = EnemyAt({0, 0, 1});
    Enemy* inside = EnemyAt({1.5f, 0, 0});
    // Its nearest face is at x = 3.2, beyond the burst, while that of the inside enemy is at 1.2,
    // so the radius is tested between those two distances.
    Enemy* outside = EnemyAt({3.5f, 0, 0});
    auto* o = new engine::GameObject("Shield", nullptr);
    o->transform().SetPosition({0, 0.6f, 0});
    auto* shield = o->AddComponent<ShieldProbe>();
    shield->_damage = 10;
    engine::Handle<engine::GameObject> h(o);
    rt.Tick();
    shield->OnTriggerEnter(*trigger->GetComponent<engine::Collider>());
    // Two hits of 10 take 250 to 230; the enemy that is merely within the radius takes one.
    EXPECT_FLOAT_EQ(trigger->_life, 230);  // explosion, then the direct hit
    EXPECT_FLOAT_EQ(inside->_life, 240);
    EXPECT_FLOAT_EQ(outside->_life, 250);
    rt.Tick();
    EXPECT_FALSE(h);
}

TEST_F(StreamsTest, ShieldLeftAloneBurstsWhenFullySwollen) {
    Enemy* inside = EnemyAt({1.5f, 0, 0});
    auto* o = new engine::GameObject("Shield", nullptr);
    o->transform().SetPosition({0, 0.6f, 0});
    // The enemy was created, and its frame ticked, before the shield existed, so the frames
    // counted below are the shield's whole life.
    o->AddComponent<BubbleShield>()->_damage = 10;
    engine::Handle<engine::GameObject> h(o);
    // 3.6 s is 216 frames; stopping 3 short at frame 213 finds the shield almost fully grown and
    // the enemy still unharmed. The 6 frames run later carry it past the end to frame 219.
    rt.RunFrames(static_cast<int>(3.6 * 60) - 3);
    ASSERT_TRUE(h);
    EXPECT_GT(o->transform().localScale().x, 1.45f);
    EXPECT_FLOAT_EQ(inside->_life, 250);
    rt.RunFrames(6);
    EXPECT_FALSE(h);
    // Nobody touched the shield, so there is no direct hit and the enemy loses only the 10 of the
    // explosion.
    EXPECT_FLOAT_EQ(inside->_life, 240);
}

}  // namespace douse::test

