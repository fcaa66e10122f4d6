/*
 * Drives the game through its states, from the first frame on Home through Playing to Win or Lose,
 * and checks the map built, the saved level and boss counters, the menus and the log. A test that
 * needs a level calls LoadScene, writes any saved values, then runs one Tick, which enters Home
 * and builds the map; the values must be in place before that Tick because the map is chosen in
 * it. SetState(Playing) then starts step 0, and the level goes on by frames or by damage to
 * enemies. Frame counts assume 60 frames a second. The later tests cover content checks,
 * singletons, timed callbacks, transform and screen helpers, and the keyboard.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "tests/game/FlowFixture.h"

namespace douse::test {
namespace {

using States = Game::States;

TEST_F(FlowTest, RegistryFillsFromTheSceneAndRefillsAfterItsGameIsDestroyed) {
    LoadScene();
    ASSERT_NE(game(), nullptr);
    EXPECT_NE(data(), nullptr);
    EXPECT_NE(selection(), nullptr);
    EXPECT_NE(QVBehaviour::PLAYER.get(), nullptr);
    EXPECT_NE(QVBehaviour::CAM.get(), nullptr);
    EXPECT_NE(QVBehaviour::CAM->qvCamera.get(), nullptr);

    // A component created after the registry is complete changes nothing but QVMANAGER.
    Game* first = game();
    // This second Game is created while the slot is filled, so it stays out of the registry. It is
    // the live one that has to be found once the first is gone.
    auto* extra = new engine::GameObject("LateGame");
    extra->AddComponent<Game>();
    EXPECT_EQ(game(), first);

    // With the Game destroyed, the next creation of any game component finds the live one.
    engine::DestroyImmediate(&first->gameObject());
    // The slot reads as null at once and is not refilled by the destruction itself. The lookup
    // happens when the Shortcut below is created, although a Shortcut is not a Game.
    EXPECT_EQ(game(), nullptr);
    auto* marker = new engine::GameObject("Marker");
    marker->AddComponent<Shortcut>();
    EXPECT_EQ(game(), extra->GetComponent<Game>());
}

TEST_F(FlowTest, FirstFrameEntersHomeAndBuildsLevelOne) {
    LoadScene();
    rt.Tick();
    ASSERT_EQ(game()->state(), States::Home);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->gameObject().templateName(), "Map1");
    EXPECT_TRUE(map()->transform().IsChildOf(game()->transform()));
    EXPECT_EQ(log.Count("Level : 1 | Boss : 0"), 1);
    EXPECT_TRUE(game()->menuHome->gameObject().activeSelf());
    EXPECT_FALSE(game()->menuGame->gameObject().activeSelf());
    // The character stands on the first step.
    Character* body = QVBehaviour::PLAYER->character();
    ASSERT_NE(body, nullptr);
    // The fixture places the body at (5, 0, -5), so being equal to the first step's position shows
    // that building the level moved him there.
    EXPECT_EQ(body->transform().position(), map()->steps[0]->transform().position());
    // -1 means that no step has begun; entering Playing moves it to 0.
    EXPECT_EQ(map()->actualStep, -1);
    EXPECT_EQ(map()->steps.size(), 2u);
}

TEST_F(FlowTest, SettingTheCurrentStateDoesNothing) {
    LoadScene();
    rt.Tick();
    int events = 0;
    game()->onStateChange.AddListener([&](States) { ++events; });
    Map* before = map();
    game()->SetState(States::Home);
    EXPECT_EQ(events, 0);
    // The pointer is what would reveal a rebuild: the map choice is cached, so building the same
    // level again would add no second "Level : " line to the log.
    EXPECT_EQ(map(), before);
    EXPECT_EQ(log.Count("Level : "), 1);
}

TEST_F(FlowTest, WinAndLoseOnlyEndALevelBeingPlayed) {
    LoadScene();
    rt.Tick();
    game()->Win();
    game()->Lose();
    EXPECT_EQ(game()->state(), States::Home);

    game()->SetState(States::Playing);
    game()->Lose();
    EXPECT_EQ(game()->state(), States::Lose);
    game()->Win();
    // Winning after a loss must change neither the state nor the saved level, which stays 1.
    EXPECT_EQ(game()->state(), States::Lose);
    EXPECT_EQ(data()->GetLevel(), 1);

    game()->SetState(States::Home);
    game()->SetState(States::Playing);
    game()->Win();
    // The second call arrives when the state is already Win, so it is ignored. If it counted, the
    // level would go from 1 to 3 instead of 2.
    game()->Win();
    EXPECT_EQ(game()->state(), States::Win);
    EXPECT_EQ(data()->GetLevel(), 2);
    EXPECT_TRUE(game()->menuWin->gameObject().activeSelf());
    EXPECT_FALSE(game()->menuGame->gameObject().activeSelf());
}

// A listener is called when state() already gives the new state but the map, the saved level and
// the menus are still those of the old one. Code that listens for Win can therefore still read the
// number of the level just won.
TEST_F(FlowTest, ListenersRunInOrderBeforeTheTransitionsOwnWork) {
    LoadScene();
    rt.Tick();
    std::vector<std::string> seen;
    Map* homeMap = map();
    game()->onStateChange.AddListener([&](States s) {
        seen.push_back(std::string("A:") + ToString(s) + ":" + ToString(game()->state()));
        if (s == States::Home) { EXPECT_EQ(map(), homeMap); }  // the rebuild comes after
        if (s == States::Win) { EXPECT_EQ(data()->GetLevel(), 1); }  // the level just won
        if (s == States::Playing) { EXPECT_FALSE(game()->menuGame->gameObject().activeSelf()); }
    });
    game()->onStateChange.AddListener([&](States s) { seen.push_back(std::string("B:") + ToString(s)); });
    // A listener owned by a destroyed object is skipped.
    auto* dead = new engine::GameObject("Dead");
    auto* owner = dead->AddComponent<Shortcut>();
    // The second argument ties the listener to a component. Once that component's object is
    // destroyed the call is skipped, so "dead" must not appear in the list below.
    game()->onStateChange.AddListener([&](States) { seen.push_back("dead"); }, owner);
    engine::DestroyImmediate(dead);

    game()->SetState(States::Playing);
    game()->Win();
    game()->SetState(States::Home);
    EXPECT_EQ(seen, (std::vector<std::string>{"A:Playing:Playing", "B:Playing", "A:Win:Win", "B:Win", "A:Home:Home", "B:Home"}));
    EXPECT_NE(map(), homeMap);
}

// Level 1 is an ordinary map, so a win raises just the level, to 2. Level 6 is a boss level, so a
// win raises the boss counter from 0 to 1 as well as the level to 7.
TEST_F(FlowTest, WinningABossMapRaisesTheBossCounterThenTheLevel) {
    struct Case {
        int level;
        bool boss;
        int bossAfter, levelAfter;
    };
    for (Case c : {Case{1, false, 0, 2}, Case{6, true, 1, 7}}) {
        SCOPED_TRACE(c.level);
        engine::Prefs::DeleteAll();
        LoadScene();
        // Both counters are written before the first Tick, since that frame picks the map from
        // them.
        data()->SetBossLevel(0);
        ADataManager::SetInt(DataManager::LEVEL, c.level);
        rt.Tick();
        ASSERT_EQ(map()->isBoss, c.boss);
        // The counter cannot be -1 here, so finding 0 afterwards proves both that the listener ran
        // and that it ran before the counter was raised.
        int bossSeenByListener = -1;
        game()->onStateChange.AddListener([&](States s) {
            if (s == States::Win) bossSeenByListener = data()->BossLevel();
        });
        game()->SetState(States::Playing);
        game()->Win();
        EXPECT_EQ(bossSeenByListener, 0);
        EXPECT_EQ(data()->BossLevel(), c.bossAfter);
        EXPECT_EQ(data()->GetLevel(), c.levelAfter);
    }
}

TEST_F(FlowTest, MapChoiceFollowsTheLevelTheBossCycleAndTheBossCounter) {
    SceneShape shape;
    shape.maps = 12;
    shape.bossMaps = 2;
    LoadScene(shape);
    struct Case {
        int level, boss;
        int map;        // index in _maps, or -1
        int bossMap;    // index in bossMaps, or -1
    };
    // An ordinary level takes index level - 1, so level 5 gives 4. Every sixth level takes a boss
    // map instead, at index boss counter modulo the number of boss maps: with two of them, counter
    // 1 gives 1 and counter 2 wraps to 0. A boss level uses up its number, so level 7 takes index
    // 6 and index 5 is passed over.
    const Case cases[] = {
        {1, 0, 0, -1}, {2, 0, 1, -1}, {5, 0, 4, -1}, {6, 0, -1, 0}, {7, 1, 6, -1},
        {12, 1, -1, 1}, {12, 2, -1, 0}, {11, 0, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " boss " + std::to_string(c.boss));
        ADataManager::SetInt(DataManager::LEVEL, c.level);
        data()->SetBossLevel(c.boss);
        // GetMap answers from mapLast while it is set, so without this reset each case would get
        // the map of the case before.
        selection()->mapLast = nullptr;
        selection()->_useBossMap = false;
        log.Clear();
        // Asked before GetMap on purpose: the two must agree, and the single "Level : " line
        // counted below shows that looking ahead writes nothing to the log.
        engine::TemplateRef next = selection()->NextMap();  // the map read ahead on a win
        engine::TemplateRef t = selection()->GetMap();
        EXPECT_EQ(next, t);
        EXPECT_EQ(MapIndex(t), c.map);
        EXPECT_EQ(BossIndex(t), c.bossMap);
        EXPECT_EQ(selection()->_useBossMap, c.bossMap >= 0);
        EXPECT_EQ(log.Count("Level : " + std::to_string(c.level) + " | Boss : " + std::to_string(c.boss)), 1);
        // The cache answers again without a second line.
        EXPECT_EQ(selection()->GetMap(), t);
        EXPECT_EQ(log.Count("Level : "), 1);
    }
}

// With 5 maps, level 6 is the first one past the list. From there the index is drawn from 2 up to
// 4, and the boss cycle no longer applies, even at levels 6, 12, 18 and 30.
TEST_F(FlowTest, PastTheLastMapTheChoiceIsRandomFromIgnoreFirstMapRandomAndNeverABoss) {
    SceneShape shape;
    shape.maps = 5;
    shape.ignoreFirstMapRandom = 2;
    LoadScene(shape);
    std::set<int> seen;
    for (int level : {6, 12, 7, 18, 30}) {  // 6, 12, 18, 30: multiples of the boss cycle
        // Five levels with 20 draws make 100 draws over three indices, enough to meet all of them.
        // The fixture seeds Random with a fixed number, so the outcome is the same on every run.
        for (int draw = 0; draw < 20; ++draw) {
            ADataManager::SetInt(DataManager::LEVEL, level);
            selection()->mapLast = nullptr;
            // Null tells the caller that there is nothing to read ahead, because the template is
            // not settled until GetMap draws it.
            EXPECT_EQ(selection()->NextMap(), nullptr);  // not known before the draw
            int index = MapIndex(selection()->GetMap());
            ASSERT_GE(index, 2);
            ASSERT_LT(index, 5);
            seen.insert(index);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_FALSE(selection()->_useBossMap);
    // ReachMapCount is already true one level before the random range.
    ADataManager::SetInt(DataManager::LEVEL, 5);
    EXPECT_TRUE(selection()->ReachMapCount());
    ADataManager::SetInt(DataManager::LEVEL, 4);
    EXPECT_FALSE(selection()->ReachMapCount());
}

// Even rounds lose the level and odd rounds leave it straight from Playing; both must keep the
// cached choice. Four fresh uniform draws from three maps would all repeat the first one just once
// in 81 tries, and the single log line confirms that one draw was made.
TEST_F(FlowTest, ALostOrAbandonedLevelIsRebuiltFromTheSameTemplate) {
    SceneShape shape;
    shape.maps = 3;
    shape.ignoreFirstMapRandom = 0;
    LoadScene(shape);
    ADataManager::SetInt(DataManager::LEVEL, 9);  // random range
    rt.Tick();
    std::string first = map()->gameObject().templateName();
    for (int round = 0; round < 4; ++round) {
        game()->SetState(States::Playing);
        if (round % 2 == 0) game()->Lose();
        game()->SetState(States::Home);
        rt.Tick();
        EXPECT_EQ(map()->gameObject().templateName(), first);
    }
    EXPECT_EQ(log.Count("Level : "), 1);
    // After a win the cache is empty and the next level is chosen anew.
    game()->SetState(States::Playing);
    game()->Win();
    // Level 10 is in the random range too, so the win leaves the cache empty and the draw waits
    // for the return to Home, which writes the next log line.
    EXPECT_EQ(selection()->mapLast, nullptr);
    game()->SetState(States::Home);
    EXPECT_EQ(log.Count("Level : 10 | Boss : 0"), 1);
}

// Maps read from files: each is read when its level is built, the next one while the won
// level's screen shows, and the map of a level left behind is let go.
TEST_F(FlowTest, FileMapsAreReadAheadOnAWinAndLetGoAfterTheirLevel) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // each other's files.
    const fs::path dir = fs::temp_directory_path() / ("douse_flow_maps_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Maps");
    for (int i = 1; i <= 3; ++i)
        std::ofstream(dir / "Maps" / ("Map" + std::to_string(i) + ".json")) << MakeMapJson("Map" + std::to_string(i), 2).dump();
    // The root is set through a static call and outlives this test's runtime, so the old value is
    // kept here and put back at the end.
    const fs::path root = engine::Resources::Root();
    engine::Resources::SetRoot(dir);
    SceneShape shape;
    shape.maps = 3;
    shape.ignoreFirstMapRandom = 0;
    LoadScene(shape);
    std::vector<engine::TemplateRef> files;
    // These references start without content. loaded() tells when a file's map is held in memory,
    // which is what the checks below follow.
    for (int i = 1; i <= 3; ++i) files.push_back(engine::Resources::LoadTemplateOnFirstUse("Maps/Map" + std::to_string(i)));
    selection()->_maps = files;
    rt.Tick();  // checks every map, then builds level 1
    ASSERT_TRUE(map());
    EXPECT_TRUE(files[0]->loaded());
    // The first frame checks all three maps, yet only the one it builds may stay loaded.
    EXPECT_FALSE(files[1]->loaded());
    EXPECT_FALSE(files[2]->loaded());

    game()->SetState(States::Playing);
    // Level 2 lies within the three maps, so its choice is fixed and can be read ahead. In the
    // random range NextMap would give null here.
    game()->Win();
    rt.Tick();
    EXPECT_TRUE(files[1]->loaded());  // read during the win screen
    game()->SetState(States::Home);
    rt.Tick();
    ASSERT_TRUE(map());
    EXPECT_EQ(map()->gameObject().templateName(), "Map2");
    // Map1 was still loaded while its level was in use; moving on to level 2 releases it.
    EXPECT_FALSE(files[0]->loaded());
    EXPECT_TRUE(files[1]->loaded());
    EXPECT_FALSE(files[2]->loaded());
    EXPECT_EQ(log.Count("", engine::LogLevel::Error), 0);

    engine::Resources::SetRoot(root);
    fs::remove_all(dir);
}

TEST_F(FlowTest, LeavingALevelThroughHomeClosesItsGameAsLost) {
    auto* services = rt.CreateObjectForBuild("QVManager", nullptr);
    auto* qv = services->AddComponent<gearvane::QVManager>();
    qv->qvConfig = std::make_shared<gearvane::QVConfig>();
    services->AddComponent<gearvane::QVDataManager>();
    auto* analytics = services->AddComponent<gearvane::AnalyticsManager>();
    // The services are complete before LoadScene creates the Game, so the first level started is
    // already recorded.
    rt.FinishBuild(*services);
    LoadScene();
    rt.Tick();
    game()->SetState(States::Playing);
    rt.RunFrames(30);
    game()->SetState(States::Home);  // the in-game menu's home button
    EXPECT_FALSE(qv->HasGameStarted());
    // If these 60 frames counted as play, the first game would show 1500 instead of 500.
    rt.RunFrames(60);  // time on the home screen is not play
    game()->SetState(States::Playing);
    game()->Win();
    const gearvane::SessionData& s = analytics->session();
    ASSERT_EQ(s.games.size(), 2u);
    EXPECT_EQ(s.games[0].status, "LOSE");
    // 30 frames at 60 a second are half a second, recorded as 500 milliseconds.
    EXPECT_EQ(s.games[0].playtime, 500);
    EXPECT_EQ(s.games[1].status, "WIN");
    EXPECT_EQ(s.nb_lose, 1);
    EXPECT_EQ(s.nb_win, 1);
    EXPECT_EQ(s.nb_start, 0);
    EXPECT_EQ(qv->dataManager->GetPlayerGameCount(), 2);
}

TEST_F(FlowTest, AnEmptySteppedMapIsCrossedStepByStepAndWon) {
    LoadScene();  // two steps, no enemies
    rt.Tick();
    Character* body = QVBehaviour::PLAYER->character();
    game()->SetState(States::Playing);
    EXPECT_EQ(map()->actualStep, 0);
    // The hop on step 0 lasts jumpDuration (2 s = 120 frames); the next step starts 1 s later.
    rt.RunFrames(119);
    EXPECT_EQ(map()->actualStep, 0);
    rt.RunFrames(2);
    EXPECT_EQ(map()->actualStep, 1);
    rt.RunFrames(58);
    EXPECT_FALSE(map()->steps[1]->jumping());
    rt.RunFrames(3);
    EXPECT_TRUE(map()->steps[1]->jumping());
    // A third of the way the character is high above the straight line between the steps.
    rt.RunFrames(40);
    EXPECT_GT(body->transform().position().y, 2.5f);
    ASSERT_TRUE(RunUntil([&] { return game()->state() == States::Win; }, 400));
    EXPECT_EQ(body->transform().position(), map()->steps[1]->transform().position());
    EXPECT_EQ(data()->GetLevel(), 2);
    // The counter ends one past the last index, 2 for two steps; running out of steps while
    // Playing is what wins the level.
    EXPECT_EQ(map()->actualStep, 2);
}

TEST_F(FlowTest, AStepEndsOnlyWhenEmptyWhileCurrent) {
    SceneShape shape;
    shape.enemiesPerStep = 2;
    LoadScene(shape);
    rt.Tick();
    rt.Tick();  // the steps' first frame lists their enemies
    Step* s0 = map()->steps[0];
    Step* s1 = map()->steps[1];
    ASSERT_EQ(s0->enemies.size(), 2u);
    ASSERT_EQ(s0->enemies[0]->hisStep(), s0);

    // Step 1's enemies all leave before it is current: it does not end.
    for (auto e : std::vector<engine::Handle<Enemy>>(s1->enemies)) e->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    game()->SetState(States::Playing);
    // The enemies are woken when the character lands, about 120 frames in. The fixture's hook
    // counts each wake-up before passing it on to the real one.
    ASSERT_TRUE(RunUntil([&] { return activations[s0->enemies[0].get()] == 1; }, 200));
    EXPECT_EQ(activations[s0->enemies[1].get()], 1);
    EXPECT_EQ(map()->actualStep, 0);

    // One enemy down leaves the step running; the last one ends it.
    s0->enemies[0]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    rt.RunFrames(120);
    EXPECT_EQ(map()->actualStep, 0);
    // Index 0 is now the other enemy, since the first has left the list. The step ends inside this
    // call, so the next check needs no Tick.
    s0->enemies[0]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    EXPECT_EQ(map()->actualStep, 1);
    // Step 1 was emptied early, so it ends when the character lands on it.
    ASSERT_TRUE(RunUntil([&] { return game()->state() == States::Win; }, 600));
}

TEST_F(FlowTest, AStepEmptiedWhileTheCharacterIsOnHisWayEndsWhenHeLands) {
    SceneShape shape;
    // With three steps, the end of step 1 leads to another step rather than to the win, so the
    // landing can be checked while the level is still being played.
    shape.steps = 3;
    shape.enemiesPerStep = 1;
    LoadScene(shape);
    rt.Tick();
    rt.Tick();
    Character* body = QVBehaviour::PLAYER->character();
    Step* s0 = map()->steps[0];
    Step* s1 = map()->steps[1];
    game()->SetState(States::Playing);
    ASSERT_TRUE(RunUntil([&] { return activations[s0->enemies[0].get()] == 1; }, 200));
    s0->enemies[0]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    ASSERT_EQ(map()->actualStep, 1);
    // Step 1 is current before the jump to it starts; its creature goes out then.
    s1->enemies[0]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    EXPECT_EQ(map()->actualStep, 1);
    // 1 s before the jump, 2 s of jump: step 1 ends on landing, not before.
    rt.RunFrames(175);
    EXPECT_EQ(map()->actualStep, 1);
    ASSERT_TRUE(RunUntil([&] { return map()->actualStep == 2; }, 20));
    // Still exact when step 2 becomes current, because the jump towards it begins a second later.
    EXPECT_EQ(body->transform().position(), s1->transform().position());
}

TEST_F(FlowTest, BossMapStepsHoldNoEnemiesAndDoNotEndTheLevel) {
    SceneShape shape;
    // The boss map's steps do have an Enemy child in the scene, so the empty list checked at the
    // end comes from the map being a boss map and not from missing content.
    shape.enemiesPerStep = 1;
    LoadScene(shape);
    ADataManager::SetInt(DataManager::LEVEL, 6);
    rt.Tick();
    rt.Tick();
    ASSERT_TRUE(map()->isBoss);
    game()->SetState(States::Playing);
    // 1200 frames are 20 seconds. An ordinary map with two empty steps is crossed in about 300: a
    // 120-frame hop, a 60-frame wait and a 120-frame jump.
    rt.RunFrames(1200);
    EXPECT_EQ(game()->state(), States::Playing);
    EXPECT_EQ(map()->actualStep, 0);
    EXPECT_TRUE(map()->steps[0]->enemies.empty());
}

TEST_F(FlowTest, PastTheLastStepOutsidePlayingNothingHappens) {
    LoadScene();
    rt.Tick();
    game()->SetState(States::Playing);
    game()->Lose();
    // Sets up by hand the position that would win a level in Playing, to show that NextStep checks
    // the state first.
    map()->actualStep = static_cast<int>(map()->steps.size());
    map()->NextStep();
    EXPECT_EQ(game()->state(), States::Lose);
}

// One broken scene: name becomes part of the test's name, so it must be made of letters and
// digits; shape is what gets built; rule is text that the single logged error has to contain.
struct BrokenCase {
    const char* name;
    SceneShape shape;
    const char* rule;
};

class FlowContentTest : public FlowTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(FlowContentTest, BrokenContentIsReportedOnceAndNotStarted) {
    const BrokenCase& c = GetParam();
    LoadScene(c.shape);
    // Cleared after loading, so the counts cover the frames alone. Three frames are run to show
    // that the error is not repeated on each of them.
    log.Clear();
    rt.RunFrames(3);
    EXPECT_EQ(game()->state(), States::None);
    EXPECT_FALSE(game()->started());
    EXPECT_EQ(map(), nullptr);
    EXPECT_EQ(log.Count(c.rule, engine::LogLevel::Error), 1) << c.rule;
    EXPECT_EQ(log.Count("Level : "), 0);
}

// The numbers fill SceneShape in order: maps, boss maps, ignoreFirstMapRandom, steps, enemies per
// step. In RandomRange, 4 maps with the first 4 ignored leave nothing to draw from; 3 would be the
// highest value allowed.
INSTANTIATE_TEST_SUITE_P(Rules, FlowContentTest,
                         ::testing::Values(BrokenCase{"NoMaps", {0, 1, 0, 2, 0}, "Scenes/Test: ResourcesManager._maps is empty"},
                                           BrokenCase{"NoBossMaps", {4, 0, 0, 2, 0}, "Scenes/Test: ResourcesManager.bossMaps is empty"},
                                           BrokenCase{"RandomRange", {4, 1, 4, 2, 0}, "ignoreFirstMapRandom is 4: it must be at least 0 and below the number of maps (4)"},
                                           BrokenCase{"NoSteps", {4, 1, 0, 0, 0}, "Maps/Map1: a map needs at least one active Step"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ASecondSingletonRemovesItselfAndKeepsTheInstance) {
    struct Catalogue : QVSingleton<Catalogue> {};
    auto* a = new engine::GameObject("A");
    Catalogue* first = a->AddComponent<Catalogue>();
    auto* b = new engine::GameObject("B");
    b->AddComponent<Catalogue>();
    // The duplicate is looked for after a frame has run. Just the component goes; the object that
    // carried it stays alive.
    rt.Tick();
    EXPECT_EQ(Catalogue::Instance(), first);
    EXPECT_EQ(b->GetComponent<Catalogue>(), nullptr);
    EXPECT_TRUE(b->alive());

    struct Bonus : ISingleton<Bonus> {};
    auto* c = new engine::GameObject("C");
    Bonus* bonus = c->AddComponent<Bonus>();
    EXPECT_EQ(Bonus::Instance(), bonus);
    engine::DestroyImmediate(c);
    // Destroying the holder clears the instance, so a later Instance() call gives null and not a
    // dangling pointer.
    EXPECT_EQ(Bonus::Instance(), nullptr);
}

TEST_F(FlowTest, InvokeCallbackWaitsInGameOrRealTimeAndEndsWithItsObject) {
    auto* g = new engine::GameObject("Timer");
    auto* owner = g->AddComponent<Shortcut>();
    int scaled = 0, unscaled = 0, dropped = 0, cancelled = 0;
    // With game time stopped, callbacks in real time still count down while those in game time
    // stand still, however many frames pass.
    rt.SetTimeScale(0);
    owner->InvokeCallback(0.5f, [&] { ++scaled; }, false);
    owner->InvokeCallback(0.5f, [&] { ++unscaled; }, true);
    CallbackHandle h = owner->InvokeCallback(0.1f, [&] { ++cancelled; }, true);
    owner->CancelCallback(h);
    // 0.5 s is 30 frames, so the callback must be silent after 29 and run on the next one.
    rt.RunFrames(29);
    EXPECT_EQ(unscaled, 0);
    rt.RunFrames(1);
    EXPECT_EQ(unscaled, 1);
    rt.RunFrames(600);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(cancelled, 0);

    rt.SetTimeScale(1);
    owner->InvokeCallback(0.2f, [&] { ++dropped; }, false);
    // Switching the object off drops its pending callbacks, and switching it on again does not
    // bring them back: 60 frames are well past the 0.2 s asked for.
    g->SetActive(false);
    g->SetActive(true);
    rt.RunFrames(60);
    EXPECT_EQ(dropped, 0);
}

TEST_F(FlowTest, TransformResetsAndScreenScale) {
    auto* parent = new engine::GameObject("P");
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetEulerAngles({0, 90, 0});
    auto* child = new engine::GameObject("C", &parent->transform());
    child->transform().SetLocalPosition({4, 5, 6});
    child->transform().SetLocalScale({2, 2, 2});
    QVTransformExtensions::ResetWorldTransform(child->transform());
    // A tolerance is used because the world position is worked out through a moved and turned
    // parent, which can leave a rounding error. The local reset further down is compared exactly.
    EXPECT_LT(child->transform().position().magnitude(), 1e-5f);
    EXPECT_EQ(child->transform().rotation(), engine::Quaternion::identity());
    EXPECT_EQ(child->transform().localScale(), engine::Vector3::one());
    engine::Transform& same = QVTransformExtensions::ResetLocalTransform(child->transform());
    EXPECT_EQ(&same, &child->transform());
    EXPECT_EQ(child->transform().localPosition(), engine::Vector3::zero());
    // With a zero local position the child sits exactly where its parent is, at (1, 2, 3).
    EXPECT_EQ(child->transform().position(), (engine::Vector3{1, 2, 3}));

    // Half scale at 624 wide and full scale at 2688 high fit a reference screen of 1248 by 2688,
    // with width and height scaled independently.
    engine::Screen::SetSize(624, 2688);
    EXPECT_FLOAT_EQ(QVBehaviour::ScreenScaleW(), 0.5f);
    EXPECT_FLOAT_EQ(QVBehaviour::ScreenScaleH(), 1.0f);
    engine::Screen::SetSize(540, 1170);
}

}  // namespace
}  // namespace douse::test

namespace douse::test {
namespace {

TEST_F(FlowTest, KeyboardTextReachesTheActionOnlyWhenConfirmed) {
    std::vector<std::shared_ptr<TouchScreenKeyboard>> opened;
    // Stands in for the platform's keyboard. The test keeps a share of every keyboard it hands
    // out, so it can later type into it and change its status as a player would.
    QVBehaviour::keyboardOpener = [&](const KeyboardRequest& r) {
        auto k = std::make_shared<TouchScreenKeyboard>();
        k->text = r.text;
        opened.push_back(k);
        return k;
    };
    auto* owner = (new engine::GameObject("Name"))->AddComponent<Shortcut>();
    std::vector<std::string> got;
    auto action = [&](const std::string& s) { got.push_back(s); };
    owner->OpenKeyboard(action, "Player", 0, false, false, false, false, "", 12);
    owner->OpenKeyboard(action, "Other", 0, false, false, false, false, "", 12);
    rt.RunFrames(5);
    EXPECT_TRUE(got.empty());
    // The action must receive the text as it is when confirmed, "Douser", and not the "Player" it
    // was opened with. The cancelled keyboard must deliver nothing.
    opened[0]->text = "Douser";
    opened[0]->status = TouchScreenKeyboard::Status::Done;
    opened[1]->status = TouchScreenKeyboard::Status::Canceled;
    rt.RunFrames(2);
    EXPECT_EQ(got, std::vector<std::string>{"Douser"});
    // The opener is static and captures this test's local list by reference, so it has to be
    // removed before the test returns.
    QVBehaviour::keyboardOpener = nullptr;
    // Without a platform keyboard nothing opens and nothing is called.
    owner->OpenKeyboard(action, "x", 0, false, false, false, false, "", 1);
    rt.RunFrames(2);
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
}  // namespace douse::test
