// Character and Player: the player's body and the rig that owns it.  The map puts the
// body on the first step and every step's jump moves it.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

// Marker on the player's body.
class Character : public QVBehaviour {};

class Player : public QVBehaviour {
public:
    // The body: the first Character among the player's active descendants (own object
    // first), found at the first frame, or on first use when asked earlier.
    Character* character();
    void SetCharacter(Character* c) { _character = c; }

protected:
    void Start() override;

private:
    engine::Handle<Character> _character;
};

}  // namespace douse
