// Shared set-up of the player tests: the flow test scene with a small rig in place of
// the bare player - a body with three weapons, two hands, a lever, a selector with its
// grab point and icons, a snap point, a temperature slider on a canvas, the catalogue
// and the swipe source.
#pragma once

#include "game/projections/Projections.h"
#include "platform/fx/FX.h"
#include "game/player/Player.h"
#include "game/player/PlayerModule.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/gestures/TouchProcessor.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Registration.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/UI.h"
#include "tests/game/FlowFixture.h"

namespace douse::test {

class PlayerTest : public FlowTest {
protected:
    using States = Game::States;

    void SetUp() override {
        FlowTest::SetUp();
        render::RegisterComponents();
        ui::RegisterComponents();
        physics::RegisterComponents();
        RegisterPlayerComponents();
        fx::RegisterComponents();  // stream weapons carry effect components
        tween::RegisterComponents();  // and creatures their animations,
        nav::RegisterComponents();    // tornadoes their navigation agents
        RegisterProjectionComponents();
    }

    static Json Obj(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
        Json o{{"name", name}, {"components", components}};
        if (!children.empty()) o["children"] = children;
        return o;
    }

    // A weapon object: an emitter of the water ball, inactive until selected.
    static Json Weapon(const std::string& id) {
        Json w = Obj(id, Json::array({Json{{"type", "PrefabThrower"}, {"_prefabToGenerate", "Player/Projectiles/WaterBall"}}}));
        w["id"] = id;
        w["active"] = false;
        return w;
    }

    Json Rig() {
        Json weapons = Json::array({Weapon("w1"), Weapon("w2"), Weapon("w3")});
        Json body = Obj("Body", Json::array({Json{{"type", "Character"}}}), weapons);
        body["id"] = "body";
        Json icons = Json::array();
        for (int i = 0; i < 3; ++i) {
            Json icon = Obj("Icon" + std::to_string(i), Json::array({Json{{"type", "SpriteRenderer"}}}));
            icon["id"] = "icon" + std::to_string(i);
            icons.push_back(icon);
        }
        Json grab = Obj("Grab");
        grab["id"] = "grab";
        grab["position"] = {0.5, 0.5, 0};
        icons.push_back(grab);
        Json head = Obj("Head", Json::array(), icons);
        head["id"] = "head";
        head["position"] = {-1, 1, 0};
        auto point = [](const std::string& id, Json pos) {
            Json o = Obj(id);
            o["id"] = id;
            o["position"] = pos;
            return o;
        };
        Json slider = Obj("Slider", Json::array({Json{{"type", "RectTransform"}, {"sizeDelta", {400, 60}}},
                                                 Json{{"type", "Slider"}, {"value", 0.5}},
                                                 Json{{"type", "TemperatureControl"}}}));
        slider["id"] = "slider";
        Json canvas = Obj("Controls", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}}}), Json::array({slider}));
        Json player{{"type", "Player"},
                    {"handObject", {{"ref", "hand1"}}},
                    {"handObject2", {{"ref", "hand2"}}},
                    {"tempSwitch", {{"ref", "lever"}}},
                    {"snapPoint", {{"ref", "snap"}}},
                    {"head", {{"ref", "head"}}},
                    {"headInitObj", {{"ref", "grab"}}},
                    {"slider", {{"ref", "slider"}}},
                    {"headSprites", Json::array({Json{{"ref", "icon0"}}, Json{{"ref", "icon1"}}, Json{{"ref", "icon2"}}})},
                    {"mat", {{"color", "#ffffff"}}},
                    {"gradient", {{"colors", Json::array({Json{{"color", "#3060ff"}, {"time", 0}}, Json{{"color", "#ff4020"}, {"time", 1}}})}}}};
        Json catalogue{{"type", "WeaponDatas"},
                       {"_datas", Json::array({Json{{"waterType", 1}, {"prefab", {{"ref", "w1"}}}},
                                               Json{{"waterType", 2}, {"prefab", {{"ref", "w2"}}}},
                                               Json{{"waterType", 3}, {"prefab", {{"ref", "w3"}}}}})}};
        return Obj("Player", Json::array({player, catalogue, Json{{"type", "Inputs"}}}),
                   Json::array({body, head, point("hand1", {1, 0, 0}), point("hand2", {-1, 0, 0}), point("lever", {1.5, 0, 0}),
                                point("snap", {13, 8, 0}), canvas}));
    }

    // The flow scene with the rig as its player; the first frame (Home) is run.
    // With enemies (standing aside), a level stays in play until they are put out.
    void LoadRig(int enemiesPerStep = 0) {
        // The slots a player equipped (this scene has no customize menu): slot n holds
        // weapon n unless a test stored others.
        for (int i = 1; i <= 3; ++i) {
            std::string key = "SLOT" + std::to_string(i) + "1";
            if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, i);
        }
        maps.clear();
        bosses.clear();
        for (int i = 0; i < 8; ++i) maps.push_back(MakeMap("Map" + std::to_string(i + 1), 2, false, enemiesPerStep));
        for (int i = 0; i < 2; ++i) bosses.push_back(MakeMap("Boss" + std::to_string(i + 1), 2, true));
        const char* menus[] = {"menuHome", "menuGame", "menuLose", "menuWin", "menuCustomize"};
        Json gameComponent{{"type", "Game"}};
        Json canvas = Json::array();
        for (const char* m : menus) {
            gameComponent[m] = {{"ref", m}};
            canvas.push_back(Json{{"id", m}, {"name", m}, {"active", false}, {"components", Json::array({Json{{"type", "AMenu"}}})}});
        }
        Json objects = Json::array({
            Rig(),
            Json{{"name", "Camera"}, {"id", "camera"}},
            Json{{"name", "Cam"}, {"components", Json::array({Json{{"type", "Cam"}, {"qvCamera", {{"ref", "camera"}}}}})}},
            Json{{"name", "DataManager"}, {"components", Json::array({Json{{"type", "DataManager"}}})}},
            Json{{"name", "ResourcesManager"}, {"components", Json::array({Json{{"type", "ResourcesManager"}, {"ignoreFirstMapRandom", 2}}})}},
            Json{{"name", "Game"}, {"components", Json::array({gameComponent})}},
            Json{{"name", "Canvas"}, {"children", canvas}},
        });
        scene = engine::Template::Parse("Scenes/PlayerTest", Json{{"scene", "PlayerTest"}, {"objects", objects}});
        engine::LoadScene(scene);
        selection()->_maps = maps;
        selection()->bossMaps = bosses;
        rt.Tick();
    }

    Player* player() const { return QVBehaviour::PLAYER.get(); }
    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* t = player()->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    engine::GameObject* WeaponObject(int i) const { return Find("Body/w" + std::to_string(i + 1)); }

    // One finger: down, one move by (dx, dy), up; each event in its own frame.
    void Swipe(float dx, float dy) {
        auto& q = rt.Service<engine::InputQueue>();
        engine::Vector2 start{270, 600};
        q.Push({engine::PointerEvent::Type::Down, 1, start});
        rt.Tick();
        q.Push({engine::PointerEvent::Type::Move, 1, start + engine::Vector2{dx, dy}});
        rt.Tick();
        q.Push({engine::PointerEvent::Type::Up, 1, start + engine::Vector2{dx, dy}});
        rt.Tick();
    }
};

}  // namespace douse::test
