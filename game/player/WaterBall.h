// WaterBall: the plain water projectile thrown by the weapons whose own projections
// are not built yet.  It flies under physics and dissolves after `_lifeTime` seconds.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class WaterBall : public QVBehaviour {
public:
    float _lifeTime = 4;  // seconds of game time

protected:
    void Start() override;
};

}  // namespace douse
