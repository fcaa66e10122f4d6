// Bonus: one power-up.  Its key names it on the offer and forms its stored key; its
// persistence counts the games it has left (0 inactive, -1 for ever).  Each kind says
// what it switches on at the start of a game and off again.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "platform/render/Texture.h"

namespace douse {

class Bonus : public QVBehaviour {
public:
    std::string key;
    render::SpriteRef sprite;

    int persistence() const { return persistence_; }
    void SetPersistence(int v) { persistence_ = v; }

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;

private:
    int persistence_ = 0;
};

}  // namespace douse
