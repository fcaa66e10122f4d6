// Shared set-up of the flow tests: a headless runtime with a fixed seed, preferences in
// memory, and scenes and maps built from JSON text under their registered names.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/PlayerModule.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "services/Gearvane.h"

namespace douse {

namespace test {

using engine::Json;

inline Json Parse(const std::string& text) { return Json::parse(text); }

// An ordinary or boss map with `steps` steps 10 units apart; `enemiesPerStep` enemies each.
inline Json MakeMapJson(const std::string& name, int steps, bool boss = false, int enemiesPerStep = 0) {
    Json children = Json::array();
    for (int i = 0; i < steps; ++i) {
        Json step{{"name", "Step" + std::to_string(i)},
                  {"position", {0, 0, 10 * i}},
                  {"components", Json::array({Json{{"type", "Step"}}})}};
        Json enemies = Json::array();
        for (int e = 0; e < enemiesPerStep; ++e)
            // Well aside of the steps' path: a real enemy near the character loses the level.
            enemies.push_back(Json{{"name", "Enemy" + std::to_string(e)},
                                   {"position", {20 + 2 * e, 0, 0}},
                                   {"components", Json::array({Json{{"type", "Enemy"}}})}});
        if (!enemies.empty()) step["children"] = enemies;
        children.push_back(step);
    }
    Json map{{"name", name},
             {"components", Json::array({Json{{"type", "Map"}, {"stepsParent", {{"ref", "steps"}}}, {"isBoss", boss}}})},
             {"children", Json::array({Json{{"id", "steps"}, {"name", "Steps"}, {"children", children}}})}};
    return map;
}

inline engine::TemplateRef MakeMap(const std::string& name, int steps, bool boss = false, int enemiesPerStep = 0) {
    return engine::Template::Parse("Maps/" + name, MakeMapJson(name, steps, boss, enemiesPerStep));
}

struct SceneShape {
    int maps = 8;
    int bossMaps = 2;
    int ignoreFirstMapRandom = 2;
    int steps = 2;
    int enemiesPerStep = 0;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(1234);
        engine::Prefs::DeleteAll();
        gearvane::RegisterComponents();
        RegisterFlowComponents();
        RegisterPlayerComponents();
        RegisterEnemyComponents();
        // The real enemies, with the step's wake-up counted on the way.
        auto& hooks = Step::enemyHooks();
        hooks.activate = [this, wake = hooks.activate](const engine::Handle<Enemy>& e) {
            if (e) ++activations[e.get()];
            wake(e);
        };
    }
    void TearDown() override { Step::enemyHooks() = {}; }

    // Builds the maps and the scene in code and loads it; the first frame is not run.
    void LoadScene(const SceneShape& shape = {}) {
        maps.clear();
        bosses.clear();
        for (int i = 0; i < shape.maps; ++i) maps.push_back(MakeMap("Map" + std::to_string(i + 1), shape.steps, false, shape.enemiesPerStep));
        for (int i = 0; i < shape.bossMaps; ++i) bosses.push_back(MakeMap("Boss" + std::to_string(i + 1), shape.steps, true, shape.enemiesPerStep));
        scene = BuildScene(shape.ignoreFirstMapRandom);
        engine::LoadScene(scene);
        // Map lists are set in code: the templates above exist only in memory.
        selection()->_maps = maps;
        selection()->bossMaps = bosses;
    }

    engine::TemplateRef BuildScene(int ignoreFirst) {
        const char* menus[] = {"menuHome", "menuGame", "menuLose", "menuWin", "menuCustomize"};
        Json game{{"type", "Game"}};
        Json canvas = Json::array();
        for (const char* m : menus) {
            game[m] = {{"ref", m}};
            canvas.push_back(Json{{"id", m}, {"name", m}, {"active", false}, {"components", Json::array({Json{{"type", "AMenu"}}})}});
        }
        Json objects = Json::array({
            Json{{"name", "Player"}, {"components", Json::array({Json{{"type", "Player"}}})},
                 {"children", Json::array({Json{{"name", "Body"}, {"position", {5, 0, -5}}, {"components", Json::array({Json{{"type", "Character"}}})}}})}},
            Json{{"name", "Camera"}, {"id", "camera"}},
            Json{{"name", "Cam"}, {"components", Json::array({Json{{"type", "Cam"}, {"qvCamera", {{"ref", "camera"}}}}})}},
            Json{{"name", "DataManager"}, {"components", Json::array({Json{{"type", "DataManager"}}})}},
            Json{{"name", "ResourcesManager"},
                 {"components", Json::array({Json{{"type", "ResourcesManager"}, {"ignoreFirstMapRandom", ignoreFirst}}})}},
            Json{{"name", "Game"}, {"components", Json::array({game})}},
            Json{{"name", "Canvas"}, {"children", canvas}},
        });
        return engine::Template::Parse("Scenes/Test", Json{{"scene", "Test"}, {"objects", objects}});
    }

    Game* game() const { return QVBehaviour::GAME.get(); }
    ResourcesManager* selection() const { return QVBehaviour::RESOURCESMANAGER.get(); }
    DataManager* data() const { return QVBehaviour::DATAMANAGER.get(); }
    Map* map() const { return game() ? game()->map.get() : nullptr; }
    int MapIndex(const engine::TemplateRef& t) const {
        for (size_t i = 0; i < maps.size(); ++i)
            if (maps[i] == t) return static_cast<int>(i);
        return -1;
    }
    int BossIndex(const engine::TemplateRef& t) const {
        for (size_t i = 0; i < bosses.size(); ++i)
            if (bosses[i] == t) return static_cast<int>(i);
        return -1;
    }
    // Runs frames until pred holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& pred, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            rt.Tick();
        }
        return pred();
    }

    engine::Runtime rt;
    engine::LogCapture log;
    std::vector<engine::TemplateRef> maps, bosses;
    engine::TemplateRef scene;
    std::map<const Enemy*, int> activations;  // wake-ups by the steps, per enemy
};

}  // namespace test
}  // namespace douse
