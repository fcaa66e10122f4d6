/*
 * Numbers objects and ties each anchor to its object's lifetime.
 */
#include "platform/engine/Object.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), anchor_(std::make_shared<Anchor>()) { anchor_->object = this; }

// Handles may keep the anchor longer.
Object::~Object() { anchor_->object = nullptr; }

}  // namespace engine
