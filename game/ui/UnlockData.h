// UnlockData: one step of an unlock table - the unlock level at which its objects
// become available, the objects, and the icon the win menu shows while the step is
// the next one.  Templates write it as
//   { "level": 3, "features": [ { "ref": "iconFish" } ], "sprite": "Sprites/Weapons/Fish" }
#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/render/Texture.h"

namespace douse {

struct UnlockData {
    int level = 0;
    std::vector<engine::Handle<engine::GameObject>> features;
    render::SpriteRef sprite;
};

}  // namespace douse

namespace engine {
template <>
struct FieldCodec<douse::UnlockData> {
    static Applier<douse::UnlockData> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
