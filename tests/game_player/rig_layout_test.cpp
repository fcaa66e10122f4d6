// The shipped rig on a phone: its controls and its body keep to the bottom quarter of
// the screen, the controls neither overlap nor leave the screen, and the selected
// weapon's button is the highlighted one.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Screen.h"
#include "platform/render/Components.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

struct ScreenBox {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    void Add(engine::Vector3 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    bool Overlaps(const ScreenBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

ScreenBox BoxOf(engine::GameObject& g) {
    ScreenBox b;
    engine::Vector3 corners[4];
    g.GetComponent<ui::RectTransform>()->GetWorldCorners(corners);
    for (engine::Vector3 c : corners) b.Add(c);
    return b;
}

engine::GameObject* Named(engine::GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (engine::Transform* t : root.transform().children())
        if (engine::GameObject* g = Named(t->gameObject(), name)) return g;
    return nullptr;
}

TEST_F(PlayerTest, TheRigAndItsControlsKeepToTheBottomQuarterOfAPhone) {
    engine::TemplateRef rigTemplate = engine::Resources::LoadTemplate("Player/PlayerRig");
    ASSERT_NE(rigTemplate, nullptr);
    engine::GameObject* rig = rigTemplate->Instantiate();
    auto* player = rig->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    const char* controls[] = {"Temperature", "Cold", "Hot", "WeaponButton0", "WeaponButton1", "WeaponButton2"};
    struct Size {
        int w, h;
    } sizes[] = {{540, 1170}, {1080, 2400}, {480, 854}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine::Screen::SetSize(s.w, s.h);
        rt.Tick();
        rt.Tick();
        const float quarter = s.h * 0.25f;
        std::vector<ScreenBox> boxes;
        for (const char* name : controls) {
            engine::GameObject* g = Named(*rig, name);
            ASSERT_NE(g, nullptr) << name;
            ScreenBox b = BoxOf(*g);
            EXPECT_LE(b.top, quarter) << name;
            EXPECT_GE(b.left, 0) << name;
            EXPECT_LE(b.right, s.w) << name;
            EXPECT_GE(b.bottom, 0) << name;
            boxes.push_back(b);
        }
        // The slider's track and the three buttons (the labels sit beside the track).
        const size_t apart[] = {0, 3, 4, 5};
        for (size_t i : apart)
            for (size_t j : apart)
                if (i < j) {
                    EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << controls[i] << " and " << controls[j];
                }

        // Every visible part of the body, seen at rest by the player's camera.
        const render::Camera* cam = render::Camera::main();
        ASSERT_NE(cam, nullptr);
        float top = 0;
        for (auto* r : rig->GetComponentsInChildren<render::MeshRenderer>()) {
            const render::Mesh* mesh = r->currentMesh();
            if (!mesh || !r->gameObject().activeInHierarchy()) continue;
            for (engine::Vector3 v : mesh->vertices) {
                engine::Vector3 p = cam->WorldToScreenPoint(r->transform().TransformPoint(v));
                if (p.z > 0 && p.x >= 0 && p.x <= s.w) top = std::max(top, p.y);
            }
        }
        EXPECT_LE(top, quarter);
        EXPECT_GT(top, s.h * 0.1f);  // and it is still seen
    }
}

TEST_F(PlayerTest, TheSelectedWeaponsButtonIsHighlighted) {
    engine::GameObject* rig = engine::Resources::LoadTemplate("Player/PlayerRig")->Instantiate();
    auto* player = rig->GetComponent<Player>();
    auto* panel = rig->GetComponentInChildren<WeaponButtons>();
    ASSERT_TRUE(player && panel);
    rt.Tick();
    EXPECT_EQ(panel->highlighted(), player->currentMode);
    player->ChangeMode(2);
    rt.Tick();
    EXPECT_EQ(panel->highlighted(), 2);
    // An empty slot's button cannot be selected and so is never highlighted.
    panel->buttons[2]->GetComponent<ui::Button>()->SetInteractable(false);
    rt.Tick();
    EXPECT_EQ(panel->highlighted(), -1);
}

}  // namespace
}  // namespace douse::test
