/*
 * Turns a catalogue entry into a deferred assignment: Decode reads the JSON once, and the function
 * it returns fills a WeaponData later, when it is given an instance context.
 */
#include "game/player/WeaponData.h"

namespace engine {

Applier<douse::WeaponData> FieldCodec<douse::WeaponData>::Decode(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(ctx.path, "a weapon entry {\"waterType\": ..., \"prefab\": ..., \"sprite\": ...}");
        return {};
    }
    std::string base = ctx.path;
    // An applier stays empty when its key is absent, and the field then keeps the value it already
    // had.
    Applier<douse::WaterProjectionType> type;
    Applier<Handle<GameObject>> prefab;
    Applier<render::SpriteRef> sprite;
    if (j.contains("waterType")) {
        ctx.path = base + ".waterType";
        type = FieldCodec<douse::WaterProjectionType>::Decode(j["waterType"], ctx);
    }
    if (j.contains("prefab")) {
        ctx.path = base + ".prefab";
        prefab = FieldCodec<Handle<GameObject>>::Decode(j["prefab"], ctx);
    }
    if (j.contains("sprite")) {
        ctx.path = base + ".sprite";
        sprite = FieldCodec<render::SpriteRef>::Decode(j["sprite"], ctx);
    }
    // The path was extended for each field's error messages, so the caller gets back the one it
    // passed in.
    ctx.path = base;
    return [type, prefab, sprite](douse::WeaponData& d, const InstanceContext& ic) {
        if (type) type(d.waterType, ic);
        if (prefab) prefab(d.prefab, ic);
        if (sprite) sprite(d.sprite, ic);
    };
}

}  // namespace engine
