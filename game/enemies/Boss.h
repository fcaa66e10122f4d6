// Boss and BossFlame: what the water hits need of a boss.  A boss takes whole-number
// damage; a boss flame is a hit volume routing hits to its boss.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class Boss : public QVBehaviour {
public:
    virtual void TakeDamage(int amount) { (void)amount; }
};

class BossFlame : public QVBehaviour {
public:
    engine::Handle<Boss> _bossOwner;
    Boss* BossOwner() const { return _bossOwner.get(); }
};

}  // namespace douse
