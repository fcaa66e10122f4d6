// The effect kit on one screen, drawn offscreen into a PNG:
//   fx_example [out.png] [--window WxH]
// A water stream bouncing off a crate, a beam resting on a target, a bottle half
// full, and a second bottle just smashed.
#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Render.h"

using namespace engine;

namespace {

// Builds a coloured mesh object. A colliderSize whose x is zero means no collider, which is how
// both bottles are made.
GameObject* Shape(const char* name, render::MeshRef mesh, Color color, Vector3 pos, Vector3 colliderSize) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<render::MeshFilter>()->mesh = std::move(mesh);
    g->AddComponent<render::MeshRenderer>()->materials = {render::MakeMaterial(color)};
    if (colliderSize.x > 0) g->AddComponent<BoxCollider>()->SetSize(colliderSize);
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    render::DisplayOptions options;
    options.mode = render::DisplayMode::Offscreen;
    // Set before the arguments are read, so that a path on the command line replaces it.
    options.screenshotPath = "fx_example.png";
    for (int i = 1; i < argc; ++i) {
        std::string error;
        // An argument the display parser does not take becomes the output path, and the last such
        // argument wins. One it takes but finds wrong stops the program with its message.
        if (render::ParseDisplayArgument(argc, argv, i, options, error)) {
            if (!error.empty()) { std::fprintf(stderr, "%s\n", error.c_str()); return 1; }
        } else {
            options.screenshotPath = argv[i];
        }
    }
    // A fixed seed, set before anything is created, makes the random numbers start from the same
    // state in each run.
    Random::InitState(5);
    Runtime runtime;
    render::RegisterComponents();
    if (!render::OpenDisplay(runtime, options)) return render::DisplayExitCode();
    // The result is dropped on purpose; the call is there to fetch the physics service before the
    // first collider is added.
    runtime.Service<PhysicsWorld>();

    auto* cam = new GameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -10});
    cam->transform().SetRotation(Quaternion::Euler(20, 0, 0));
    cam->AddComponent<render::Camera>()->backgroundColor = Color::FromHex(0x87CEEB);
    (new GameObject("Sun"))->AddComponent<render::Light>();
    // The sun's light is the only one added so far, so the search by type finds it.
    auto* sun = runtime.FindObjectOfType<render::Light>();
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));

    // The ground is 1 thick and centred at -0.5, so its top lies at y = 0. The crate (1.5 high,
    // centre 0.75) and the target (2 high, centre 1) stand exactly on it.
    Shape("Ground", render::Shapes::Box({20, 1, 20}), Color::FromHex(0x7CB342), {0, -0.5f, 5}, {20, 1, 20});
    Shape("Crate", render::Shapes::Box({1.5f, 1.5f, 1.5f}), Color::FromHex(0xA1887F), {-2.5f, 0.75f, 4}, {1.5f, 1.5f, 1.5f});
    Shape("Target", render::Shapes::Box({1, 2, 1}), Color::FromHex(0xE53935), {2.5f, 1, 6}, {1, 2, 1});

    auto* hose = new GameObject("Stream");
    hose->transform().SetPosition({-2.5f, 3.5f, 0});
    hose->transform().SetRotation(Quaternion::Euler(10, 0, 0));
    auto* ps = hose->AddComponent<fx::ParticleSystem>();
    ps->rateOverTime = 300;
    ps->startSpeed = fx::MinMax(7, 9);
    ps->startSize = fx::MinMax(0.15f, 0.25f);
    ps->startLifetime = 2;
    ps->angle = 6;
    ps->gravityModifier = 1;
    ps->collisionEnabled = true;
    ps->bounce = 0.3f;
    ps->startColor = Color(0.3f, 0.6f, 1.0f, 0.9f);
    ps->colorOverLifetimeEnabled = true;
    // Alpha keys are value, then time as a share of the lifetime: with a 2 second life a particle
    // keeps full alpha until 1.4 seconds, then fades to nothing at 2.
    ps->colorOverLifetime = render::Gradient({{Color::white(), 0}}, {{1, 0}, {1, 0.7f}, {0, 1}});

    auto* hand = new GameObject("Beam");
    // Shares the target's x, and y = 1.2 lies within its height of 0 to 2, so the beam meets the
    // front face at z = 5.5.
    hand->transform().SetPosition({2.5f, 1.2f, 0});
    hand->AddComponent<fx::LaserBeam>()->width = 0.25f;

    auto* bottle = Shape("Bottle", render::Shapes::Cylinder(0.45f, 1.4f, 20), Color(0.9f, 0.95f, 1.0f, 0.35f), {0, 0.7f, 2}, {0, 0, 0});
    bottle->GetComponent<render::MeshRenderer>()->material().blend = render::BlendMode::Transparent;
    auto* liquid = bottle->AddComponent<fx::LiquidFill>();
    // From -0.65 up 1.3 the liquid spans -0.65 to 0.65, just inside the bottle's half height of
    // 0.7, as its radius 0.4 is inside 0.45.
    liquid->height = 1.3f;
    liquid->bottom = -0.65f;
    liquid->radius = 0.4f;
    liquid->SetLevel(0.5f);

    auto* broken = Shape("Broken Bottle", render::Shapes::Cylinder(0.45f, 1.4f, 20), Color(0.9f, 0.95f, 1.0f, 0.35f), {0.5f, 0.7f, 7}, {0, 0, 0});
    auto* shatter = broken->AddComponent<fx::Shatter>();
    shatter->fragmentCount = 24;
    shatter->fragmentSize = 0.25f;

    // The stream gets 1.5 seconds to build up before the smash. Only 12 frames follow, to catch
    // the fragments in flight before the default fadeDuration of 1.2 seconds removes them.
    runtime.RunFor(1.5);
    shatter->Smash();
    runtime.RunFrames(12);
    render::CloseDisplay(runtime);
    std::printf("wrote %s (%d particles)\n", options.screenshotPath.c_str(), ps->particleCount());
    return 0;
}
