/*
 * The rules shared by enemies are pinned here: life and death, water pushes, the switch between
 * walking and physics mode, the game-over distance, and membership of a step's list. Enemies from
 * the fixture start with 250 life, and a tick after creation starts the loop that later pays the
 * drain in half-second passes. Play() is called where a rule depends on the game running. Tests
 * that pass false to MakeEnemy get an enemy without a body, which keeps physics mode from ending
 * by itself.
 */
#include <cmath>

#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

using engine::ForceMode;
using engine::Vector3;

TEST_F(EnemyTest, LifeReachingZeroKillsAndNeverShowsBelowZero) {
    struct Case {
        float damage;
        bool dead;
        float life;
    };
    // From 250 life, 249 damage leaves 1, exactly 250 kills, and 400 also ends at 0 instead of
    // -150. Adding the damage to z keeps the three enemies apart, as they stay in the scene
    // together.
    for (Case c : {Case{249, false, 1}, Case{250, true, 0}, Case{400, true, 0}}) {
        Enemy* e = MakeEnemy({0, 0, 20 + c.damage}, false);
        rt.Tick();
        e->ReceiveDamage(c.damage, DamageType::NEUTRAL);
        EXPECT_EQ(e->IsDead(), c.dead) << c.damage;
        EXPECT_FLOAT_EQ(e->_life, c.life) << c.damage;
    }
}

TEST_F(EnemyTest, DeadBodyIsPushedButNotDamaged) {
    Enemy* e = MakeEnemy({0, 1, 20});
    rt.Tick();
    Play();
    int deaths = 0;
    e->OnDeath.AddListener([&] { ++deaths; });
    // HitWater takes the damage first and the push second, so this kills without pushing. The
    // later hit of 5 with push 3 then has to account for all the speed measured below.
    e->HitWater(300, 0, ForceMode::Impulse);
    ASSERT_TRUE(e->IsDead());
    e->ReceiveDamage(10, DamageType::NEUTRAL);
    e->HitWater(5, 3, ForceMode::Impulse);
    rt.RunFrames(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(e->_life, 0);
    EXPECT_TRUE(e->IsInPhysMode());
    // Pushed away from the character, who stands at the origin: along +z.
    EXPECT_GT(e->rb()->velocity().z, 1.0f);
}

TEST_F(EnemyTest, ZeroPushChangesNothing) {
    Enemy* e = MakeEnemy({0, 0, 20});
    rt.Tick();
    // A zero direction cancels the push even with strength 4, and the explosion has strength 0.
    // Damage is independent of the push: each hit costs 1, so 250 falls to 248.
    e->HitWater(Vector3{}, 1, 4, ForceMode::Impulse);
    e->HitWaterExplosion({0, 0, 19}, 3, 1, 0, ForceMode::Impulse);
    EXPECT_FALSE(e->IsInPhysMode());
    EXPECT_FLOAT_EQ(e->_life, 248);
}

TEST_F(EnemyTest, PhysicsModeDrainsEachPassAndReturnsToWalkingWhenSlow) {
    AddGround();
    Enemy* e = MakeEnemy({0, 0.05f, 20});
    rt.Tick();  // first pass of the loop
    Play();
    // No damage in this hit, so every later loss of life comes from the drain and can be counted
    // in passes.
    e->HitWater(0, 2, ForceMode::Impulse);
    ASSERT_TRUE(e->IsInPhysMode());
    int passes = 0;
    float life = e->_life;
    // At 60 frames a second this allows 20 simulated seconds for the body to slow down; the check
    // after the loop fails if it never does.
    for (int frame = 0; frame < 60 * 20 && e->IsInPhysMode(); ++frame) {
        rt.Tick();
        if (e->_life < life) {
            // 10% of life per second, paid every half second.
            EXPECT_NEAR(life - e->_life, 12.5f, 1e-4f);
            life = e->_life;
            ++passes;
        }
    }
    EXPECT_FALSE(e->IsInPhysMode());
    EXPECT_GE(passes, 1);
    EXPECT_FLOAT_EQ(e->_life, 250 - 12.5f * passes);
    EXPECT_TRUE(e->rb()->isKinematic());
    EXPECT_FALSE(e->rb()->useGravity());
    // Walking again: no further drain.
    rt.RunFor(1.5);
    EXPECT_FLOAT_EQ(e->_life, life);
}

TEST_F(EnemyTest, GameOverDistanceIsIgnoredInPhysicsMode) {
    Enemy* e = MakeEnemy({0, 0, 3}, false);  // no body: physics mode holds
    rt.Tick();
    Play();
    // At z = 3 the enemy already stands inside the losing distance of 5, so only physics mode
    // keeps the game going. Once it is switched off, 0.6 s is enough to cover one more half-second
    // pass.
    e->SetPhysicMode(true);
    rt.RunFor(1.2);
    EXPECT_EQ(gameComp->state(), Game::States::Playing);
    e->SetPhysicMode(false);
    rt.RunFor(0.6);
    EXPECT_EQ(gameComp->state(), Game::States::Lose);
}

TEST_F(EnemyTest, GameOverNeedsToBeStrictlyCloser) {
    MakeEnemy({0, 0, 5}, false);
    rt.Tick();
    Play();
    rt.RunFor(1.0);
    EXPECT_EQ(gameComp->state(), Game::States::Playing);
    // The enemy at exactly 5 has not ended the game after a second. The new one at 4.9 does so
    // within 0.1 s, so a fresh enemy does not wait half a second for its first distance check.
    MakeEnemy({0, 0, 4.9f}, false);
    rt.RunFor(0.1);
    EXPECT_EQ(gameComp->state(), Game::States::Lose);
}

TEST_F(EnemyTest, RevivalRejoinsTheEndOfTheStepsList) {
    auto* stepObj = new engine::GameObject("Step", nullptr);
    stepObj->transform().SetPosition({0, 0, 20});
    Step* step = stepObj->AddComponent<Step>();
    Enemy* a = MakeEnemy({0, 0, 20}, false, &stepObj->transform());
    Enemy* b = MakeEnemy({1, 0, 20}, false, &stepObj->transform());
    rt.Tick();
    ASSERT_EQ(step->enemies.size(), 2u);
    EXPECT_EQ(a->hisStep(), step);
    // Death takes the enemy out of the list during the call, and Revive appends it, so the order
    // changes from a, b to b, a. Code that holds an index into this list cannot rely on it across
    // a death.
    a->ReceiveDamage(1000, DamageType::NEUTRAL);
    ASSERT_EQ(step->enemies.size(), 1u);
    a->Revive();
    ASSERT_EQ(step->enemies.size(), 2u);
    EXPECT_EQ(step->enemies[0].get(), b);
    EXPECT_EQ(step->enemies[1].get(), a);
    EXPECT_FALSE(a->IsDead());
    // Full life again, and the fresh loop's first pass drains at once: the body is
    // still in physics mode.
    EXPECT_FLOAT_EQ(a->_life, a->_lifeMax - 12.5f);
    rt.RunFor(0.6);
    // The next pass comes half a second after the first, making two drains of 12.5 in total.
    EXPECT_FLOAT_EQ(a->_life, a->_lifeMax - 25.0f);
    // Not revivable: nothing happens.
    EXPECT_EQ(rt.Service<EnemyStats>().enemiesKilled, 1);
    EXPECT_EQ(rt.Service<EnemyStats>().revivals, 1);
    b->_canBeRevived = false;
    b->ReceiveDamage(1000, DamageType::NEUTRAL);
    b->Revive();
    EXPECT_TRUE(b->IsDead());
    EXPECT_EQ(step->enemies.size(), 1u);
}

TEST_F(EnemyTest, DestroyedAliveDuringPlayLeavesItsStep) {
    auto* stepObj = new engine::GameObject("Step", nullptr);
    Step* step = stepObj->AddComponent<Step>();
    Enemy* a = MakeEnemy({0, 0, 20}, false, &stepObj->transform());
    Enemy* b = MakeEnemy({1, 0, 20}, false, &stepObj->transform());
    MakeEnemy({2, 0, 20}, false, &stepObj->transform());
    rt.Tick();
    engine::Destroy(&a->gameObject());  // outside play: the list keeps its (null) entry
    rt.Tick();
    EXPECT_EQ(step->enemies.size(), 3u);
    Play();
    engine::Destroy(&b->gameObject());
    rt.Tick();
    // The three entries lose only b's. The null one left by a is still counted, so anything
    // walking the list has to expect empty handles.
    EXPECT_EQ(step->enemies.size(), 2u);
}

TEST_F(EnemyTest, FallingBelowTheLevelDestroysTheEnemy) {
    Enemy* e = MakeEnemy({0, -9, 20}, false);
    // A handle is needed because the enemy is gone when the check runs; it reads as false once its
    // target is destroyed.
    engine::Handle<Enemy> h(e);
    rt.RunFrames(2);
    EXPECT_FALSE(h);
}

TEST_F(EnemyTest, FrozenEnemyNeverEntersPhysicsMode) {
    Enemy* e = MakeEnemy({0, 3, 20});
    e->gameObject().AddComponent<engine::NavMeshAgent>();
    // The agent is found at creation: rebuild the enemy on an object that has it first.
    auto* o = new engine::GameObject("Frozen", nullptr);
    o->transform().SetPosition({0, 3, 20});
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<engine::Rigidbody>();
    o->AddComponent<engine::NavMeshAgent>();
    Enemy* f = o->AddComponent<Enemy>();
    rt.Tick();
    f->FreezePos();
    Play();
    EXPECT_TRUE(f->rb()->isKinematic());
    // Freezing blocks the push but not the damage: 10 is taken from 250 while the mode stays
    // unchanged. Death, which otherwise leaves a pushed body in physics mode, does not release it
    // either.
    f->HitWater(10, 5, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(f->_life, 240);
    EXPECT_FALSE(f->IsInPhysMode());
    f->ReceiveDamage(1000, DamageType::NEUTRAL);
    EXPECT_TRUE(f->IsDead());
    EXPECT_FALSE(f->IsInPhysMode());
    rt.RunFor(0.5);
    // Half a second is long enough for a body under ordinary gravity to drop visibly from y = 3,
    // so an unchanged height shows it is still held.
    EXPECT_NEAR(o->transform().position().y, 3, 1e-4);
    (void)e;
}

}  // namespace douse::test
