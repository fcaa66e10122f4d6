// Helpers the projections share for their end-of-life effects and sounds.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace gearvane {
class SoundManager;
}

namespace douse {

// The sound service, or null when the scene has none.
gearvane::SoundManager* ProjectionSound();

// Creates `effect` under the current map at `position` (destroyed `lifetime` seconds
// later when positive).  Nothing is created while the level itself is going.
engine::GameObject* SpawnEffect(const engine::TemplateRef& effect, engine::Vector3 position, float lifetime);

// The same for an effect that ends by itself: it goes when its last particle can have
// died (the longest cycle plus the longest particle life of its particle systems),
// `fallback` seconds later when it loops or has no particle system.
engine::GameObject* SpawnSelfEndingEffect(const engine::TemplateRef& effect, engine::Vector3 position, float fallback);

// Seconds until the last particle of `effect`'s non-looping systems can have died; 0
// when one of them loops or there is none.
float ParticlesEnd(const engine::GameObject& effect);

}  // namespace douse
