// Shatter: breaks its object into fragments on Smash().  The object's own mesh
// renderers are hidden, and `fragmentCount` fragments fly out from it (random
// directions, `force` speed, gravity), spin and fade out over `fadeDuration`.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace fx {

class Shatter : public engine::Component {
public:
    int fragmentCount = 16;
    float force = 4;
    float fragmentSize = 0.15f;
    float fadeDuration = 1.2f;
    float gravity = 9.81f;
    engine::Color color{0.8f, 0.9f, 1.0f, 0.9f};
    bool hideRenderers = true;

    engine::Event<> onSmashed;

    void Smash();
    bool smashed() const { return smashed_; }
    // Fragments still visible.
    int fragmentsAlive() const { return static_cast<int>(fragments_.size()); }

    struct Fragment {
        engine::Vector3 position, velocity;
        float age = 0, spin = 0, rotation = 0;
    };
    const std::vector<Fragment>& fragments() const { return fragments_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<Fragment> fragments_;
    bool smashed_ = false;
    int drawerId_ = 0;
};

}  // namespace fx
