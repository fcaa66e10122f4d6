// Shared set-up of the UI tests: a runtime with a screen the size of the reference
// resolution (one canvas unit per pixel) and helpers to build elements and touch them.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UI.h"

namespace uitest {

using engine::GameObject;
using engine::Vector2;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1248, 2688);
        canvasObject = new GameObject("Canvas");
        canvas = canvasObject->AddComponent<ui::Canvas>();
        scaler = canvasObject->AddComponent<ui::CanvasScaler>();
        events = &rt.Service<ui::EventSystem>();
    }
    void TearDown() override { engine::Screen::SetSize(540, 1170); }

    // An element centred at (x, y) pixels with an image catching touches.
    GameObject* Element(const std::string& name, Vector2 center, Vector2 size, engine::Transform* parent = nullptr) {
        auto* g = new GameObject(name, parent ? parent : &canvasObject->transform());
        auto* r = g->AddComponent<ui::RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->sizeDelta = size;
        r->SetAnchoredPosition(center);
        g->AddComponent<ui::Image>();
        return g;
    }
    void Down(Vector2 p, int id = 0) { events->Inject({id, p, ui::PointerInput::Phase::Began}); rt.Tick(); }
    void MoveTo(Vector2 p, int id = 0) { events->Inject({id, p, ui::PointerInput::Phase::Moved}); rt.Tick(); }
    void Up(Vector2 p, int id = 0) { events->Inject({id, p, ui::PointerInput::Phase::Ended}); rt.Tick(); }
    void Tap(Vector2 p) { Down(p); Up(p); }
    // Press at a, move to b in steps, release at b.
    void Drag(Vector2 a, Vector2 b, int steps = 4) {
        Down(a);
        for (int i = 1; i <= steps; ++i) MoveTo(a + (b - a) * (static_cast<float>(i) / steps));
        Up(b);
    }

    engine::Runtime rt;
    GameObject* canvasObject = nullptr;
    ui::Canvas* canvas = nullptr;
    ui::CanvasScaler* scaler = nullptr;
    ui::EventSystem* events = nullptr;
};

}  // namespace uitest
