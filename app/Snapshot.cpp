/*
 * Builds a JSON picture of the running game and writes it to a file. TakeSnapshot reads the game's
 * shared objects and the ad state, then walks two trees: the map's for living enemies and each
 * canvas's for interface elements. Both walks are recursive and only read the scene. Keys come out
 * in the order they are assigned, because the JSON type is the ordered one.
 */
#include "app/Snapshot.h"

#include <cmath>
#include <fstream>

#include "game/enemies/Enemy.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Player.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "app/SceneQuery.h"

namespace douse {

namespace {

using Json = nlohmann::ordered_json;

// Keeps one decimal, halves going away from zero: 0.25 becomes 2.5, rounds to 3 and gives 0.3;
// -0.25 gives -0.3.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

Json Element(const engine::GameObject& g) {
    Json e{{"name", g.name()}, {"path", PathOf(g)}};
    if (const auto* text = g.GetComponent<ui::Text>()) e["text"] = text->text;
    e["shown"] = g.activeInHierarchy();
    if (const auto* s = g.GetComponent<ui::Selectable>()) e["enabled"] = s->IsInteractable();
    if (const auto* r = g.GetComponent<ui::RectTransform>()) {
        ui::Rect rect = r->worldRect();
        e["rect"] = {Rounded(rect.x), Rounded(rect.y), Rounded(rect.width), Rounded(rect.height)};
    }
    if (!g.activeInHierarchy()) return e;
    Json children = Json::array();
    // A child without a RectTransform is skipped with everything beneath it, as is one being
    // destroyed. Inactive children still get an entry, since the check above stops only their own
    // descent.
    for (const engine::Transform* c : g.transform().children())
        if (c->gameObject().GetComponent<ui::RectTransform>() && !c->gameObject().destroying())
            children.push_back(Element(c->gameObject()));
    if (!children.empty()) e["children"] = std::move(children);
    return e;
}

void LivingEnemies(const engine::Transform& t, Json& out) {
    for (const engine::Transform* c : t.children()) {
        const engine::GameObject& g = c->gameObject();
        // Leaves out the whole branch, so an active enemy flag under a switched-off parent is not
        // reached.
        if (!g.activeInHierarchy()) continue;
        if (const Enemy* e = g.GetComponent<Enemy>(); e && !e->IsDead()) {
            engine::Vector3 p = c->position();
            out.push_back({{"name", g.name()}, {"position", {Rounded(p.x), Rounded(p.y), Rounded(p.z)}}});
        }
        // Runs for enemies too, dead ones included, so a living enemy nested under a dead one is
        // still listed.
        LivingEnemies(*c, out);
    }
}

const char* AdShowing() {
    switch (sdk::AdMediation::Get().overlay().kind) {
        case sdk::AdOverlay::Kind::Interstitial: return "interstitial";
        case sdk::AdOverlay::Kind::Rewarded: return "rewarded";
        case sdk::AdOverlay::Kind::Consent: return "consent";
        case sdk::AdOverlay::Kind::None: break;
    }
    return nullptr;
}

}  // namespace

Json TakeSnapshot(engine::Runtime& rt) {
    // Each of these pointers may be null; the fields below then fall back to "None", 0, false,
    // null or an empty list.
    Game* game = QVBehaviour::GAME.get();
    DataManager* data = QVBehaviour::DATAMANAGER.get();
    Map* map = game ? game->map.get() : nullptr;
    Player* player = QVBehaviour::PLAYER.get();
    // Time is rounded to milliseconds: 1.23456 becomes 1.235.
    Json s{{"frame", rt.frameCount()}, {"game_time", std::round(rt.time() * 1000) / 1000}};
    s["state"] = game ? ToString(game->state()) : "None";
    s["level"] = data ? data->GetLevel() : 0;
    s["boss_level"] = data ? data->BossLevel() : 0;
    s["map"] = map ? Json(map->gameObject().templateName()) : Json();
    s["boss_map"] = map && map->isBoss;

    Json equipped = Json::array();
    if (player)
        for (const auto& w : player->currentParticle) equipped.push_back(w ? Json(w->name()) : Json());
    s["weapons"] = {{"equipped", equipped}, {"selected", player ? Json(player->currentMode) : Json()}};

    Json enemies = Json::array();
    if (map) LivingEnemies(map->transform(), enemies);
    s["enemies"] = std::move(enemies);

    Json bonuses = Json::array();
    if (player) {
        if (player->TripleBonus()) bonuses.push_back("triple");
        if (player->FireRateBonus()) bonuses.push_back("fire_rate");
        if (player->GeysirBonus()) bonuses.push_back("geysir");
    }
    s["bonuses"] = std::move(bonuses);
    s["language"] = nullptr;
    const char* ad = AdShowing();
    s["advertisement"] = ad ? Json(ad) : Json();
    s["banner"] = sdk::AdMediation::Get().banner().visible && sdk::AdMediation::Get().banner().loaded;

    Json ui = Json::array();
    if (auto* canvases = rt.FindService<ui::CanvasRegistry>())
        for (ui::Canvas* c : canvases->Sorted()) ui.push_back(Element(c->gameObject()));
    s["ui"] = std::move(ui);
    return s;
}

bool WriteSnapshot(engine::Runtime& rt, const std::string& file) {
    std::ofstream out(file);
    out << TakeSnapshot(rt).dump(2) << "\n";
    // Closing flushes what is still buffered, so the result below also reflects a write that fails
    // only at the end.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace douse
