// LiquidFill: liquid standing in a container, filled to `level` (0 empty, 1 full).
// The liquid is a column inside the container's inner cylinder (radius, height,
// bottom offset, in the object's local units) whose top is the visible surface;
// it is drawn by a child mesh kept upright and resized as the level changes.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {
class MeshRenderer;
}

namespace fx {

class LiquidFill : public engine::Component {
public:
    float radius = 0.4f;
    float height = 1.0f;
    float bottom = 0.05f;
    engine::Color color{0.3f, 0.6f, 1.0f, 0.7f};

    float level() const { return level_; }
    void SetLevel(float v);
    float _level = 0;  // template field
    // World height of the liquid's surface.
    float surfaceHeight() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh();
    float level_ = 0;
    engine::Handle<engine::GameObject> liquid_;
};

}  // namespace fx
