// WaterProjection_Sinus: the double sine pair.  Thrown as one body, its two bubbles
// swing sideways in mirror image; a bubble touching anything but water bursts with an
// explosion hit, the other flies on.  The pair lives 9 s.
#pragma once

#include "game/projections/WaterProjection.h"
#include "platform/engine/Template.h"

namespace douse {

class WaterProjection_Sinus : public WaterProjection {
public:
    engine::Handle<engine::GameObject> _bubbleRight;
    engine::Handle<engine::GameObject> _bubbleLeft;
    float _timeToReachSide = 0.8f;
    float _gapRadius = 1.0f;
    float _radiusExplosion = 1.0f;

    // Burst of one bubble placed at `center`, on the shape it met.
    void BubbleCollide(engine::Transform& center, engine::Collider& collider);

protected:
    void Start() override;

private:
    void Swing(engine::GameObject* bubble, float side);
};

// One bubble of the pair: reports what enters its trigger volume and leaves a burst
// effect and sound when it goes.
class BubbleSinusoid : public QVBehaviour {
public:
    engine::TemplateRef _vfxExplode;
    engine::Handle<WaterProjection_Sinus> _waterProjection;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
};

}  // namespace douse
