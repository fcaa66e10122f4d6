// LaserBeam: a straight beam from its object along its forward direction.  Every
// physics step while active it casts a ray up to maxLength against its layers; on a
// hit it ends at the hit point and raises onHit with the shape and the point.  With a
// hitRadius, a ball of that radius swept along the ray also finds moving bodies the
// thin ray passes by (a beam a hand aims need not be pixel-exact).  An impact particle
// system, when set, sprays from where the beam meets something, for as long as it does.
// Drawn as a camera-facing ribbon from the object to its end point.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/WorldCast.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace fx {

struct LaserHit {
    engine::Collider* collider = nullptr;
    engine::GameObject* gameObject = nullptr;
    Vector3 point, normal;
    float distance = 0;
};

class LaserBeam : public engine::Component {
public:
    float maxLength = 20;
    unsigned layerMask = kDefaultRaycastLayers;
    float width = 0.2f;
    float hitRadius = 0;
    engine::Handle<ParticleSystem> impact;
    engine::Color startColor{0.6f, 0.85f, 1.0f, 0.9f};
    engine::Color endColor{0.8f, 0.95f, 1.0f, 0.6f};
    render::TextureRef texture;
    render::BlendMode blend = render::BlendMode::Additive;

    engine::Event<const LaserHit&> onHit;

    // Where the beam ends since the last step (the hit point, or its full length).
    Vector3 endPoint() const { return end_; }
    bool hitting() const { return hitting_; }
    const LaserHit& lastHit() const { return last_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void PlaceImpact(Vector3 direction);

    Vector3 end_;
    bool impactOn_ = false;
    bool hitting_ = false;
    LaserHit last_;
    int drawerId_ = 0;
};

}  // namespace fx
