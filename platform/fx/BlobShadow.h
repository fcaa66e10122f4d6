// BlobShadow: a soft dark disc on the ground under its object, so that creatures and
// props read as standing on something rather than floating.  Each drawn frame it casts
// a ray straight down against the ground layers; the disc shrinks and fades as the
// object rises, and nothing is drawn past maxHeight or off the ground's edge.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fx {

class BlobShadow : public engine::Component {
public:
    float size = 1.0f;        // diameter on the ground at height 0, in world units (times the object's scale)
    float opacity = 0.45f;    // darkness at height 0
    float maxHeight = 6.0f;   // no shadow above this height
    float lift = 0.5f;        // the ray starts this far above the object's pivot
    unsigned layerMask = 0;   // 0: the "Ground" layer

    void OnEnable() override;
    void OnDisable() override;

private:
    void Draw();
    int drawerId_ = 0;
};

}  // namespace fx
