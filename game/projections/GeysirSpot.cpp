#include "game/projections/GeysirSpot.h"

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace douse {

namespace {
// Forward pointing up, as the geyser bonus places its geysers.
constexpr engine::Quaternion kUpright{-0.7071068f, 0, 0, 0.7071068f};
}  // namespace

void GeysirSpot::Start() {
    QVBehaviour::Start();
    _step = GetComponentInParent<Step>();
}

bool GeysirSpot::OnCurrentStep() const {
    Game* g = game();
    Map* m = g ? g->map.get() : nullptr;
    return m && _step && m->currentStep() == _step.get();
}

void GeysirSpot::Update() {
    Game* g = game();
    if (!g || g->state() != Game::States::Playing || !OnCurrentStep()) {
        _armed = false;
        return;
    }
    // The clock starts when the vent's step becomes the current one.
    if (!_armed) {
        _armed = true;
        _timer = _firstDelay;
    }
    _timer -= engine::Time::deltaTime();
    if (_timer > 0) return;
    _timer += _period;
    if (_prefabGeysir)
        engine::Instantiate(_prefabGeysir, transform().position(), kUpright, &g->map->transform());
}

}  // namespace douse
