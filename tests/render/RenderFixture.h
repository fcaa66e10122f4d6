// An offscreen display of a small size with a camera at -Z looking at the origin.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 90, kHeight = 160;
    const engine::Color kClear{0.2f, 0.4f, 0.6f, 1};

    void SetUp() override {
        ASSERT_TRUE(OpenOffscreen());
        ASSERT_TRUE(display->hasGL());
        world = &rt.Service<render::RenderWorld>();
        world->ambientLight = {0.2f, 0.2f, 0.2f, 1};
        auto* cam = new engine::GameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -5});
        camera = cam->AddComponent<render::Camera>();
        camera->fieldOfView = 60;
        camera->backgroundColor = kClear;
        auto* sun = new engine::GameObject("Sun");  // shines along +Z, straight at the camera's view
        light = sun->AddComponent<render::Light>();
        light->color = engine::Color::white();
    }

    // Opens the display at the fixture's size, capturing its frames.
    bool OpenOffscreen() {
        render::DisplayOptions o;
        o.mode = render::DisplayMode::Offscreen;
        o.width = kWidth;
        o.height = kHeight;
        if (!render::OpenDisplay(rt, o)) return false;
        display = &rt.Service<render::Display>();
        display->SetCaptureFrames(true);
        return true;
    }
    // A new GL context: what the renderer uploaded must come back on its own.
    bool ReopenDisplay() {
        render::CloseDisplay(rt);
        return OpenOffscreen();
    }

    engine::GameObject* AddMesh(render::MeshRef mesh, engine::Color color, engine::Vector3 position = {},
                                render::BlendMode blend = render::BlendMode::Opaque) {
        auto* g = new engine::GameObject("Mesh");
        g->transform().SetPosition(position);
        g->AddComponent<render::MeshFilter>()->mesh = std::move(mesh);
        g->AddComponent<render::MeshRenderer>()->materials = {render::MakeMaterial(color, blend)};
        return g;
    }

    engine::Color Pixel(int x, int y) const { return display->lastFrame().GetPixel(x, y); }

    static void ExpectColor(engine::Color got, engine::Color want, float tolerance = 2.5f / 255) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    engine::Runtime rt;
    render::Display* display = nullptr;
    render::RenderWorld* world = nullptr;
    render::Camera* camera = nullptr;
    render::Light* light = nullptr;
};
