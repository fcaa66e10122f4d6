// Frame cost of the renderer offscreen at 540x1170: 200 mesh renderers (candles,
// crates, bubbles, flames sharing a few materials), 2,000 particles, and a full screen
// of UI quads and text.  Each iteration is one runtime frame plus glFinish, so the
// time includes Mesa's rasterisation.  Counters: draw calls and triangles per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

using namespace engine;
using namespace render;

namespace {

// The drawers registered by the constructor capture this, so a Scene must stay at one address for
// as long as its runtime ticks.
struct Scene {
    // Built before the constructor body runs, which creates game objects and asks it for services.
    Runtime rt;
    // Borrowed from the runtime's services, like world; both stay null when the display does not
    // open.
    Display* display = nullptr;
    RenderWorld* world = nullptr;
    bool ok = false;

    // Camera, light and ground are made whatever the arguments, so a scene with zero meshes still
    // draws the ground.
    Scene(int meshes, int particles, bool ui) {
        DisplayOptions o;
        o.mode = DisplayMode::Offscreen;
        // Leaves ok false and the pointers null, so callers must test ok before using them.
        if (!OpenDisplay(rt, o)) return;
        display = &rt.Service<Display>();
        world = &rt.Service<RenderWorld>();
        ok = true;
        auto* cam = new GameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 6, -12});
        cam->transform().SetRotation(Quaternion::Euler(20, 0, 0));
        cam->AddComponent<Camera>()->backgroundColor = Color::FromHex(0x87CEEB);
        (new GameObject("Sun"))->AddComponent<Light>()->transform().SetRotation(Quaternion::Euler(50, -30, 0));

        auto ground = new GameObject("Ground");
        ground->AddComponent<MeshFilter>()->mesh = Shapes::Plane({30, 60});
        ground->AddComponent<MeshRenderer>()->materials = {MakeMaterial(Color::FromHex(0x7CB342))};

        // One index picks both mesh and material: cylinders and boxes are opaque, spheres
        // transparent and cones additive. All objects of a kind share the same two resources.
        MeshRef kinds[] = {Shapes::Cylinder(0.3f, 1.2f, 12, 1), Shapes::Box({0.8f, 0.8f, 0.8f}), Shapes::Sphere(0.35f),
                           Shapes::Cone(0.2f, 0.5f)};
        // Added once to each shared mesh; the weight is set per renderer, so one cylinder can be
        // squashed while others are not.
        for (auto& k : kinds) Shapes::AddSquashBlendShape(*k, "Melt", 0.5f);
        MaterialRef looks[] = {MakeMaterial(Color::FromHex(0xFFF3E0)), MakeMaterial(Color::FromHex(0xA1887F)),
                               MakeMaterial(Color(0.6f, 0.85f, 1, 0.5f), BlendMode::Transparent),
                               MakeMaterial(Color(1, 0.6f, 0.1f, 0.9f), BlendMode::Additive)};
        for (int i = 0; i < meshes; ++i) {
            auto* g = new GameObject("Thing");
            int k = i % 4;
            // Fills rows of 15 along x from -7 to 7, each row 2 further in z. For i = 37, column 7
            // and row 2 give x = 0, z = 2. Spheres sit 1 higher than the rest.
            g->transform().SetPosition({-7.0f + (i % 15), 0.6f + (k == 2 ? 1.0f : 0), -2.0f + (i / 15) * 2.0f});
            g->AddComponent<MeshFilter>()->mesh = kinds[k];
            auto* r = g->AddComponent<MeshRenderer>();
            r->materials = {looks[k]};
            // Every second cylinder, so 25 of 200 objects, takes the blend shape path.
            if (k == 0 && i % 8 == 0) r->SetBlendShapeWeight(0, 40);  // a few melting candles
        }
        // Positions are recomputed from the runtime's time on each draw, so the particles move
        // from frame to frame. They circle at x radius 2 to 8 around z = 6.
        world->AddWorldDrawer([this, particles] {
            float t = static_cast<float>(rt.time());
            for (int i = 0; i < particles; ++i) {
                float a = i * 0.37f + t;
                world->world.Billboard({std::cos(a) * (2 + i % 7), 0.5f + (i % 50) * 0.08f, 6 + std::sin(a) * 4}, 0.15f,
                                       Color(0.5f, 0.8f, 1.0f, 0.7f));
            }
        });
        if (ui) {
            world->AddOverlayDrawer([this] {
                Canvas2D& c = world->canvas;
                Font& font = *Font::Default();
                Font& bold = *Font::Default(true);
                const int cols = 6, rows = 16;
                // The division is in floats, so the grid fills the screen exactly: at 540x1170 a
                // cell is 90 by 73.125.
                float w = static_cast<float>(Screen::width()) / cols, h = static_cast<float>(Screen::height()) / rows;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < cols; ++x) {
                        // The 96 cells are inset by 2 on each side, which leaves a gap between
                        // neighbours.
                        c.FillRect({x * w + 2, y * h + 2, w - 4, h - 4}, Color(0, 0, 0, 0.25f));
                        // Neighbouring cells switch between the regular and the bold font, so both
                        // are in use throughout the pass.
                        c.DrawText((x + y) % 2 ? font : bold, "Lv " + std::to_string(y * cols + x), {x * w + 8, y * h + 24},
                                   20, Color::white());
                    }
            });
        }
    }
};

// finishEach: wait for the rasteriser every frame (latency); otherwise frames overlap as
// in the game loop, where the swap only flushes (throughput).
void Frame(benchmark::State& state, int meshes, int particles, bool ui, bool finishEach = false) {
    Scene s(meshes, particles, ui);
    // Reports the benchmark as failed instead of timing a scene that has no display.
    if (!s.ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    s.rt.RunFrames(2);  // uploads and glyphs
    for (auto _ : state) {
        s.rt.Tick();
        // Without this the timed part may end while rasterising is still going on.
        if (finishEach) s.display->Finish();
    }
    // Waits for frames still in flight, outside the timed loop and before the scene is destroyed.
    s.display->Finish();
    // Plain counters are reported as they stand, not divided by the iterations.
    state.counters["draw_calls"] = s.world->stats.drawCalls;
    state.counters["triangles"] = s.world->stats.triangles;
    // The library divides the iteration count by the elapsed time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderFullScene(benchmark::State& state) { Frame(state, 200, 2000, true); }
void BM_RenderFullSceneFinished(benchmark::State& state) { Frame(state, 200, 2000, true, true); }
// This and the next two switch on one part each; subtracting BM_RenderEmpty shows what that part
// adds.
void BM_RenderMeshesOnly(benchmark::State& state) { Frame(state, 200, 0, false); }
void BM_RenderParticlesOnly(benchmark::State& state) { Frame(state, 0, 2000, false); }
void BM_RenderUiOnly(benchmark::State& state) { Frame(state, 0, 0, true); }
void BM_RenderEmpty(benchmark::State& state) { Frame(state, 0, 0, false); }

}  // namespace

// Wall time is used because the benchmark thread's CPU time would miss waiting and rasterising
// done on other threads.
BENCHMARK(BM_RenderFullScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFullSceneFinished)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderMeshesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderParticlesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderUiOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
