#include "game/flow/Player.h"

namespace douse {

void Player::Start() {
    QVBehaviour::Start();
    _character = GetComponentInChildren<Character>();
}

Character* Player::character() {
    // The map places the body while the scene is still waking, before this first frame.
    if (!_character) _character = GetComponentInChildren<Character>(true);
    return _character.get();
}

}  // namespace douse
