/*
 * Exercises the water projections by calling their hit methods and collision handlers directly,
 * then reading enemy life, body velocity and what the spies recorded. The fixture builds a small
 * running scene with a game and a player at the origin, so a push away from the player at a target
 * on the z axis shows up as velocity along +z. A test places a shape, adds an enemy, prop or flame
 * to it, hits it, and steps the runtime when a push has to become velocity. Enemies start with 250
 * life, which is the base of the life figures expected throughout.
 */
#include <gtest/gtest.h>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/projections/Projections.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/LaserBeam.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace douse::test {

using engine::Vector3;

// Records what the hits hand to a prop.
class SpyProp : public BaseInteractible {
public:
    // Direct hits and explosions are counted apart, and only a direct hit updates lastDir and
    // lastForce.
    int direct = 0, explosions = 0;
    Vector3 lastDir;
    float lastForce = 0;
    void ApplyCollision(Vector3 dir, float force) override {
        ++direct;
        lastDir = dir;
        lastForce = force;
    }
    void ApplyCollisionExplosion(Vector3, float, int, float, engine::ForceMode) override { ++explosions; }
};

// Adds up the damage instead of passing it to the base class, so the total is exactly what the
// hits delivered.
class SpyBoss : public Boss {
public:
    int damage = 0;
    void TakeDamage(int amount) override { damage += amount; }
};

// Counts the physics steps its object receives, which gives a test the real number of steps rather
// than one worked out from frames.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Gives the tests the projection's protected doors.
class Probe : public WaterProjection {};
// The using-declaration makes the protected handler public, so a test can pass in a Collision it
// filled in by hand.
class CrateProbe : public Crate {
public:
    using Crate::OnCollisionEnter;
};
class BombProbe : public WaterProjection_Bomb {
public:
    using WaterProjection_Bomb::OnCollisionEnter;
};

class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random draws repeat from run to run.
        engine::Random::InitState(77);
        // Later tests build objects from templates that name their components by string, such as
        // "WaterProjection_Wide" or "Enemy", so the types are registered before anything is
        // created.
        RegisterFlowComponents();
        RegisterEnemyComponents();
        RegisterProjectionComponents();
        auto* g = new engine::GameObject("Game", nullptr);
        gameComp = g->AddComponent<Game>();
        auto* p = new engine::GameObject("Player", nullptr);
        playerComp = p->AddComponent<Player>();
        playerComp->SetCharacter((new engine::GameObject("Body", &p->transform()))->AddComponent<Character>());
        // These pointers are static and outlive a single test, so each SetUp points them at its
        // own objects before the first tick.
        QVBehaviour::GAME = gameComp;
        QVBehaviour::PLAYER = playerComp;
        projection = (new engine::GameObject("Water", nullptr))->AddComponent<Probe>();
        rt.Tick();
        gameComp->SetState(Game::States::Playing);
    }
    // The hooks are shared between tests, so they are emptied here to keep one test's hooks from
    // reaching the next. The name before :: is looked up among types and namespaces only, so this
    // finds the game's Step type and not the fixture's method.
    void TearDown() override { Step::enemyHooks() = {}; }

    // A shape at pos; with a dynamic body (no gravity) when `body`.
    engine::Collider* Shape(Vector3 pos, bool body) {
        // Gravity is off for the body, so the velocity a test reads later comes from the pushes
        // alone.
        auto* o = new engine::GameObject("Shape", nullptr);
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<engine::BoxCollider>();
        if (body) o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return c;
    }
    // The tick gives the new component its first frame before the caller changes fields such as
    // _life. It also moves the whole scene on by one frame, so call it before starting any
    // measurement.
    Enemy* EnemyOn(engine::Collider* c) {
        Enemy* e = c->gameObject().AddComponent<Enemy>();
        rt.Tick();
        return e;
    }
    // Lets the physics step turn pending impulses into velocity.
    void Step() { rt.RunFrames(2); }

    // Declared first, so it exists before SetUp creates objects and, as members are destroyed in
    // reverse order, it goes after the log capture.
    engine::Runtime rt;
    engine::LogCapture log;
    Game* gameComp = nullptr;
    Player* playerComp = nullptr;
    Probe* projection = nullptr;
};

TEST_F(ProjectionTest, EnemyComesBeforeProp) {
    engine::Collider* c = Shape({0, 0, 10}, true);
    auto* prop = c->gameObject().AddComponent<SpyProp>();
    Enemy* e = EnemyOn(c);
    projection->_damage = 3;
    projection->HitAt(*c, {0, 0, 10});
    projection->HitAlong({1, 0, 0}, *c);
    projection->HitExplosion({0, 0, 9}, *c, 4);
    // Each of the three ways of hitting costs 3 life: 250 - 3 * 3 = 241. The prop on the same
    // object hears nothing.
    EXPECT_FLOAT_EQ(e->_life, 241);
    EXPECT_EQ(prop->direct + prop->explosions, 0);
}

TEST_F(ProjectionTest, KilledOrDeadEnemyGetsTheDeadBodyPushToo) {
    // Killed by the hit, or already dead: both pushes away from the player (at the origin).
    for (bool deadBefore : {false, true}) {
        engine::Collider* c = Shape({0, 0, deadBefore ? 15.0f : 10.0f}, true);
        Enemy* e = EnemyOn(c);
        e->_life = 1;
        // One point of damage takes the life from 1 to 0, so the hit below lands on an enemy that
        // is already dead. Its life must then stay at 0 and not go negative.
        if (deadBefore) e->ReceiveDamage(1, DamageType::NEUTRAL);
        projection->HitAt(*c, c->transform().position());
        EXPECT_TRUE(e->IsDead());
        EXPECT_FLOAT_EQ(e->_life, 0);
        Step();
        SCOPED_TRACE(deadBefore);
        // 4 is the push a living enemy gets, as LivingEnemyGetsOnePush measures it alone, and 1 is
        // the extra push for a dead body.
        EXPECT_NEAR(e->rb()->velocity().z, 4.0f + 1.0f, 0.05f);
        EXPECT_NEAR(e->rb()->velocity().x, 0.0f, 1e-3f);
    }
}

TEST_F(ProjectionTest, LivingEnemyGetsOnePush) {
    engine::Collider* c = Shape({0, 0, 10}, true);
    Enemy* e = EnemyOn(c);
    projection->HitAlong({1, 0, 0}, *c);  // the enemy's push is away from the player, not along the given vector
    Step();
    EXPECT_NEAR(e->rb()->velocity().z, 4.0f, 0.05f);
    EXPECT_NEAR(e->rb()->velocity().x, 0.0f, 1e-3f);
}

TEST_F(ProjectionTest, FlamesRouteHitsToTheirOwners) {
    engine::Collider* body = Shape({0, 0, 10}, true);
    Enemy* e = EnemyOn(body);
    engine::Collider* flameShape = Shape({0, 2, 10}, false);
    auto* flame = flameShape->gameObject().AddComponent<EnemyFlame>();
    // This pointer is the only link between the two: the flame is a separate object, not a child
    // of the enemy.
    flame->_enemyOwner = e;
    projection->_damage = 2;
    projection->HitAt(*flameShape, {0, 2, 10});
    projection->HitAlong({0, 0, 1}, *flameShape);
    EXPECT_FLOAT_EQ(e->_life, 246);
    // The killing hit through a flame gives no dead-body push (back to walking first:
    // the kinematic switch stops the body).
    e->_life = 1;
    e->SetPhysicMode(false);
    projection->HitAt(*flameShape, {0, 2, 10});
    EXPECT_TRUE(e->IsDead());
    Step();
    // A killing hit on the enemy's own shape would give 4 + 1; through the flame only the 4
    // remains.
    EXPECT_NEAR(e->rb()->velocity().z, 4.0f, 0.05f);
}

TEST_F(ProjectionTest, BossFlameCasesGoOnWhereTheyShould) {
    auto* bossObj = new engine::GameObject("Boss", nullptr);
    auto* boss = bossObj->AddComponent<SpyBoss>();
    // The flame has a dynamic body of its own, so any push that goes on past the boss is visible
    // as velocity.
    engine::Collider* c = Shape({3, 0, 10}, true);
    c->gameObject().AddComponent<BossFlame>()->_bossOwner = boss;
    projection->_damage = 5;
    projection->HitAt(*c, {3, 0, 10});
    Step();
    EXPECT_EQ(boss->damage, 5);
    // HitAt stops once the boss has taken the damage, so the flame's body stays still. HitAlong,
    // below, damages the boss and then pushes the body as well.
    EXPECT_NEAR(c->attachedRigidbody()->velocity().magnitude(), 0, 1e-4);
    projection->HitAlong({1, 0, 0}, *c);
    Step();
    EXPECT_EQ(boss->damage, 10);
    EXPECT_GT(c->attachedRigidbody()->velocity().x, 0.01f);
}

TEST_F(ProjectionTest, EnemyFlameInAnExplosionAlsoThrowsTheFlamesBody) {
    engine::Collider* body = Shape({0, 0, 10}, true);
    Enemy* e = EnemyOn(body);
    // The blast centre lies at z = 8 and the flame at z = 10, so a throw away from the blast is
    // along +z.
    engine::Collider* flameShape = Shape({0, 2, 10}, true);
    flameShape->gameObject().AddComponent<EnemyFlame>()->_enemyOwner = e;
    projection->HitExplosion({0, 2, 8}, *flameShape, 10);
    Step();
    EXPECT_FLOAT_EQ(e->_life, 249);
    EXPECT_GT(flameShape->attachedRigidbody()->velocity().z, 0.01f);
}

TEST_F(ProjectionTest, PropHitAtThePlayersPositionGetsAZeroPush) {
    engine::Collider* c = Shape({0, 0, 10}, false);
    auto* prop = c->gameObject().AddComponent<SpyProp>();
    projection->HitAt(*c, playerComp->transform().position());
    EXPECT_EQ(prop->direct, 1);
    // The direction is the hit point minus the player's position. Here that is zero, and the prop
    // is still called once with the zero vector.
    EXPECT_EQ(prop->lastDir, Vector3{});
    // Further from the player, a harder push (not normalised).
    projection->HitAt(*c, {0, 0, 6});
    EXPECT_EQ(prop->lastDir, (Vector3{0, 0, 6}));
    EXPECT_FLOAT_EQ(prop->lastForce, 4);
}

TEST_F(ProjectionTest, DamageIsTruncatedTowardZero) {
    struct Case {
        float damage;
        float life;
    };
    // The fraction is dropped, not rounded: 0.9 takes 0 life, 1.0 takes 1 and 2.9 takes 2, leaving
    // 248.
    for (Case k : {Case{0.9f, 250}, Case{1.0f, 249}, Case{2.9f, 248}}) {
        engine::Collider* c = Shape({0, 0, 10 + k.damage * 3}, true);
        Enemy* e = EnemyOn(c);
        projection->_damage = k.damage;
        projection->HitAt(*c, c->transform().position());
        EXPECT_FLOAT_EQ(e->_life, k.life) << k.damage;
        EXPECT_TRUE(e->IsInPhysMode()) << "still pushed";
    }
}

TEST_F(ProjectionTest, PlainBodyIsPushedAndListenerHearsTheImpactPoint) {
    engine::Collider* c = Shape({0, 0, 10}, true);
    auto* listener = c->gameObject().AddComponent<CollideWithWater>();
    Vector3 heard;
    float heardForce = 0;
    // The lambda writes to locals by reference, so the object may only be hit while this test body
    // is running.
    listener->OnCollide.AddListener([&](Vector3 v, float f) { heard = v, heardForce = f; });
    projection->HitAt(*c, {0, 0, 9.5f});
    Step();
    EXPECT_EQ(heard, (Vector3{0, 0, 9.5f}));
    EXPECT_FLOAT_EQ(heardForce, 4);
    EXPECT_GT(c->attachedRigidbody()->velocity().z, 0.1f);
}

TEST_F(ProjectionTest, CrateContactDamageFollowsRelativeSpeed) {
    struct Case {
        Vector3 relative;
        float life;
    };
    // Damage is 100 times the relative speed: 0.5 gives 50, and (0.6, 0.8, 0) has length 1 and
    // gives 100. Zero speed does no harm.
    for (Case k : {Case{{0, 0, 0.5f}, 200}, Case{{0, 0, 0}, 250}, Case{{0.6f, 0.8f, 0}, 150}}) {
        engine::Collider* c = Shape({0, 0, 10}, false);
        Enemy* e = EnemyOn(c);
        auto* crate = Shape({5, 0, 10}, true)->gameObject().AddComponent<CrateProbe>();
        engine::Collision hit;
        hit.gameObject = &c->gameObject();
        hit.collider = c;
        hit.relativeVelocity = k.relative;
        crate->OnCollisionEnter(hit);
        EXPECT_NEAR(e->_life, k.life, 1e-3) << k.relative.magnitude();
    }
}

TEST_F(ProjectionTest, CrateIsPushedByWaterTimesItsMultiplier) {
    engine::Collider* c = Shape({0, 0, 10}, true);
    auto* crate = c->gameObject().AddComponent<Crate>();
    rt.Tick();
    crate->_forceMultiplier = 2;
    crate->ApplyCollision({0, 0, 1}, 10);
    // The runtime runs 50 steps in 60 frames, so one frame holds at most one physics step, and the
    // expected speed relies on that step happening here.
    rt.RunFrames(1);
    // A continuous force of 20 N on 1 kg during one 0.02 s step.
    EXPECT_NEAR(c->attachedRigidbody()->velocity().z, 0.4f, 0.05f);
}

TEST_F(ProjectionTest, FlaggedVariantRemovesItselfOnlyBesideAnotherProjection) {
    auto* lone = new engine::GameObject("Lone", nullptr);
    auto* a = lone->AddComponent<WaterProjection>();
    a->_isAB = a->_isDifficulty = true;
    // The flags are read at creation; rebuild with them set through a template.
    engine::Json one{{"name", "One"},
                     {"components", engine::Json::array({engine::Json{{"type", "WaterProjection"}, {"_isAB", true}, {"_isDifficulty", true}}})}};
    // A copy of the first template with one more projection appended, so the two differ only in
    // that neighbour.
    engine::Json two = one;
    two["components"].push_back(engine::Json{{"type", "WaterProjection_Wide"}});
    engine::GameObject* o1 = engine::Template::Parse("Projections/One", one)->Instantiate();
    engine::GameObject* o2 = engine::Template::Parse("Projections/Two", two)->Instantiate();
    EXPECT_FALSE(o1->GetComponent<WaterProjection>()->_abDestruction);
    // The lookup by base type also finds the derived projection. The flagged one is first because
    // the template lists it first.
    WaterProjection* flagged = o2->GetComponents<WaterProjection>()[0];
    EXPECT_TRUE(flagged->_abDestruction);
    // The flag is already set on creation, but the component itself is gone only after this frame.
    rt.Tick();
    EXPECT_EQ(o1->GetComponents<WaterProjection>().size(), 1u);
    ASSERT_EQ(o2->GetComponents<WaterProjection>().size(), 1u);
    EXPECT_NE(o2->GetComponent<WaterProjection_Wide>(), nullptr);
}

TEST_F(ProjectionTest, BombExplodesOnce) {
    engine::Collider* nearShape = Shape({0, 0, 15}, false);
    Enemy* nearEnemy = EnemyOn(nearShape);
    engine::Collider* farShape = Shape({0, 0, 21.6f}, false);  // box face 11.1 away
    Enemy* farEnemy = EnemyOn(farShape);
    auto* bombObj = new engine::GameObject("Bomb", nullptr);
    bombObj->transform().SetPosition({0, 0, 10});
    bombObj->AddComponent<engine::SphereCollider>();
    bombObj->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* bomb = bombObj->AddComponent<BombProbe>();
    // The handle turns false once the object is destroyed, which the raw pointer cannot show.
    engine::Handle<engine::GameObject> alive(bombObj);
    rt.Tick();
    bomb->OnCollisionEnter(engine::Collision{});
    EXPECT_TRUE(bomb->_hasExploded);
    // The near box has its face at 14.5, which is 4.5 from the bomb, so the blast reaches at least
    // that far and less than 11.1.
    EXPECT_FLOAT_EQ(nearEnemy->_life, 249);
    EXPECT_FLOAT_EQ(farEnemy->_life, 250);
    // _hasExploded makes the second contact do nothing, so the near enemy keeps its 249.
    bomb->OnCollisionEnter(engine::Collision{});
    EXPECT_FLOAT_EQ(nearEnemy->_life, 249);
    EXPECT_TRUE(bombObj->GetComponent<engine::SphereCollider>()->isTrigger());
    EXPECT_TRUE(bombObj->GetComponent<engine::Rigidbody>()->isKinematic());
    // Together the two runs place the bomb's removal between 2.9 and 3.1 seconds after the
    // explosion.
    rt.RunFor(2.9);
    EXPECT_TRUE(alive);
    rt.RunFor(0.2);
    EXPECT_FALSE(alive);
}

TEST_F(ProjectionTest, BeamHitsOncePerPhysicsStep) {
    engine::Collider* c = Shape({0, 0, 8}, false);
    Enemy* e = EnemyOn(c);
    auto* beamObj = new engine::GameObject("Beam", nullptr);
    beamObj->transform().SetPosition({0, 0, 1});
    beamObj->AddComponent<fx::LaserBeam>();
    auto* flush = beamObj->AddComponent<WaterProjection_Flush>();
    flush->_collisionForce = 0;  // no push: the enemy stays in the beam
    rt.Tick();
    auto* counter = beamObj->AddComponent<StepCounter>();
    rt.Tick();
    // Life and step count are read at the same moment, so hits from the earlier ticks drop out of
    // both differences.
    float before = e->_life;
    int first = counter->steps;
    rt.RunFrames(60);
    int steps = counter->steps - first;
    // 60 frames make one second, which holds 50 steps of 0.02 s. A beam that hit once per frame
    // would take 60 life instead of 50.
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(before - e->_life, static_cast<float>(steps));
}

}  // namespace douse::test

namespace douse::test {

TEST_F(ProjectionTest, AbRemoverTakesTheObjectOutOfItsStep) {
    // No A/B service in this scene: the player is in no sample.
    for (bool destroyIfNotAb : {false, true}) {
        // The doomed object carries an enemy, so its removal also shows in the step's enemy list.
        engine::Json doomed{{"name", "Doomed"},
                            {"components", engine::Json::array({engine::Json{{"type", "Enemy"}},
                                                                engine::Json{{"type", "DestroyGameobjectIfAB"}, {"_AB_Name", "Hard"}, {"_destroyIfNotAb", destroyIfNotAb}}})}};
        engine::Json kept{{"name", "Kept"}, {"components", engine::Json::array({engine::Json{{"type", "Enemy"}}})}};
        engine::Json step{{"name", "Step"}, {"components", engine::Json::array({engine::Json{{"type", "Step"}}})},
                          {"children", engine::Json::array({doomed, kept})}};
        engine::GameObject* s = engine::Template::Parse("Maps/AbStep", step)->Instantiate();
        rt.Tick();
        SCOPED_TRACE(destroyIfNotAb);
        // The douse:: prefix is needed because plain Step would name the fixture's method here.
        ASSERT_NE(s->GetComponent<douse::Step>(), nullptr);
        // With the flag set, a player in no sample loses the object and only the enemy of "Kept"
        // is listed; otherwise both enemies are.
        EXPECT_EQ(s->GetComponent<douse::Step>()->enemies.size(), destroyIfNotAb ? 1u : 2u);
        EXPECT_EQ(s->transform().Find("Doomed") != nullptr, !destroyIfNotAb);
    }
}

}  // namespace douse::test
