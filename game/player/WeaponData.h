// WeaponData: one catalogue entry - a weapon kind, its weapon object in the player's
// rig and its icon.  Templates write it as
//   { "waterType": 5, "prefab": { "ref": "weaponFish" }, "sprite": "Sprites/Weapons/Fish" }
#pragma once

#include "game/player/WaterProjectionType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/render/Texture.h"

namespace douse {

struct WeaponData {
    WaterProjectionType waterType = WaterProjectionType::NONE;
    engine::Handle<engine::GameObject> prefab;
    render::SpriteRef sprite;
};

}  // namespace douse

namespace engine {
template <>
struct FieldCodec<douse::WeaponData> {
    static Applier<douse::WeaponData> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
