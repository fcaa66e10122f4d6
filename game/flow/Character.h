// Character: the marker on the player's body.  The map puts the body on the first step,
// each step's jump moves it, enemies walk at it and the swipes turn it.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class Character : public QVBehaviour {};

}  // namespace douse
