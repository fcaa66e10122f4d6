/*
 * Gives the ball a limited life from its start; a negative `_lifeTime` schedules no removal.
 */
#include "game/player/WaterBall.h"

#include "platform/engine/Runtime.h"

namespace douse {

void WaterBall::Start() {
    QVBehaviour::Start();
    if (_lifeTime >= 0) engine::Destroy(&gameObject(), _lifeTime);
}

}  // namespace douse
