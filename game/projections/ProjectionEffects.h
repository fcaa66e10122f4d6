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

}  // namespace douse
