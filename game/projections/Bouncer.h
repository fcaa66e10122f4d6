// Bouncer: makes a thrown body spring back from what it hits, as a bouncy material
// would: at each new contact its velocity from before the step is reflected about the
// contact normal, the part into the surface scaled by `bounciness`.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Rigidbody;
}

namespace douse {

class Bouncer : public engine::Component {
public:
    float bounciness = 0.7f;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Handle<engine::Rigidbody> rb_;
    engine::Vector3 before_{};
};

}  // namespace douse
