// CapsuleCollider: a capsule of `radius` and total `height` (end to end) along the
// object's X, Y or Z axis (`direction` 0, 1, 2) around `center`.  A height below twice
// the radius gives a sphere.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
