// BoxCollider: a box of `size` (full lengths along the object's axes) around `center`,
// scaled with the object.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

private:
    friend class PhysicsWorld;
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
