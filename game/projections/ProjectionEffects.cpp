#include "game/projections/ProjectionEffects.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Runtime.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

gearvane::SoundManager* ProjectionSound() {
    gearvane::QVManager* qv = QVBehaviour::QVMANAGER.get();
    return qv ? qv->soundManager.get() : nullptr;
}

engine::GameObject* SpawnEffect(const engine::TemplateRef& effect, engine::Vector3 position, float lifetime) {
    if (!effect) return nullptr;
    Game* g = QVBehaviour::GAME.get();
    Map* map = g ? g->map.get() : nullptr;
    if (map && map->gameObject().destroying()) return nullptr;
    engine::GameObject* fx = effect->Instantiate(map ? &map->transform() : nullptr);
    if (!fx) return nullptr;
    fx->transform().SetPosition(position);
    if (lifetime > 0) engine::Destroy(fx, lifetime);
    return fx;
}

}  // namespace douse
