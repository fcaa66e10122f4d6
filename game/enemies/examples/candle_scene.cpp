// The enemy and prop templates side by side, drawn offscreen into a PNG: full life,
// half life and put out, with a crate and the water bomb.
//   enemies_example [out.png] [--window WxH]
#include <cstdio>
#include <string>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/projections/Projections.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/tween/TweenAnimation.h"
#include "services/Gearvane.h"

using namespace engine;

namespace {
// Gives null when the template cannot be loaded, so callers that go on to use the object test it
// first. The default yaw of 180 turns the models round to face the camera, which stands at
// negative z and looks towards positive z.
GameObject* Place(const char* path, Vector3 pos, float yaw = 180) {
    TemplateRef t = Resources::LoadTemplate(path);
    if (!t) return nullptr;
    return t->Instantiate(nullptr, pos, Quaternion::Euler(0, yaw, 0));
}
}  // namespace

int main(int argc, char** argv) {
    render::DisplayOptions options;
    options.mode = render::DisplayMode::Offscreen;
    options.width = 900;
    options.height = 600;
    options.screenshotPath = "enemies_example.png";
    // An argument that the display parser does not recognise is taken as the output path; if
    // several are given, the last one wins.
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (render::ParseDisplayArgument(argc, argv, i, options, error)) {
            // A recognised argument with a bad value prints its message and, through the comma
            // operator, makes main return 1.
            if (!error.empty()) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        } else {
            options.screenshotPath = argv[i];
        }
    }
    Runtime runtime;
    // Components of all the modules are registered before Place loads the first template, since
    // templates refer to them.
    render::RegisterComponents();
    physics::RegisterComponents();
    nav::RegisterComponents();
    fx::RegisterComponents();
    tween::RegisterComponents();
    douse::RegisterFlowComponents();
    douse::RegisterEnemyComponents();
    douse::RegisterProjectionComponents();
    // Without a display there is nothing to draw, and the exit code is whatever the render module
    // reports for that case.
    if (!render::OpenDisplay(runtime, options)) return render::DisplayExitCode();

    auto* camObj = new GameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 2.6f, -6.5f});
    camObj->transform().SetRotation(Quaternion::Euler(12, 0, 0));
    auto* cam = camObj->AddComponent<render::Camera>();
    cam->fieldOfView = 45;
    cam->backgroundColor = Color(0.55f, 0.78f, 0.95f, 1);
    auto* sun = new GameObject("Sun");
    sun->transform().SetRotation(Quaternion::Euler(45, -25, 0));
    sun->AddComponent<render::Light>();

    Place("Props/Ground", {-1.5f, 0, 2}, 0);
    Place("Props/Ground", {4.5f, 0, 2}, 0);
    // Three copies of one template, told apart further down by damage alone: none, 125 and 1000.
    GameObject* full = Place("Enemies/Candle", {-3.2f, 0, 1.5f});
    GameObject* half = Place("Enemies/Candle", {-1.6f, 0, 1.5f});
    GameObject* out = Place("Enemies/Candle", {0.0f, 0, 1.5f});
    Place("Enemies/CandleSmall", {1.4f, 0, 1.0f});
    Place("Enemies/CandleBig", {3.2f, 0, 2.6f});
    Place("Props/Crate", {-2.6f, 0, 3.6f}, 20);
    Place("Enemies/Lighter", {-0.6f, 0, 4.2f});
    GameObject* furnace = Place("Enemies/Furnace", {1.6f, 0, 4.6f});
    // The swing needs no Game in the scene: FurnaceController moves the door outside its check for
    // the Playing state. The furnace template must carry the controller on its root, as the result
    // of GetComponent is used directly.
    if (furnace) furnace->GetComponent<douse::FurnaceController>()->OpenDoor();
    GameObject* bomb = Place("Projections/WaterBomb", {1.4f, 2.2f, 1.0f});
    // Kinematic, so the bomb hangs at its height of 2.2 instead of falling while the scene runs.
    if (bomb) bomb->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // The scene runs two frames before the damage, so the hits land on enemies already taking part
    // in the update loop.
    runtime.RunFrames(2);
    if (half) half->GetComponent<douse::Enemy>()->ReceiveDamage(125, douse::DamageType::NEUTRAL);
    if (out) out->GetComponent<douse::Enemy>()->ReceiveDamage(1000, douse::DamageType::NEUTRAL);
    (void)full;
    // Leaves time for the damage effects and the furnace door to play before the display is
    // closed.
    runtime.RunFor(0.8);
    render::CloseDisplay(runtime);
    return 0;
}
