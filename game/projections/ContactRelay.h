// ContactRelay: binds the contacts of a creature projection to one of its operations,
// as the templates set it: the narwhal's Slap, the spawner's SpawnObject, the
// maelstrom's CollideWithEnemy, the puffer fish's Explode.  It listens to its own
// object's contacts (solid and trigger) and calls the operation on the first component
// of its object that offers it.  A creature that ends at its first contact ignores the
// player's own water, so a throw through a bubble, a geyser or another throw carries on.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"

namespace engine {
class Collider;
}

namespace douse {

class ContactRelay : public QVBehaviour {
public:
    std::string _operation;  // "Slap", "SpawnObject", "CollideWithEnemy" or "Explode"
    std::string _tag;        // only contacts with objects of this tag; empty for any
    std::string _ignoreTag;  // never contacts with objects of this tag (the player's own water)
    float _cooldown = 0;     // seconds of game time between two calls
    int _maxCalls = 0;       // 0 for no limit

    // Relays one contact with `other` (also the door for tests).
    void Relay(engine::Collider& other);

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    int calls_ = 0;
    double lastCall_ = -1e9;
    bool reported_ = false;
};

}  // namespace douse
