// SphereCollider: a sphere of `radius` around `center`; the radius grows with the
// largest axis of the object's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
};

}  // namespace engine
