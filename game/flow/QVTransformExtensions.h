// QVTransformExtensions: placement resets; each returns the placement it got, for chaining.
#pragma once

#include "platform/engine/Transform.h"

namespace douse {

namespace QVTransformExtensions {
// Local position zero, local rotation identity, local scale one.
inline engine::Transform& ResetLocalTransform(engine::Transform& that) {
    that.SetLocalPosition(engine::Vector3::zero());
    that.SetLocalRotation(engine::Quaternion{});
    that.SetLocalScale(engine::Vector3::one());
    return that;
}
// World position zero, world rotation identity, local scale one.
inline engine::Transform& ResetWorldTransform(engine::Transform& that) {
    that.SetPosition(engine::Vector3::zero());
    that.SetRotation(engine::Quaternion{});
    that.SetLocalScale(engine::Vector3::one());
    return that;
}
}  // namespace QVTransformExtensions

}  // namespace douse
