// A small scene that exercises every part of the renderer, drawn offscreen into a PNG:
//   render_example [out.png] [--window WxH] [--headless]
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

using namespace engine;
using namespace render;

namespace {

// Each call makes its own material. The object is returned so that the caller can turn it or reach
// its components.
GameObject* Shape(const char* name, MeshRef mesh, Color color, Vector3 pos, BlendMode blend = BlendMode::Opaque) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    g->AddComponent<MeshRenderer>()->materials = {MakeMaterial(color, blend)};
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    DisplayOptions options;
    options.mode = DisplayMode::Offscreen;
    options.screenshotPath = "render_example.png";
    for (int i = 1; i < argc; ++i) {
        std::string error;
        // True with an error set means the argument was recognised but cannot be used. Whatever is
        // not recognised is taken as the output path, and the last one given wins.
        if (ParseDisplayArgument(argc, argv, i, options, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        } else {
            options.screenshotPath = argv[i];
        }
    }
    Runtime runtime;
    // Comes before the first AddComponent and LoadSprite calls; it registers the texture and
    // sprite loaders too.
    RegisterComponents();
    if (!OpenDisplay(runtime, options)) return DisplayExitCode();

    auto* camObj = new GameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 4.5f, -9});
    camObj->transform().SetRotation(Quaternion::Euler(18, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->backgroundColor = Color::FromHex(0x87CEEB);

    auto* sun = new GameObject("Sun");
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();

    Shape("Ground", Shapes::Plane({12, 30}), Color::FromHex(0x7CB342), {0, 0, 6});
    Shape("Crate", Shapes::Box({1.2f, 1.2f, 1.2f}), Color::FromHex(0xA1887F), {-2.2f, 0.6f, 1})
        ->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    Shape("Ring", Shapes::Torus(0.6f, 0.18f), Color::FromHex(0xFFD54F), {2.3f, 0.8f, 1})
        ->transform().SetRotation(Quaternion::Euler(70, 0, 0));
    Shape("Fish", Shapes::Capsule(0.35f, 1.4f), Color::FromHex(0xFF7043), {0, 2.6f, 3})
        ->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    Shape("Bubble", Shapes::Sphere(0.45f), Color(0.6f, 0.85f, 1.0f, 0.45f), {1.0f, 1.6f, -0.5f}, BlendMode::Transparent);

    // Candles: wax cylinder with a melt blend shape and an additive flame.
    for (int i = 0; i < 5; ++i) {
        // Five candles 1.5 apart, from x = -3 to x = 3.
        float x = -3.0f + i * 1.5f;
        MeshBuilder b;
        // Lifted by half its height of 1.6, so the candle stands on y = 0 and melts down towards
        // the ground.
        b.Add(*Shapes::Cylinder(0.3f, 1.6f, 16, 6), Vector3{0, 0.8f, 0});
        auto mesh = b.Build("Candle");
        Shapes::AddSquashBlendShape(*mesh, "Melt", 0.6f);
        auto* c = Shape("Candle", mesh, Color::FromHex(0xFFF3E0), {x, 0, 6});
        // Index 0 is the "Melt" shape added just above. The weights run 0, 25, 50, 75, 100 from
        // the first candle to the last.
        c->GetComponent<MeshRenderer>()->SetBlendShapeWeight(0, i * 25.0f);
        // Works out the melted height by hand so that the flame follows the wax: i * 0.25 is the
        // weight as a fraction, and 0.6 must match the amount given to AddSquashBlendShape. Candle
        // 2 is 1.6 * 0.7 = 1.12 high and candle 4 is 1.6 * 0.4 = 0.64.
        float top = 1.6f * (1 - 0.6f * i * 0.25f);
        Shape("Flame", Shapes::Cone(0.18f, 0.5f), Color(1, 0.6f, 0.1f, 0.9f), {x, top + 0.3f, 6}, BlendMode::Additive);
    }

    // A sprite in the world: the placeholder texture (no such file) shows as a checkerboard.
    auto* sign = new GameObject("Sign");
    sign->transform().SetPosition({-3.5f, 3.2f, 4});
    auto* sr = sign->AddComponent<SpriteRenderer>();
    // The result is never null, so the renderer has a sprite even for a missing path.
    sr->sprite = LoadSprite("Sprites/DoesNotExist");
    // The placeholder is 8 pixels at 100 per unit, only 0.08 units wide; scaled by 12 it measures
    // 0.96.
    sign->transform().SetLocalScale({12, 12, 1});

    RenderWorld& rw = runtime.Service<RenderWorld>();
    Gradient heat({{Color::FromHex(0x2196F3), 0}, {Color::FromHex(0xF44336), 1}});
    // Runs again for each frame, since the batch keeps items for one frame only. The captures are
    // references to locals of main, so those must outlive the last frame run.
    rw.AddWorldDrawer([&] {
        for (int i = 0; i < 200; ++i) {
            // Neighbouring dots are 0.31 radians apart, so 200 of them wind almost ten times round
            // while rising from 1.5 to 3.49. The frame count turns the whole spiral by 0.05
            // radians a frame.
            float a = i * 0.31f + runtime.frameCount() * 0.05f;
            rw.world.Billboard({std::cos(a) * 2.5f, 1.5f + 0.01f * i, 2 + std::sin(a) * 1.5f}, 0.18f,
                               Color(0.5f, 0.8f, 1.0f, 0.8f));
        }
        rw.world.Line({-4, 0.2f, 0}, {4, 3, 8}, 0.12f, Color(0.3f, 0.7f, 1, 0.9f), Color(1, 1, 1, 0.2f));
    });
    rw.AddOverlayDrawer([&] {
        Canvas2D& c = rw.canvas;
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        c.FillRect({0, h - 110, w, 110}, Color(0, 0, 0, 0.45f));
        c.DrawText(*Font::Default(true), "Douse - Level 7", {24, h - 70}, 44, Color::white());
        c.DrawText(*Font::Default(), "Render test scene: meshes, blend shapes, sprites, text", {24, h - 100}, 20,
                   Color(1, 1, 1, 0.85f));
        // Squares of 40 at steps of 44 leave gaps of 4. Dividing by 10.0f samples the gradient at
        // 0, 0.1 and so on up to 1, both ends included.
        for (int i = 0; i < 11; ++i) c.FillRect({24.0f + i * 44, 40, 40, 40}, heat.Evaluate(i / 10.0f));
        // A local copy, because the shared pointer returned is a temporary and the calls below
        // take the sprite's address.
        Sprite white = *Sprite::FromTexture(WhiteTexture());
        // The 0.4 has to agree with the fixed "40%" label drawn below.
        c.DrawFilledSprite(&white, {w - 140, 110, 110, 110}, Color::FromHex(0xFFC107), FillMethod::Radial360, 0.4f);
        c.DrawFilledSprite(&white, {24, 100, 300, 24}, Color::FromHex(0x4CAF50), FillMethod::Horizontal, 0.4f);
        c.DrawText(*Font::Default(), "40%", {w - 110, 150}, 28, Color::black());
    });

    // The drawers above do their work in here, so the counters are read afterwards.
    runtime.RunFrames(3);
    std::printf("draw calls %d, triangles %d, renderers %d, billboards %d, quads %d\n", rw.stats.drawCalls,
                rw.stats.triangles, rw.stats.meshRenderers, rw.stats.billboards, rw.stats.quads2D);
    CloseDisplay(runtime);
    return 0;
}
