/*
 * Creates effects under the current map and works out when they may be destroyed.
 * SpawnSelfEndingEffect builds on SpawnEffect, asks ParticlesEnd how long the new object's systems
 * can last and schedules the destruction from that. Both spawners return null when nothing was
 * created, and the game, map and sound service are looked up again at each call, so no pointer is
 * kept from one level to the next.
 */
#include "game/projections/ProjectionEffects.h"

#include <algorithm>

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/ParticleSystem.h"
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

float ParticlesEnd(const engine::GameObject& effect) {
    float end = 0;
    for (const fx::ParticleSystem* p : effect.GetComponentsInChildren<fx::ParticleSystem>(true)) {
        if (p->looping) return 0;
        // A duration of 1 s with lifetimes from 0.5 to 1.5 s gives 1 + 1.5 = 2.5; the largest such
        // sum over the systems wins.
        end = std::max(end, p->duration + std::max(p->startLifetime.min, p->startLifetime.max));
    }
    return end;
}

namespace {
// A few physics steps past the last particle's death, so no particle is cut short.
constexpr float kEndMargin = 0.1f;
}  // namespace

engine::GameObject* SpawnSelfEndingEffect(const engine::TemplateRef& effect, engine::Vector3 position, float fallback) {
    // The lifetime of 0 keeps SpawnEffect from scheduling a destruction itself, because the end
    // can be computed only once the object exists.
    engine::GameObject* fx = SpawnEffect(effect, position, 0);
    if (!fx) return nullptr;
    // Finished systems cost a pass every physics step; hundreds of pops wait otherwise.
    const float end = ParticlesEnd(*fx);
    engine::Destroy(fx, end > 0 ? end + kEndMargin : fallback);
    return fx;
}

}  // namespace douse
