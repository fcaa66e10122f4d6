// Headless frame cost of a stress level: 150 candles walking at the character on the
// navigation mesh, alone, with 300 water drops flying into them (each contact is a
// direct hit; the drop is thrown again at once, so 300 stay live), and with every
// projection kind live at once (at least 20 of each thrown template, both streams on).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Startup.h"
#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/projections/Projections.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/fx/FX.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenAnimation.h"

using namespace engine;

namespace {

int g_hits = 0;

class Drop : public douse::WaterProjection {
public:
    Vector3 origin;
    void Throw() {
        transform().SetPosition(origin);
        auto* rb = GetComponent<Rigidbody>();
        rb->SetVelocity({Random::Range(-3.0f, 3.0f), Random::Range(3.0f, 6.0f), Random::Range(8.0f, 14.0f)});
    }
    void OnCollisionEnter(const Collision& c) override {
        ++g_hits;
        if (c.collider) HitAt(*c.collider, c.contacts.empty() ? transform().position() : c.contacts[0].point);
        Throw();
    }
};

struct Level {
    Runtime rt;
    Level(int enemies, int drops) {
        Random::InitState(9);
        // Every component type of the game: the level list below names real maps.
        douse::RegisterGameComponents();
        auto* g = new GameObject("Game", nullptr);
        auto* game = g->AddComponent<douse::Game>();
        // No level content here: the state is set below, so the game's own start stays off.
        game->SetEnabled(false);
        auto* p = new GameObject("Player", nullptr);
        auto* player = p->AddComponent<douse::Player>();
        player->SetCharacter((new GameObject("Body", &p->transform()))->AddComponent<douse::Character>());
        douse::QVBehaviour::GAME = game;
        douse::QVBehaviour::PLAYER = player;
        auto* ground = new GameObject("Ground", nullptr);
        ground->transform().SetPosition({0, -0.25f, 25});
        ground->AddComponent<BoxCollider>()->SetSize({60, 0.5f, 70});
        ground->AddComponent<NavMeshSurface>();
        TemplateRef candle = Resources::LoadTemplate("Enemies/Candle");
        for (int i = 0; i < enemies; ++i) {
            GameObject* o = candle->Instantiate(nullptr, {-22.5f + 3.0f * (i % 15), 0, 12.0f + 3.0f * (i / 15)},
                                                Quaternion::Euler(0, 180, 0));
            auto* e = o->GetComponent<douse::Enemy>();
            e->_lifeMax = 1e9f;
            e->_distToGameOver = 0;
        }
        for (int i = 0; i < drops; ++i) {
            auto* o = new GameObject("Drop", nullptr);
            o->AddComponent<SphereCollider>()->SetRadius(0.2f);
            o->AddComponent<Rigidbody>()->SetMass(0.3f);
            auto* d = o->AddComponent<Drop>();
            d->_collisionForce = 0.5f;
            d->origin = {Random::Range(-20.0f, 20.0f), 1.5f, Random::Range(0.0f, 5.0f)};
            d->Throw();
        }
        rt.Tick();
        game->SetState(douse::Game::States::Playing);
        for (douse::Enemy* e : g->GetComponentsInChildren<douse::Enemy>()) e->Activation();
        rt.RunFrames(120);  // wake up, plan paths, settle
    }
};

// The thrown templates kept live in the every-projection level, each thrown again from
// the player's line as soon as fewer than kPerKind of it are alive.
const char* const kThrownTemplates[] = {
    "Projections/DoubleSinus", "Projections/WaterSlice", "Projections/FlyFishShoot", "Projections/MotherBubbleBouncing",
    "Projections/BouncingFish", "Projections/BubbleShield", "Projections/BurstDrop", "Projections/WaterBomb",
    "Projections/Pufferfish", "Projections/BulletTornado", "Projections/ThrowableMaelstrom", "Projections/Narwhal",
    "Projections/Tsunami", "Projections/Whale",
};
constexpr int kPerKind = 20;

struct Thrower {
    TemplateRef t;
    float force = 0;
    std::vector<Handle<GameObject>> live;
};

class KeepThrowing {
public:
    explicit KeepThrowing(Runtime& rt) {
        // The scene services the game always has, so that projections find them at once.
        auto* services = new GameObject("Services", nullptr);
        services->AddComponent<douse::DataManager>();
        // With a level list as the game scene's (one ordinary map and one boss map), so
        // that its content check passes as it does in the game.
        auto* selection = services->AddComponent<douse::ResourcesManager>();
        selection->_maps = {Resources::LoadTemplate("Maps/Playable/Level1")};
        selection->bossMaps = {Resources::LoadTemplate("Maps/Playable/BossChandelier")};
        services->AddComponent<douse::Cam>();
        for (const char* path : kThrownTemplates) {
            // BENCH_ONLY=name keeps the templates whose path holds it, to cost one kind alone.
            if (const char* only = std::getenv("BENCH_ONLY"); only && !std::strstr(path, only)) continue;
            Thrower th;
            th.t = Resources::LoadTemplate(path);
            if (!th.t) continue;
            GameObject* probe = th.t->Instantiate();
            auto* rb = probe->GetComponent<Rigidbody>();
            th.force = rb ? rb->mass() * 13.0f : 0;  // about 13 m/s, as the weapons throw
            DestroyImmediate(probe);
            throwers_.push_back(std::move(th));
        }
        // The streams, switched on and swept across the candles.
        for (const char* path : {"Projections/FlushBeam", "Projections/FlushCurved"}) {
            GameObject* s = Resources::LoadTemplate(path)->Instantiate(nullptr, {0, 1.2f, 0}, Quaternion::Euler(8, 0, 0));
            streams_.emplace_back(s);
        }
        rt.AddStageCallback(Stage::PollEvents, [this] { Frame(); });
    }
    void Frame() {
        ++frame_;
        for (size_t i = 0; i < streams_.size(); ++i)
            if (GameObject* s = streams_[i].get())
                s->transform().SetRotation(Quaternion::Euler(8, 30.0f * std::sin(frame_ * 0.02f + static_cast<float>(i)), 0));
        for (Thrower& th : throwers_) {
            std::erase_if(th.live, [](const Handle<GameObject>& h) { return !h || h->destroying(); });
            while (static_cast<int>(th.live.size()) < kPerKind) {
                Vector3 at{Random::Range(-20.0f, 20.0f), 1.2f, Random::Range(0.0f, 3.0f)};
                GameObject* g = th.t->Instantiate(nullptr, at, Quaternion::Euler(Random::Range(-25.0f, -5.0f), Random::Range(-20.0f, 20.0f), 0));
                if (auto* rb = g->GetComponent<Rigidbody>()) rb->AddForce(g->transform().forward() * th.force, ForceMode::Impulse);
                th.live.emplace_back(g);
            }
        }
    }
    int Live() const {
        int n = 0;
        for (const Thrower& th : throwers_) n += static_cast<int>(th.live.size());
        return n;
    }

private:
    std::vector<Thrower> throwers_;
    std::vector<Handle<GameObject>> streams_;
    int frame_ = 0;
};

void RunLevel(benchmark::State& state, int enemies, int drops, bool everyProjection = false) {
    Level level(enemies, drops);
    std::unique_ptr<KeepThrowing> thrower;
    if (everyProjection) {
        thrower = std::make_unique<KeepThrowing>(level.rt);
        level.rt.RunFrames(180);  // every kind thrown, bubbles split, fish jumping
    }
    g_hits = 0;
    std::vector<double> ms;
    double pairs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        level.rt.Tick();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        pairs += level.rt.Service<PhysicsWorld>().pairCount();
    }
    int walking = 0;
    for (douse::Enemy* e : level.rt.FindObjectsOfType<douse::Enemy>())
        if (e->agent() && e->agent()->hasPath()) ++walking;
    state.counters["walking"] = walking;
    if (thrower) state.counters["thrown_live"] = thrower->Live();
    state.counters["contacts_per_frame"] = static_cast<double>(g_hits) / std::max<size_t>(ms.size(), 1);
    state.counters["pairs"] = level.rt.Service<PhysicsWorld>().pairCount();  // broadphase pairs at the end
    state.counters["pairs_mean"] = pairs / std::max<size_t>(ms.size(), 1);   // over the measured frames
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
}

void BM_Frame_150Enemies(benchmark::State& state) { RunLevel(state, 150, 0); }
void BM_Frame_150Enemies_300Projectiles(benchmark::State& state) { RunLevel(state, 150, 300); }
void BM_Frame_150Enemies_EveryProjection(benchmark::State& state) { RunLevel(state, 150, 0, true); }

}  // namespace

BENCHMARK(BM_Frame_150Enemies)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Frame_150Enemies_300Projectiles)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Frame_150Enemies_EveryProjection)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
