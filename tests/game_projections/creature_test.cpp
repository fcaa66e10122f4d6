// Creature projections, the maelstrom, the tornado, geysers and bottles, driven frame
// by frame at 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/projections/Projections.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace douse::test {

using engine::Vector3;
using Json = nlohmann::ordered_json;

namespace {
// Adds up the damage instead of acting on it, so a test can read exactly how much the flames
// passed on to their owner.
class SpyBoss : public Boss {
public:
    int damage = 0;
    void TakeDamage(int amount) override { damage += amount; }
};

// Rounds to the nearest frame, so that a product such as 0.9f * 60 that lands just under 54 still
// gives 54. The timing sums below rely on whole frames.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }
}  // namespace

// Gives each test a playing game with a player and a map to collect what projections leave behind.
// The helpers place enemies, plain shapes and creatures in it. Tests then call an operation
// directly or run frames, and read the public fields.
class CreatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws repeat from run to run, which the roaming tornado
        // and the measured geyser shares depend on.
        engine::Random::InitState(11);
        physics::RegisterComponents();
        nav::RegisterComponents();
        fx::RegisterComponents();
        RegisterFlowComponents();
        RegisterEnemyComponents();
        RegisterProjectionComponents();
        auto* g = new engine::GameObject("Game", nullptr);
        game = g->AddComponent<Game>();
        auto* p = new engine::GameObject("Player", nullptr);
        player = p->AddComponent<Player>();
        player->SetCharacter((new engine::GameObject("Body", &p->transform()))->AddComponent<Character>());
        // These pointers are static and outlive a test, so they are aimed at this test's objects
        // before the first frame runs.
        QVBehaviour::GAME = game;
        QVBehaviour::PLAYER = player;
        // Kept inactive: a live map with no steps would win the level at once.  It only
        // holds what the projections leave.
        auto* m = new engine::GameObject("Map", &g->transform());
        m->SetActive(false);
        map = m->AddComponent<Map>();
        game->map = map;
        rt.Tick();
        game->SetState(Game::States::Playing);
    }
    // The hooks are reached through the class, not through one step, so they are emptied to keep
    // one test's hooks out of the next.
    void TearDown() override { Step::enemyHooks() = {}; }

    // An enemy standing at pos on a body without gravity, with no life drain of its own.
    Enemy* EnemyAt(Vector3 pos, int shapes = 1) {
        auto* o = new engine::GameObject("Enemy", nullptr);
        o->SetTag("Enemy");
        o->transform().SetPosition(pos);
        // Each shape is a collider of its own, so a query over colliders can meet one enemy
        // several times. Tests pass 2 to see whether an effect counts per shape or per enemy.
        for (int i = 0; i < shapes; ++i) o->AddComponent<engine::BoxCollider>();
        o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        Enemy* e = o->AddComponent<Enemy>();
        // With a drain in physics mode, the exact life values expected below would also depend on
        // how many frames had passed.
        e->_lifeLostDuringPhysMod = 0;
        rt.Tick();
        // Set after the frame, so that nothing the enemy does in its first frame can change the
        // 1000 that the tests subtract from. That frame also counts in any test that adds up
        // frames.
        e->_life = 1000;
        return e;
    }
    engine::Collider* Shape(Vector3 pos) {
        auto* o = new engine::GameObject("Shape", nullptr);
        o->transform().SetPosition(pos);
        return o->AddComponent<engine::BoxCollider>();
    }
    // The body and the trigger sphere go on before the tested component, so it can find them from
    // the moment it is added. A trigger reports overlaps without pushing the enemies away.
    template <class T>
    T* Creature(Vector3 pos) {
        auto* o = new engine::GameObject("Creature", nullptr);
        o->transform().SetPosition(pos);
        o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        o->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        return o->AddComponent<T>();
    }
    // Builds a template in memory, so no shipped file is needed. The name given here is the one
    // ChildrenNamed counts once a projection has instantiated it.
    static engine::TemplateRef Marker(const std::string& name, Json components = Json::array()) {
        return engine::Template::Parse("Test/" + name, Json{{"name", name}, {"components", components}});
    }
    // Looks at direct children of the map only, which is where the tested projections put what
    // they leave.
    int ChildrenNamed(const std::string& name) const {
        int n = 0;
        for (engine::Transform* c : map->transform().children()) n += c->gameObject().name() == name;
        return n;
    }

    engine::Runtime rt;
    engine::LogCapture log;
    Game* game = nullptr;
    Player* player = nullptr;
    Map* map = nullptr;
};

TEST_F(CreatureTest, NarwhalSlapHitsFlamesMetFirstAndEndsOnTheFirstEnemy) {
    auto* boss = (new engine::GameObject("Boss", nullptr))->AddComponent<SpyBoss>();
    // Query order is creation order: a plain shape, a boss flame, two enemies, a flame after them.
    Shape({0, 0, 1});
    Shape({0, 1, 0})->gameObject().AddComponent<BossFlame>()->_bossOwner = boss;
    Enemy* first = EnemyAt({1, 0, 0});
    Enemy* second = EnemyAt({-1, 0, 0});
    Shape({0, -1, 0})->gameObject().AddComponent<BossFlame>()->_bossOwner = boss;
    auto* narwhal = Creature<Projection_Narwhal>({0, 0, 0});
    narwhal->Slap();
    // One flame is worth 100, so 100 means that only the flame ahead of the first enemy was
    // reached; the flame created last would have made it 200. The first enemy likewise goes from
    // 1000 to 900 and ends the slap.
    EXPECT_EQ(boss->damage, 100);
    EXPECT_FLOAT_EQ(first->_life, 900);
    EXPECT_FLOAT_EQ(second->_life, 1000);
    // Pushed away from the narwhal, along +x.
    rt.RunFrames(2);
    EXPECT_GT(first->rb()->velocity().x, 1.0f);
}

TEST_F(CreatureTest, PufferFishBurstsOnceAndOnlyOnEnemies) {
    Enemy* e = EnemyAt({0, 0, 1});
    engine::Collider* wall = Shape({0, 0, -1});
    auto* fish = Creature<Projection_PufferFish>({0, 0, 0});
    fish->_damage = 30.9f;
    engine::Collider* fishShape = fish->GetComponent<engine::SphereCollider>();
    // The wall is no enemy, so this contact must neither use up the single burst nor hurt the
    // enemy standing nearby.
    fish->Explode(*wall);
    EXPECT_FALSE(fish->_hasExploded);
    EXPECT_FLOAT_EQ(e->_life, 1000);
    // Two contacts with the enemy: one burst of 30 (the damage is truncated).
    engine::Collider* enemyShape = e->GetComponent<engine::Collider>();
    fish->Explode(*enemyShape);
    fish->Explode(*enemyShape);
    EXPECT_TRUE(fish->_hasExploded);
    EXPECT_FALSE(fishShape->enabled());
    EXPECT_FLOAT_EQ(e->_life, 970);
}

TEST_F(CreatureTest, SpawnerHitsEachEnemyShapeInReachAndLeavesItsObject) {
    Enemy* twoShapes = EnemyAt({1, 0, 0}, 2);
    Enemy* far = EnemyAt({5, 0, 0});
    auto* spawner = Creature<Projection_Spawner>({0, 0, 0});
    // The handle turns false once its object is destroyed, so the test can ask about the spawner
    // without touching a dead pointer.
    engine::Handle<Projection_Spawner> handle(spawner);
    spawner->_objectPrefab = Marker("Leftover");
    spawner->SpawnObject();
    // Two shapes in reach take 250 each: 1000 - 2 * 250 = 500. The enemy 5 units away keeps its
    // full life.
    EXPECT_FLOAT_EQ(twoShapes->_life, 500);
    EXPECT_FLOAT_EQ(far->_life, 1000);
    rt.Tick();
    EXPECT_EQ(ChildrenNamed("Leftover"), 1);
    EXPECT_FALSE(handle);
}

TEST_F(CreatureTest, ASpawnersRelayPassesOverThePlayersOwnWater) {
    struct Case {
        const char* tag;
        bool spawns;
    };
    for (const Case& c : {Case{"Water", false}, Case{"Enemy", true}, Case{"Untagged", true}}) {
        SCOPED_TRACE(c.tag);
        auto* spawner = Creature<Projection_Spawner>({0, 0, 0});
        engine::Handle<Projection_Spawner> handle(spawner);
        spawner->_objectPrefab = Marker("Leftover");
        auto* relay = spawner->gameObject().AddComponent<ContactRelay>();
        // The relay finds the operation by its name and runs it for a contact, unless the other
        // object carries the ignored tag.
        relay->_operation = "SpawnObject";
        relay->_ignoreTag = "Water";
        engine::Collider* other = Shape({0, 0, 3});
        other->gameObject().SetTag(c.tag);
        relay->Relay(*other);
        rt.Tick();
        EXPECT_EQ(!handle, c.spawns);
        EXPECT_EQ(ChildrenNamed("Leftover"), c.spawns ? 1 : 0);
        // In the Water case nothing was spawned, so the spawner is still there and has to be
        // removed by hand.
        if (handle) engine::DestroyImmediate(&handle->gameObject());
        // Leftovers must go before the next case, or the Untagged case would count the Enemy
        // case's object as well and find 2. The tick at the end carries the removal out.
        for (engine::Transform* t : map->transform().children()) engine::Destroy(&t->gameObject());
        engine::DestroyImmediate(&other->gameObject());
        rt.Tick();
    }
}

TEST_F(CreatureTest, MaelstromPullRampsAfterItsCollisionAndItsGeyserComesAtFourPointNine) {
    Enemy* e = EnemyAt({0, 0, 0.5f});
    e->rb()->SetMass(1000);  // heavy enough to stay inside while it is pulled
    auto* m = Creature<Projection_Maelstrom>({0, 0, 0});
    m->GetComponent<engine::SphereCollider>()->SetRadius(2);
    engine::Handle<Projection_Maelstrom> handle(m);
    rt.RunFrames(2);
    ASSERT_EQ(m->EnemiesInTrigger().size(), 1u);
    EXPECT_TRUE(e->IsInPhysMode());
    e->rb()->SetUseGravity(false);  // floating, so that only the pull moves it
    // Never collided: a constant 500.
    EXPECT_FLOAT_EQ(m->AttractionForce(), 500);
    // Two frames have run already, so this brings the maelstrom to frame 60, one second into its
    // life.
    rt.RunFrames(Frames(1.0f) - 2);
    m->CollideWithEnemy();
    m->CollideWithEnemy();  // only the first counts
    // The collision lifts the force to 1000 and it falls back to 500 over 0.8 s, so halfway, at
    // 0.4 s, it is 1000 - 250 = 750. A second collision that counted would also grow the radius
    // beyond 3.
    EXPECT_FLOAT_EQ(m->AttractionForce(), 1000);
    EXPECT_NEAR(m->GetComponent<engine::SphereCollider>()->radius(), 3, 1e-5);
    rt.RunFrames(Frames(0.4f));
    EXPECT_NEAR(m->AttractionForce(), 750, 15);
    rt.RunFrames(Frames(0.4f));
    EXPECT_FLOAT_EQ(m->AttractionForce(), 500);
    // The attraction clock stops at 4 s, the geyser at 4.9 s deals its 200 once.
    rt.RunFrames(Frames(4.0f) - Frames(1.8f) + 1);
    EXPECT_GE(m->_timeAttraction, m->_timeAttractionMax);
    const float stopped = m->_timeAttraction;
    EXPECT_FLOAT_EQ(e->_life, 1000);
    // Frame arithmetic: 60 + 24 + 24 = 108 frames at the end of the ramp, 133 more make 241, just
    // past 4 s. These 52 reach 293, one short of the geyser at 294 (4.9 s), and the next 2 step
    // over it.
    rt.RunFrames(Frames(0.9f) - 2);
    EXPECT_FLOAT_EQ(e->_life, 1000);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(e->_life, 800);
    rt.RunFrames(Frames(1.0f));
    EXPECT_FLOAT_EQ(e->_life, 800);
    EXPECT_FLOAT_EQ(m->_timeAttraction, stopped);
    EXPECT_TRUE(handle);
    // Frame 355 (about 5.9 s) still finds the maelstrom alive; 72 frames later, at about 7.1 s, it
    // must be gone.
    rt.RunFrames(Frames(1.2f));
    EXPECT_FALSE(handle);
}

TEST_F(CreatureTest, EnemyLeavingTheMaelstromBeforeItsGeyserIsSpared) {
    Enemy* e = EnemyAt({0, 0, 0.5f});
    auto* m = Creature<Projection_Maelstrom>({0, 0, 0});
    rt.RunFrames(2);
    ASSERT_EQ(m->EnemiesInTrigger().size(), 1u);
    // Kinematic, so the pull cannot drag it back in. The 300 frames below then run past the geyser
    // at 4.9 s, which must find nobody inside.
    e->rb()->SetIsKinematic(true);
    e->transform().SetPosition({0, 0, 20});
    rt.RunFrames(Frames(5.0f));
    EXPECT_TRUE(m->EnemiesInTrigger().empty());
    EXPECT_FLOAT_EQ(e->_life, 1000);
}

// Adds the ground a tornado needs to roam, and enemies that belong to a step.
class TornadoTest : public CreatureTest {
protected:
    // A floor with its navigation mesh, a step holding `e`, and a tornado on the floor.
    WaterTornado* Tornado(Vector3 at) {
        auto* floor = new engine::GameObject("Floor", nullptr);
        floor->AddComponent<engine::NavMeshSurface>();
        floor->transform().SetPosition({0, -0.5f, 0});
        // A box 1 high centred at y = -0.5 has its top at y = 0, the height at which the tornado
        // is placed.
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        auto* o = new engine::GameObject("Tornado", nullptr);
        o->transform().SetPosition(at);
        o->AddComponent<engine::NavMeshAgent>();
        auto* t = o->AddComponent<WaterTornado>();
        t->_moveRadius = 5;
        return t;
    }
    // Belonging to a step is what makes an enemy prey for the tornado: in the test below, the one
    // without a step keeps its 1000.
    Enemy* StepEnemy(Vector3 pos, int shapes = 1) {
        Enemy* e = EnemyAt(pos, shapes);
        auto* step = (new engine::GameObject("Step", nullptr))->AddComponent<Step>();
        e->SetHisStep(step);
        return e;
    }
};

TEST_F(TornadoTest, CatchesAtStartWetsOnceAfterGrowthThenDragsAndRoams) {
    Enemy* twoShapes = StepEnemy({1, 1, 0}, 2);
    Enemy* noStep = EnemyAt({-1, 1, 0});
    WaterTornado* t = Tornado({0, 0, 0});
    engine::Handle<WaterTornado> handle(t);
    rt.Tick();
    // It stands as close as the caught enemy but arrives after the tornado's first frame. The
    // catch is made once at the start, so this one must stay dry and out of physics mode.
    Enemy* late = StepEnemy({0, 1, 1});
    const Vector3 start = t->transform().position();
    // Growth: nothing for 2 s.
    rt.RunFrames(Frames(2.0f) - 2);
    // Two frames had passed, the tick above and the one inside EnemyAt, so 118 more end exactly at
    // 120, which is 2 s. The wetting falls within the 3 frames that follow.
    EXPECT_FLOAT_EQ(twoShapes->_life, 1000);
    EXPECT_FALSE(twoShapes->IsInPhysMode());
    // The tick: 0.5 for each entry, two for the enemy caught by two shapes.
    rt.RunFrames(3);
    EXPECT_FLOAT_EQ(twoShapes->_life, 999);
    EXPECT_FLOAT_EQ(noStep->_life, 1000);
    EXPECT_FLOAT_EQ(late->_life, 1000);
    EXPECT_TRUE(twoShapes->IsInPhysMode());
    EXPECT_FALSE(late->IsInPhysMode());
    // Dragged toward 3 units above the tornado, while the tornado roams away.
    rt.RunFrames(Frames(3.0f));
    EXPECT_GT(twoShapes->transform().position().y, 1.5f);
    EXPECT_GT(Vector3::Distance(t->transform().position(), start), 0.5f);
    // About 303 frames, or 5 s, have passed here and the tornado still lives; 246 more bring it to
    // about 9.1 s, when it must be gone.
    EXPECT_TRUE(handle);
    rt.RunFrames(Frames(4.1f));
    EXPECT_FALSE(handle);
}

TEST_F(TornadoTest, OffTheMeshItStaysButKeepsRescheduling) {
    auto* o = new engine::GameObject("Tornado", nullptr);
    o->transform().SetPosition({0, 0, 0});
    o->AddComponent<WaterTornado>();  // no agent, no mesh
    rt.RunFrames(Frames(6.0f));
    EXPECT_EQ(o->transform().position(), Vector3(0, 0, 0));
    // A pending call after 6 s shows that each roam books the next one even when there was no
    // agent to move.
    EXPECT_TRUE(o->GetComponent<WaterTornado>()->IsInvoking("Roaming"));
}

TEST_F(CreatureTest, TornadoBulletLeavesOneTornadoAtItsFirstContact) {
    auto* bullet = new engine::GameObject("Bullet", nullptr);
    bullet->transform().SetPosition({0, 1, 0});
    bullet->AddComponent<engine::Rigidbody>();
    bullet->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    bullet->AddComponent<BulletTornado>()->_tornadoPref = Marker("Twister");
    auto* floor = Shape({0, -0.5f, 0});
    floor->gameObject().GetComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    // The bullet falls 0.8 units to the floor and then has plenty of time left to touch it again,
    // which must not leave a second tornado.
    rt.RunFrames(Frames(2.0f));
    EXPECT_EQ(ChildrenNamed("Twister"), 1);
    // Only the component is removed, which is what rules out a second tornado; the object itself
    // stays alive.
    EXPECT_EQ(bullet->GetComponent<BulletTornado>(), nullptr);
    EXPECT_TRUE(bullet->alive());
}

TEST_F(CreatureTest, TargetedGeysersFollowTheStepOrderWithTheirWeights) {
    auto* step = (new engine::GameObject("Step", &map->transform()))->AddComponent<Step>();
    map->steps = {step};
    map->actualStep = 0;
    const float xs[] = {-4, 0, 4};
    for (float x : xs) {
        auto* o = new engine::GameObject("E", nullptr);
        o->transform().SetPosition({x, 0, 20});
        step->enemies.emplace_back(o->AddComponent<Enemy>());
    }
    auto* manager = (new engine::GameObject("Geysers", nullptr))->AddComponent<GeysirManager>();
    manager->_prefabGeysir = Marker("G");
    // Puts the random geysers out of reach of this test, so every one found is a targeted one.
    manager->_randomGeysirSpawnRate = 1e9f;
    manager->_targetedGeysirSpawnRate = 1.0f / 120;  // one attempt every frame
    manager->SetGeysirBonus(true);
    const int attempts = 6000;
    int counts[4] = {};
    for (int i = 0; i < attempts; ++i) {
        rt.Tick();
        // Index 3 stands for a frame in which no enemy was picked.
        int landed = 3;
        for (engine::Transform* c : map->transform().children()) {
            if (c->gameObject().name() != "G") continue;
            // The enemies stand at x = -4, 0 and 4, so the limits at -2 and 2 lie halfway between
            // neighbours and tell which one was the target.
            landed = c->position().x < -2 ? 0 : c->position().x > 2 ? 2 : 1;
            // Forward points up.
            EXPECT_NEAR(c->forward().y, 1, 1e-4);
            // Removed at once so the next frame sees only its own geyser. The child list has just
            // changed, so the loop must stop here.
            engine::DestroyImmediate(&c->gameObject());
            break;
        }
        ++counts[landed];
    }
    // Each enemy in step order is taken with a chance of 0.8, otherwise the next is tried: 0.8,
    // 0.2 * 0.8 = 0.16, 0.04 * 0.8 = 0.032, and 0.2 * 0.2 * 0.2 = 0.008 for none.
    const double expected[] = {0.8, 0.16, 0.032, 0.008};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(counts[i] / double(attempts), expected[i], 0.012) << i;
}

TEST_F(CreatureTest, GeyserClocksStandStillWithTheBonusOffOrOutOfPlay) {
    auto* manager = (new engine::GameObject("Geysers", nullptr))->AddComponent<GeysirManager>();
    manager->_prefabGeysir = Marker("G");
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(manager->_timeToSpawnTargetedGeysir, 0);
    EXPECT_FALSE(manager->IsRunning());
    manager->SetGeysirBonus(true);
    EXPECT_TRUE(player->GeysirBonus());
    rt.RunFrames(6);
    // Six frames at 60 per second add 0.1 s, so the clock starts from 0 when the bonus comes on
    // and owes nothing to the 30 frames before.
    EXPECT_NEAR(manager->_timeToSpawnTargetedGeysir, 0.1f, 1e-4);
    for (Game::States s : {Game::States::Lose, Game::States::Win, Game::States::Home}) {
        game->SetState(s);
        // Read after the state change, so that the comparison covers only the 60 frames spent
        // outside play. The tick back in Playing moves the clocks on before the next state is
        // tried.
        float random = manager->_timeToSpawnRandomGeysir, targeted = manager->_timeToSpawnTargetedGeysir;
        rt.RunFrames(60);
        EXPECT_FLOAT_EQ(manager->_timeToSpawnRandomGeysir, random) << ToString(s);
        EXPECT_FLOAT_EQ(manager->_timeToSpawnTargetedGeysir, targeted) << ToString(s);
        game->SetState(Game::States::Playing);
        rt.Tick();
    }
    manager->SetGeysirBonus(false);
    float targeted = manager->_timeToSpawnTargetedGeysir;
    rt.RunFrames(60);
    EXPECT_FLOAT_EQ(manager->_timeToSpawnTargetedGeysir, targeted);
}

TEST_F(CreatureTest, GeyserThrowsUpWhatEntersIt) {
    Enemy* dead = EnemyAt({0, 0, 10});
    dead->_life = 1;
    dead->ReceiveDamage(1, DamageType::NEUTRAL);
    ASSERT_TRUE(dead->IsDead());
    dead->SetPhysicMode(true);
    // Switched off again after entering physics mode, so that the velocity read below comes from
    // the geyser's pushes alone.
    dead->rb()->SetUseGravity(false);
    auto* body = new engine::GameObject("Free", nullptr);
    body->transform().SetPosition({5, 0, 0});
    body->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* bodyShape = body->AddComponent<engine::BoxCollider>();
    auto* geyser = (new engine::GameObject("Geysir", nullptr))->AddComponent<Geysir>();
    rt.Tick();
    geyser->HitAlong(Vector3::up(), *dead->GetComponent<engine::Collider>());
    geyser->HitAlong(Vector3::up(), *bodyShape);
    rt.RunFrames(2);
    // No damage for the dead, but both pushes: 5 up, then 10 away from the player.
    EXPECT_NEAR(dead->rb()->velocity().y, 5, 0.1f);
    // The player stands at the origin and the enemy at z = 10, so away from the player is straight
    // along +z and does not mix with the upward push.
    EXPECT_NEAR(dead->rb()->velocity().z, 10, 0.1f);
    EXPECT_NEAR(body->GetComponent<engine::Rigidbody>()->velocity().y, 5, 0.1f);
    EXPECT_GT(body->GetComponent<engine::Rigidbody>()->angularVelocity().magnitude(), 0);
}

// The bottle's contact door.
class BottleProbe : public BottleController {
public:
    // Opens the contact handler to the test, which can then pass in a collision it filled in
    // itself.
    void Touch(const engine::Collision& c) { OnCollisionEnter(c); }
};

// Supplies a bottle whose bomb is a small template with a trigger-free sphere and the real bomb
// component, so that its exploded flag can be read.
class BottleTest : public CreatureTest {
protected:
    BottleProbe* Bottle() {
        auto* o = new engine::GameObject("Bottle", nullptr);
        o->transform().SetPosition({0, 0, 8});
        o->AddComponent<engine::BoxCollider>();
        auto* b = o->AddComponent<BottleProbe>();
        b->_explosionPrefab = Marker("Bomb", Json::array({Json{{"type", "SphereCollider"}},
                                                          Json{{"type", "WaterProjection_Bomb"}}}));
        return b;
    }
};

TEST_F(BottleTest, TheEleventhDoseReleasesExactlyOneBomb) {
    BottleProbe* b = Bottle();
    // No frame has run since the bottle was made, so the tilt is already applied when the
    // component is added.
    EXPECT_NEAR(b->transform().eulerAngles().z, 30, 1e-3);
    for (int dose = 1; dose <= 10; ++dose) {
        b->CollideWithWater();
        // A pour lasts 6 frames and drops any dose that comes meanwhile, so waiting 7 makes sure
        // the next dose counts.
        rt.RunFrames(7);
        EXPECT_NEAR(b->Level(), dose * 0.1f, 1e-5) << dose;
    }
    EXPECT_EQ(ChildrenNamed("Bomb"), 0);
    EXPECT_FALSE(b->IsBroken());
    // Each pour leaves it 0.5 larger on X and Z and 0.25 on Y.
    EXPECT_NEAR(b->transform().localScale().x, 6, 1e-3);
    // Starting from a scale of 1, ten pours give 1 + 10 * 0.5 = 6 on X and 1 + 10 * 0.25 = 3.5 on
    // Y.
    EXPECT_NEAR(b->transform().localScale().y, 3.5, 1e-3);
    // The tenth dose filled the bottle to 1.0 without breaking it; this one finds it full. The
    // break and the bomb's explosion are checked with no frame in between, so both must happen
    // within the call.
    b->CollideWithWater();
    EXPECT_TRUE(b->IsBroken());
    EXPECT_FALSE(b->GetComponent<engine::Collider>()->enabled());
    ASSERT_EQ(ChildrenNamed("Bomb"), 1);
    engine::Transform* bomb = map->transform().children().back();
    EXPECT_EQ(bomb->position(), Vector3(0, 0, 8));
    EXPECT_TRUE(bomb->gameObject().GetComponent<WaterProjection_Bomb>()->_hasExploded);
    // A broken bottle must ignore further water, or each later dose would release another bomb.
    b->CollideWithWater();
    EXPECT_EQ(ChildrenNamed("Bomb"), 1);
}

TEST_F(BottleTest, ABeamFillsOneTenthPerTenthOfASecondAndAThrownOneCountsOnce) {
    BottleProbe* b = Bottle();
    // A hit every frame: a pour every 6 frames, the doses between are dropped.
    for (int i = 0; i < 30; ++i) {
        b->ApplyCollision({0, 0, 1}, 1);
        rt.Tick();
    }
    // 30 hits at one pour every 6 frames make 5 pours of 0.1.
    EXPECT_NEAR(b->Level(), 0.5f, 1e-5);
    // Two thrown projectiles: the first counts and is swallowed, the second neither.
    rt.RunFrames(7);
    engine::Collision contact;
    for (int i = 0; i < 2; ++i) {
        auto* drop = new engine::GameObject("Drop", nullptr);
        drop->AddComponent<WaterProjection>();
        engine::Handle<engine::GameObject> handle(drop);
        contact.gameObject = drop;
        b->Touch(contact);
        rt.RunFrames(7);
        // The first drop takes the level from 0.5 to 0.6 and it stays there. The 7 frames between
        // the two contacts rule out a running pour as the reason the second is ignored.
        EXPECT_NEAR(b->Level(), 0.6f, 1e-5) << i;
        EXPECT_EQ(static_cast<bool>(handle), i == 1) << i;
    }
    EXPECT_FALSE(b->IsBroken());
}

}  // namespace douse::test
