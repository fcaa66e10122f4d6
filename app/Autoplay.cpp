#include "app/Autoplay.h"

#include "game/enemies/EnemyStats.h"
#include "platform/sdk/ads/AdMediation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/bonuses/BonusMenu.h"
#include "game/bonuses/BonusModule.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "game/flow/Step.h"
#include "game/player/PlayerControls.h"
#include "game/player/PrefabThrower.h"
#include "game/projections/Projections.h"
#include "platform/fx/ParticleSystem.h"
#include "game/ui/DragDrop.h"
#include "game/ui/MenuCustomize.h"
#include "game/ui/Menus.h"
#include "game/projections/Projection.h"
#include "game/projections/WaterProjection_Bomb.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UI.h"
#include "services/AdsManager.h"
#include "services/QVManager.h"
#include "game/ui/Menus.h"

namespace douse {

namespace {

using States = Game::States;
constexpr int kFinger = 7;

// The bot's hand: pointer events queued for the coming frames, one per frame.
class Hand {
public:
    explicit Hand(engine::Runtime& rt) : rt_(rt) {}
    bool busy() const { return next_ < events_.size(); }
    void Tap(engine::Vector2 at) {
        Queue(engine::PointerEvent::Type::Down, at);
        Queue(engine::PointerEvent::Type::Up, at);
    }
    // A pan of `by` pixels in `steps` movements.
    void Pan(engine::Vector2 from, engine::Vector2 by, int steps) {
        Queue(engine::PointerEvent::Type::Down, from);
        for (int i = 1; i <= steps; ++i) Queue(engine::PointerEvent::Type::Move, from + by * (static_cast<float>(i) / steps));
        Queue(engine::PointerEvent::Type::Up, from + by);
    }
    // Pushes the next event, if any; called once before each frame.
    void Step() {
        if (!busy()) {
            events_.clear();
            next_ = 0;
            return;
        }
        rt_.Service<engine::InputQueue>().Push(events_[next_++]);
    }

private:
    void Queue(engine::PointerEvent::Type type, engine::Vector2 at) { events_.push_back({type, kFinger, at}); }
    engine::Runtime& rt_;
    std::vector<engine::PointerEvent> events_;
    size_t next_ = 0;
};

float SignedAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

// The nearest living creature under `t`, as a person picks the closest threat.
void NearestEnemy(const engine::Transform& t, engine::Vector3 from, const Enemy*& best, float& bestDistance) {
    for (engine::Transform* c : t.children()) {
        engine::GameObject& g = c->gameObject();
        if (!g.activeInHierarchy()) continue;
        if (const Enemy* e = g.GetComponent<Enemy>(); e && !e->IsDead()) {
            float d = (c->position() - from).magnitude();
            if (d < bestDistance) best = e, bestDistance = d;
        }
        NearestEnemy(*c, from, best, bestDistance);
    }
}

// The middle of what the player sees of a creature (its shapes), so a candle knocked
// over is aimed at where it lies.
engine::Vector3 AimSpot(const Enemy& e) {
    if (const engine::Collider* c = e.GetComponent<engine::Collider>(); c && c->enabled())
        return e.transform().TransformPoint(c->center());
    return e.transform().position() + engine::Vector3{0, 0.6f, 0};
}

// A living boss's hit volume under `t` (the furnace's mouth), aimed at once its
// minions are out.
const BossFlame* BossTarget(const engine::Transform& t) {
    for (engine::Transform* c : t.children()) {
        engine::GameObject& g = c->gameObject();
        if (!g.activeInHierarchy()) continue;
        if (const BossFlame* f = g.GetComponent<BossFlame>(); f && f->FlameOwner() && f->FlameOwner()->isAlive()) return f;
        if (const BossFlame* f = BossTarget(*c)) return f;
    }
    return nullptr;
}

// Where the bot wants the stream to go: the nearest creature, else a boss, else the next step.
bool AimPoint(const Character& body, engine::Vector3& out) {
    Game* game = QVBehaviour::GAME.get();
    Map* map = game ? game->map.get() : nullptr;
    if (map) {
        const Enemy* enemy = nullptr;
        float distance = 1e30f;
        NearestEnemy(map->transform(), body.transform().position(), enemy, distance);
        if (enemy) {
            out = AimSpot(*enemy);
            return true;
        }
        if (const BossFlame* f = BossTarget(map->transform())) {
            const engine::Collider* c = f->GetComponent<engine::Collider>();
            out = c ? f->transform().TransformPoint(c->center()) : f->transform().position();
            return true;
        }
    }
    if (map) {
        int next = map->actualStep + 1;
        if (next >= 0 && next < static_cast<int>(map->steps.size()) && map->steps[static_cast<size_t>(next)]) {
            out = map->steps[static_cast<size_t>(next)]->transform().position() + engine::Vector3{0, 1, 0};
            if ((out - body.transform().position()).magnitude() > 1) return true;
        }
    }
    out = body.transform().position() + engine::Vector3{0, 1, 10};
    return true;
}

// The node the weapons hang from: the bot aims with it, as a person aims with the stream.
const engine::Transform* WeaponNode(const Character& body) {
    for (const engine::Transform* t : body.transform().children()) {
        if (t->gameObject().name() == "Weapons") return t;
        for (const engine::Transform* c : t->children())
            if (c->gameObject().name() == "Weapons") return c;
    }
    return nullptr;
}

// The lower launch angle (radians above the horizontal) that lands a body thrown at
// `speed` under gravity `g` on a point `x` away and `y` higher.
bool LaunchAngle(float speed, float g, float x, float y, float& angle) {
    const float v2 = speed * speed;
    float root = v2 * v2 - g * (g * x * x + 2 * y * v2);
    if (x < 1e-3f) return false;
    // Out of reach: the farthest throw, so the splash lands as near as it can.
    angle = root < 0 ? 0.785398f : std::atan((v2 - std::sqrt(root)) / (g * x));
    return true;
}

// How what the live weapon sends out flies: its launch speed (0 for the beam, which
// is aimed straight) and the gravity it falls under.
struct Flight {
    float speed = 0;
    float gravity = 0;
};

// What the bot has learnt of each thrown template from its throws: the gravity its
// projectile falls under, and its mass.
struct Thrown {
    float mass = 0.6f;
    float gravity = 2.7f * 9.81f;
};

// The gravity a thrown body feels: its own (when it has it) plus the force some
// projectiles add each physics step, over their mass (the bomb's weight of gravity,
// the bubbles' three).  A homing fish flies straight at first and then steers by itself.
Thrown LearnThrown(const engine::GameObject& g) {
    Thrown t;
    const engine::Rigidbody* rb = g.GetComponent<engine::Rigidbody>();
    if (rb) t.mass = std::max(rb->mass(), 1e-3f);
    float k = rb && rb->useGravity() ? 1.0f : 0.0f;
    if (g.GetComponent<WaterProjection_Bomb>()) k += 1.0f / t.mass;
    if (g.GetComponent<WaterProjection_BouncingBubble>() || g.GetComponent<WaterProjection_BubbleBouncingChild>())
        k += 3.0f / t.mass;
    // Creature projections pull themselves down by a gravity step over their mass.
    if (g.GetComponent<Projection>()) k += engine::Time::fixedDeltaTime() / t.mass;
    t.gravity = k * 9.81f;
    return t;
}

Flight LiveFlight(const Character& body, const std::map<std::string, Thrown>& learnt) {
    if (const auto* stream = body.GetComponentInChildren<WaterProjectiion_FlushCurved>()) {
        if (const fx::ParticleSystem* ps = stream->_particleSystem.get())
            return {(ps->startSpeed.min + ps->startSpeed.max) / 2, 9.81f * ps->gravityModifier};
    }
    const PrefabThrower* thrower = body.GetComponentInChildren<PrefabThrower>();
    if (!thrower || !thrower->_prefabToGenerate) return {};
    Thrown t;
    if (auto it = learnt.find(thrower->_prefabToGenerate->name()); it != learnt.end()) t = it->second;
    return {thrower->_throwingForce / t.mass, t.gravity};
}

float Yaw(engine::Vector3 d) { return std::atan2(d.x, d.z) * 57.2957795f; }
float Pitch(engine::Vector3 d) { return -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.2957795f; }

// A pan that turns the weapons toward `target` (0.1 degree per reference pixel).  What
// falls on its way (a thrown body, a curved stream) is aimed above the target on the
// arc that reaches it; the beam and what flies straight are aimed at it.
engine::Vector2 PanToward(const Character& body, engine::Vector3 target, const Flight& flight) {
    const engine::Transform* node = WeaponNode(body);
    engine::Vector3 origin = node ? node->position() : body.transform().position() + engine::Vector3{0, 1.18f, 0};
    engine::Vector3 facing = node ? node->forward() : body.transform().forward();
    engine::Vector3 to = target - origin;
    float wantPitch = Pitch(to), angle = 0;
    if (flight.speed > 0 && flight.gravity > 0.1f &&
        LaunchAngle(flight.speed, flight.gravity, std::sqrt(to.x * to.x + to.z * to.z), to.y, angle))
        wantPitch = -angle * 57.2957795f;
    float s = static_cast<float>(engine::Screen::height()) / 2688.0f;
    float dx = SignedAngle(Yaw(to) - Yaw(facing)) * 10.0f * s;
    float dy = -SignedAngle(wantPitch - Pitch(facing)) * 10.0f * s;
    return {dx, dy};
}

// Leads an arc: a creature walking at the player has moved on by the time a thrown
// projectile lands, so the bot aims where it will be.
engine::Vector3 LeadArc(const Character& body, engine::Vector3 target, float launchSpeed) {
    Game* game = QVBehaviour::GAME.get();
    Map* map = game ? game->map.get() : nullptr;
    if (!map || launchSpeed <= 0) return target;
    const Enemy* enemy = nullptr;
    float distance = 1.5f;
    NearestEnemy(map->transform(), target, enemy, distance);
    engine::NavMeshAgent* agent = enemy ? enemy->agent() : nullptr;
    if (!agent || !agent->enabled()) return target;
    engine::Vector3 to = target - body.transform().position();
    float flight = std::sqrt(to.x * to.x + to.z * to.z) / (launchSpeed * 0.8f);
    engine::Vector3 v = agent->velocity();
    return target + engine::Vector3{v.x, 0, v.z} * flight;
}

engine::Vector2 Center(const engine::Component& c) {
    if (auto* r = c.GetComponent<ui::RectTransform>()) return r->worldRect().center();
    engine::Vector3 p = c.transform().position();
    return {p.x, p.y};
}

// The first active, interactable button under an object, by depth-first search.
ui::Button* ActiveButton(engine::GameObject* g) {
    if (!g || !g->activeInHierarchy()) return nullptr;
    for (ui::Button* b : g->GetComponentsInChildren<ui::Button>())
        if (b->IsInteractable()) return b;
    return nullptr;
}

// A person closes a full-screen advertisement as soon as it lets them, and watches a
// rewarded one to its end to earn the reward.
void CloseAdWhenAllowed() {
    sdk::AdMediation& ads = sdk::AdMediation::Get();
    const sdk::AdOverlay& o = ads.overlay();
    if (o.kind == sdk::AdOverlay::Kind::Rewarded && !o.rewardGranted) return;
    if (o.closeAllowed()) ads.Close();
}

MenuCustomize* Customize(Game& game) { return dynamic_cast<MenuCustomize*>(game.menuCustomize.get()); }

// The three equipped kinds by name, as the customize menu holds them.
nlohmann::ordered_json EquippedNames(Game& game) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    MenuCustomize* menu = Customize(game);
    for (int i = 0; i < 3; ++i) {
        DragDrop* slot = menu ? menu->Slot(i) : nullptr;
        names.push_back(std::string(ToString(slot ? slot->waterType() : WaterProjectionType::NONE)));
    }
    return names;
}

// The kinds the customize menu offers unlocked, slots and list together.
std::vector<WaterProjectionType> UnlockedKinds(Game& game) {
    std::vector<WaterProjectionType> kinds;
    MenuCustomize* menu = Customize(game);
    if (!menu) return kinds;
    for (auto* group : {menu->_groupEquiped.get(), menu->_groupUnequiped.get()})
        if (group)
            for (DragDrop* dd : group->GetComponentsInChildren<DragDrop>(true))
                if (!dd->_is_lock && dd->waterType() != WaterProjectionType::NONE) kinds.push_back(dd->waterType());
    return kinds;
}

int Impressions(sdk::AdFormat f) { return sdk::AdMediation::Get().impressions(f); }

const char* ResultName(States s) {
    return s == States::Win ? "win" : s == States::Lose ? "lose" : "timeout";
}

// The bonus offer on the home screen, when it is open.
BMReward* OpenOffer(Game& game) {
    AMenu* home = game.menuHome.get();
    auto* offer = home ? dynamic_cast<BMReward*>(home->bonusMenu()) : nullptr;
    return offer && offer->gameObject().activeInHierarchy() ? offer : nullptr;
}

// A person takes the offer (watching the rewarded advertisement) or declines it; either
// way the play button comes back.  Returns "accept", "decline" or "" when nothing was open.
std::string AnswerOffer(engine::Runtime& rt, Hand& hand, Game& game, bool accept) {
    BMReward* offer = OpenOffer(game);
    auto* home = dynamic_cast<MenuHome*>(game.menuHome.get());
    if (!offer || !home || !home->bPlay) return "";
    auto playBack = [home] { return home->bPlay->gameObject().activeInHierarchy(); };
    ui::Button* pick = nullptr;
    for (const auto& b : offer->bonusBtn())
        if (b && b->bActivate && b->bActivate->IsInteractable()) {
            pick = b->bActivate.get();
            break;
        }
    if (accept && pick) {
        // The advertisement may still be loading: a person waits a moment for it.
        gearvane::QVManager* qv = gearvane::QVManager::instance.get();
        gearvane::AdsManager* ads = qv ? qv->adsManager.get() : nullptr;
        for (int i = 0; ads && i < 600 && !ads->IsRewardedAdReady() && !rt.quitRequested(); ++i) rt.Tick();
        // The offer's row is laid out when drawn; a run without a window lays it out here.
        if (engine::Transform* row = pick->transform().parent())
            if (auto* layout = row->gameObject().GetComponent<ui::LayoutGroup>()) layout->Arrange();
        hand.Tap(Center(*pick));
        for (int i = 0; i < 3600 && !playBack() && !rt.quitRequested(); ++i) {
            // Nothing came on screen: the tap did nothing, so the offer stays as it was.
            if (i == 30 && !sdk::AdMediation::Get().overlay().visible()) break;
            // The reward comes only to whoever watches the advertisement to its end.
            const sdk::AdOverlay& ad = sdk::AdMediation::Get().overlay();
            if (ad.kind != sdk::AdOverlay::Kind::Rewarded || ad.rewardGranted) CloseAdWhenAllowed();
            hand.Step();
            rt.Tick();
        }
        if (playBack()) return "accept";
    }
    // Declined, or no rewarded advertisement came: no thanks.
    if (offer->bNoThanks && offer->bNoThanks->gameObject().activeInHierarchy()) hand.Tap(Center(*offer->bNoThanks));
    for (int i = 0; i < 3600 && !playBack() && !rt.quitRequested(); ++i) {
        CloseAdWhenAllowed();
        hand.Step();
        rt.Tick();
    }
    return "decline";
}

// The in-game bonus buttons on screen that can be pressed now.
std::vector<ui::Button*> BonusButtonsReady(Game& game) {
    std::vector<ui::Button*> out;
    auto* menu = dynamic_cast<MenuGame*>(game.menuGame.get());
    if (!menu) return out;
    for (ui::Button* b : {menu->bBottle.get(), menu->bTyphoon.get()})
        if (b && b->gameObject().activeInHierarchy() && b->IsInteractable()) out.push_back(b);
    return out;
}

}  // namespace

// Runs frames, feeding the hand and closing advertisements, until done() or the cap.
template <class Done>
void DriveUntil(engine::Runtime& rt, Hand& hand, int cap, Done done) {
    for (int i = 0; i < cap && !done() && !rt.quitRequested(); ++i) {
        CloseAdWhenAllowed();
        hand.Step();
        rt.Tick();
    }
}

// On the home screen after a win that unlocked `kind`: opens the customize menu, puts the
// weapon into a slot (a drag or two quick taps, by the seed) unless it already holds
// one, and closes the menu with DONE.
void EquipFromCustomize(engine::Runtime& rt, Hand& hand, Game& game, WaterProjectionType kind) {
    MenuCustomize* menu = Customize(game);
    auto* home = dynamic_cast<MenuHome*>(game.menuHome.get());
    if (!menu || !home || !home->bCustom || !home->bCustom->IsInteractable()) return;
    hand.Tap(Center(*home->bCustom));
    DriveUntil(rt, hand, 120, [&] { return !hand.busy() && menu->gameObject().activeInHierarchy(); });
    if (!menu->gameObject().activeInHierarchy()) return;
    DriveUntil(rt, hand, 10, [] { return false; });
    DragDrop* icon = nullptr;
    if (menu->_groupUnequiped)
        for (DragDrop* dd : menu->_groupUnequiped->GetComponentsInChildren<DragDrop>())
            if (dd->waterType() == kind && !dd->_is_lock) icon = dd;
    if (icon) {
        DragDrop* slot = menu->Slot(engine::Random::Range(0, 3));
        if (slot) {
            engine::Vector2 from = Center(*icon), to = Center(*slot);
            if (engine::Random::Range(0, 2) == 0) {
                hand.Pan(from, to - from, 12);
            } else {
                hand.Tap(from);
                hand.Tap(to);
            }
            DriveUntil(rt, hand, 120, [&] { return !hand.busy(); });
            DriveUntil(rt, hand, 20, [] { return false; });  // the lone selection of a drag lapses
        }
    }
    if (rt.quitRequested()) return;
    if (menu->_done && menu->_done->IsInteractable()) hand.Tap(Center(*menu->_done));
    DriveUntil(rt, hand, 120, [&] { return !hand.busy() && !menu->gameObject().activeInHierarchy(); });
}

int RunAutoplay(engine::Runtime& rt, const AutoplayOptions& options) {
    auto wallStart = std::chrono::steady_clock::now();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    int throws = 0;
    std::map<std::string, Thrown> learnt;
    int listener = PrefabThrower::Thrown.AddListener([&throws, &learnt](engine::GameObject& g) {
        ++throws;
        learnt[g.templateName()] = LearnThrown(g);
    });
    Hand hand(rt);
    int exitCode = 0;
    // Its own source, so the answers to the offers leave the game's random draws alone.
    std::mt19937 offerChoice(static_cast<uint32_t>(options.seed * 2654435761u + 7));

    for (int n = 0; n < options.levels && !rt.quitRequested(); ++n) {
        // The home screen, with the level built (or a level a script has started).
        const bool started = n == 0 && QVBehaviour::GAME && QVBehaviour::GAME->state() == States::Playing;
        for (int i = 0; !started && i < 600 && !(QVBehaviour::GAME && QVBehaviour::GAME->state() == States::Home) && !rt.quitRequested();
             ++i)
            rt.Tick();
        if (rt.quitRequested()) break;
        Game* game = QVBehaviour::GAME.get();
        if (!game || (!started && game->state() != States::Home)) {
            engine::Log::Error("[autoplay] the game never reached its home screen; stopping");
            exitCode = 1;
            break;
        }
        std::string mapName = game->map ? game->map->gameObject().templateName() : "";
        std::vector<WaterProjectionType> unlockedBefore = UnlockedKinds(*game);
        nlohmann::ordered_json weapons = EquippedNames(*game);
        int level = QVBehaviour::DATAMANAGER ? QVBehaviour::DATAMANAGER->GetLevel() : n + 1;

        // A level's advertisements: from its home screen (the offer, PLAY) to the next one.
        const int interstitials0 = Impressions(sdk::AdFormat::Interstitial);
        const int rewardeds0 = Impressions(sdk::AdFormat::Rewarded);
        // The bonus offer: taken on some visits, declined on others.
        const bool accept = options.offers == OfferAnswer::Random ? std::bernoulli_distribution(0.5)(offerChoice)
                                                                   : options.offers == OfferAnswer::Accept;
        std::string offer = started ? "" : AnswerOffer(rt, hand, *game, accept);
        while (hand.busy() && !rt.quitRequested()) {
            hand.Step();
            rt.Tick();
        }
        // Press play when the home menu has a button; otherwise start the level directly.
        if (ui::Button* play = started ? nullptr : ActiveButton(game->menuHome ? &game->menuHome->gameObject() : nullptr)) {
            hand.Tap(Center(*play));
            // An interstitial may come first; it pauses the game until it is closed.
            for (int i = 0; i < 3600 && game->state() == States::Home && !rt.quitRequested(); ++i) {
                CloseAdWhenAllowed();
                hand.Step();
                rt.Tick();
            }
        }
        if (rt.quitRequested()) break;
        if (game->state() == States::Home) game->SetState(States::Playing);

        nlohmann::ordered_json active = nlohmann::ordered_json::array();
        for (Bonus* b : BonusModule::GetActiveBonuses()) active.push_back(b->key);
        throws = 0;
        douse::EnemyStats& stats = rt.Service<douse::EnemyStats>();
        stats = douse::EnemyStats(rt);
        double start = rt.time();
        double nextAim = 0, nextSwitch = 4 + engine::Random::Range(0.0f, 4.0f), nextBonus = 3;
        // A boss fight runs over several waves: it gets three times an ordinary level's time.
        Map* playedMap = game->map.get();
        const double timeout = options.levelTimeout * (playedMap && playedMap->isBoss ? 3.0 : 1.0);
        // Real frames bound the level too: game time stands still while an advertisement shows.
        long frameCap = static_cast<long>(timeout * 60.0 * 4.0) + 600;
        for (long frame = 0; game->state() == States::Playing && rt.time() - start < timeout &&
                             !rt.quitRequested() && frame < frameCap;
             ++frame) {
            CloseAdWhenAllowed();
            double t = rt.time() - start;
            Player* player = QVBehaviour::PLAYER.get();
            Character* body = player ? player->character() : nullptr;
            if (!hand.busy() && body && t >= nextAim) {
                engine::Vector3 target;
                if (AimPoint(*body, target)) {
                    const Flight flight = LiveFlight(*body, learnt);
                    const engine::Vector3 aim = flight.gravity > 0.1f ? LeadArc(*body, target, flight.speed) : target;
                    engine::Vector2 by = PanToward(*body, aim, flight);
                    if (by.magnitude() > 2) {
                        engine::Vector2 from{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.62f};
                        hand.Pan(from, by, 6);
                    }
                }
                nextAim = t + 0.4;
            }
            if (!hand.busy() && t >= nextSwitch) {
                std::vector<WeaponButton*> buttons;
                for (engine::GameObject* root : rt.activeScene().rootObjects())
                    for (WeaponButton* b : root->GetComponentsInChildren<WeaponButton>())
                        if (auto* button = b->GetComponent<ui::Button>();
                            button && button->IsInteractable() && (!player || b->slot != player->currentMode))
                            buttons.push_back(b);
                if (!buttons.empty()) hand.Tap(Center(*buttons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(buttons.size())))]));
                nextSwitch = t + 6 + engine::Random::Range(0.0f, 6.0f);
            }
            if (!hand.busy() && t >= nextBonus) {
                std::vector<ui::Button*> ready = BonusButtonsReady(*game);
                if (!ready.empty()) hand.Tap(Center(*ready[static_cast<size_t>(frame % static_cast<long>(ready.size()))]));
                nextBonus = t + 5;
            }
            hand.Step();
            rt.Tick();
        }
        // Stopped from outside (a frame count, a closed window): leave the moment as it is.
        if (rt.quitRequested()) break;
        // Lift a finger left down mid-gesture.
        while (hand.busy()) {
            hand.Step();
            rt.Tick();
        }

        States end = game->state();
        double seconds = rt.time() - start;
        const char* result = ResultName(end);
        std::printf("[autoplay] level %d (%s): %s after %.1f s, %d throws\n", level, mapName.c_str(), result, seconds, throws);
        std::fflush(stdout);
        levels.push_back({{"level", level},
                          {"map", mapName},
                          {"result", result},
                          {"game_seconds", std::round(seconds * 1000) / 1000},
                          {"throws", throws},
                          {"enemies_killed", stats.enemiesKilled},
                          {"revivals", stats.revivals},
                          {"weapons", weapons},
                          {"bonuses", active}});
        if (!offer.empty()) levels.back()["offer"] = offer;
        if (options.stayOnLastResult && n + 1 == options.levels) {
            levels.back()["interstitials"] = Impressions(sdk::AdFormat::Interstitial) - interstitials0;
            levels.back()["rewardeds"] = Impressions(sdk::AdFormat::Rewarded) - rewardeds0;
            break;
        }
        // Back to the home screen through the menu on screen, closing the advertisement
        // that may come in between.
        DriveUntil(rt, hand, 90, [] { return false; });
        // Sometimes a person takes the rewarded unlock the win menu offers, watches it to
        // the end and lets the bar run to the weapon.
        auto* win = dynamic_cast<MenuWin*>(game->menuWin.get());
        if (end == States::Win && win && win->bUnlock && win->bUnlock->IsInteractable() &&
            win->bUnlock->gameObject().activeInHierarchy() && engine::Random::Range(0, 4) == 0) {
            hand.Tap(Center(*win->bUnlock));
            DriveUntil(rt, hand, 60 * 20, [&] {
                return !hand.busy() && !sdk::AdMediation::Get().overlay().visible() && win->bClaim &&
                       win->bClaim->gameObject().activeInHierarchy();
            });
        }
        AMenu* menu = end == States::Win ? game->menuWin.get() : end == States::Lose ? game->menuLose.get() : game->menuGame.get();
        ui::Button* back = ActiveButton(menu ? &menu->gameObject() : nullptr);
        if (back) hand.Tap(Center(*back));
        DriveUntil(rt, hand, back ? 3600 : 0, [&] { return game->state() == States::Home; });
        levels.back()["interstitials"] = Impressions(sdk::AdFormat::Interstitial) - interstitials0;
        levels.back()["rewardeds"] = Impressions(sdk::AdFormat::Rewarded) - rewardeds0;
        // A frame count leaves the moment on screen as it is.
        if (rt.quitRequested()) break;
        if (game->state() != States::Home) game->SetState(States::Home);
        // A new weapon: equip it before the next level.
        if (game->state() == States::Home && !rt.quitRequested()) {
            rt.RunFrames(30);
            for (WaterProjectionType kind : UnlockedKinds(*game))
                if (std::find(unlockedBefore.begin(), unlockedBefore.end(), kind) == unlockedBefore.end()) {
                    EquipFromCustomize(rt, hand, *game, kind);
                    break;
                }
        }
    }
    PrefabThrower::Thrown.RemoveListener(listener);

    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!options.reportFile.empty()) {
        nlohmann::ordered_json report{{"seed", options.seed}, {"wall_seconds", std::round(wall * 1000) / 1000}, {"levels", levels}};
        std::ofstream out(options.reportFile);
        out << report.dump(2) << "\n";
        if (!out) {
            engine::Log::Error("[autoplay] cannot write the report to " + options.reportFile);
            return 1;
        }
    }
    return exitCode;
}

}  // namespace douse
