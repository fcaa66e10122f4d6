// Shape geometry shared by the world and the components: validation, scaled
// dimensions and closest points.  Internal to this folder.
#pragma once

#include <cmath>
#include <string>

#include "platform/physics/Internal.h"

namespace engine::physics_detail {

inline bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
Placement PlacementOf(const Transform& t);
// What is wrong with the shape's own values or its placement ("" when nothing).
std::string Problem(const Collider& c, const Placement& p);
// Dimensions after the object's scale; false when the scale makes the shape empty.
bool ComputeDims(const Collider& c, Vector3 scale, ShapeDims& out);
// World position of the shape frame (its rotation is the object's).
Vector3 FramePosition(const Collider& c, const Placement& p);
// Closest point of the shape to a point, both in the shape frame.
Vector3 ClosestPointLocal(const ShapeDims& d, Collider::Kind kind, Vector3 p);
float Volume(const ShapeDims& d, Collider::Kind kind);
const char* TypeName(Collider::Kind kind);
std::string PathOf(const GameObject& g);

}  // namespace engine::physics_detail
