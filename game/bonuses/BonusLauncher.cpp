/*
 * Throws a copy of a prefab ahead of the player when its button is clicked: Start connects the
 * click to Launch, which aims, places the copy and pushes it.
 */
#include "game/bonuses/BonusLauncher.h"

#include <cmath>

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"

namespace douse {

void BonusLauncher::Start() {
    QVBehaviour::Start();
    if (!_button) _button = GetComponent<ui::Button>();
    if (_button) _button->onClick.AddListener([this] { Launch(); }, this);
}

engine::GameObject* BonusLauncher::Launch() {
    Game* g = game();
    Player* p = player();
    Character* body = p ? p->character() : nullptr;
    if (!g || g->state() != Game::States::Playing || !body || !_prefab) return nullptr;
    const engine::Transform& b = body->transform();
    // The aim: the selected weapon's direction when it has one, else the body's.
    engine::Vector3 aim = b.forward();
    // An index out of range or an empty slot leaves the body's direction in place.
    if (p->currentMode >= 0 && p->currentMode < static_cast<int>(p->currentParticle.size()))
        if (engine::GameObject* w = p->currentParticle[static_cast<size_t>(p->currentMode)].get()) aim = w->transform().forward();
    engine::Vector3 flat{aim.x, 0, aim.z};
    float len = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    // Height is dropped and the rest scaled to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). An
    // almost vertical aim has no usable heading, so +z stands in and avoids dividing by zero.
    flat = len > 1e-4f ? engine::Vector3{flat.x / len, 0, flat.z / len} : engine::Vector3{0, 0, 1};
    engine::Vector3 at = b.position() + flat * _distance + engine::Vector3{0, _height, 0};
    engine::Transform* parent = g->map ? &g->map->transform() : nullptr;
    engine::GameObject* copy = engine::Instantiate(_prefab, at, engine::Quaternion::LookRotation(flat), parent);
    if (!copy) return nullptr;
    if (_throwingForce > 0) {
        // The push uses the full aim, so an upward tilt still counts here.
        if (auto* rb = copy->GetComponent<engine::Rigidbody>()) rb->AddForce(aim * _throwingForce, engine::ForceMode::Impulse);
        else engine::Log::Error("[bonus] " + _prefab->file() + ": a thrown template needs a Rigidbody", this);
    }
    return copy;
}

}  // namespace douse
