/*
 * Turns one unlock step of template JSON into a deferred setter: the members are decoded once, and
 * the returned function later writes the results into the UnlockData it is given.
 */
#include "game/ui/UnlockData.h"

namespace engine {

Applier<douse::UnlockData> FieldCodec<douse::UnlockData>::Decode(const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("level")) {
        ctx.Error(ctx.path, "an unlock step {\"level\": ..., \"features\": [...], \"sprite\": ...}");
        return {};
    }
    std::string base = ctx.path;
    ctx.path = base + ".level";
    Applier<int> level = FieldCodec<int>::Decode(j["level"], ctx);
    Applier<std::vector<Handle<GameObject>>> features;
    Applier<render::SpriteRef> sprite;
    if (j.contains("features")) {
        ctx.path = base + ".features";
        features = FieldCodec<std::vector<Handle<GameObject>>>::Decode(j["features"], ctx);
    }
    if (j.contains("sprite")) {
        ctx.path = base + ".sprite";
        sprite = FieldCodec<render::SpriteRef>::Decode(j["sprite"], ctx);
    }
    ctx.path = base;
    return [level, features, sprite](douse::UnlockData& d, const InstanceContext& ic) {
        // An empty Applier, such as that of an absent "sprite", is skipped, so the target keeps
        // the value it already had.
        if (level) level(d.level, ic);
        if (features) features(d.features, ic);
        if (sprite) sprite(d.sprite, ic);
    };
}

}  // namespace engine
