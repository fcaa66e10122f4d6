/*
 * Makes the effect components loadable from JSON templates. The two FieldCodec specializations
 * check a JSON value while loading and return a function that holds the decoded copy and writes it
 * into a component's field. RegisterComponents then ties each template name to a member pointer,
 * or to a setter where the JSON form differs from the stored one. The specializations have to
 * stand before the Field calls that use them, because C++ does not allow specializing a template
 * after its first implicit use.
 */
#include "platform/engine/Animator.h"
#include "platform/engine/Template.h"
#include "platform/fx/FX.h"

namespace engine {
template <>
struct FieldCodec<fx::MinMax> {
    // A number, or [min, max].
    static Applier<fx::MinMax> Decode(const Json& j, LoadContext& ctx) {
        // A plain 3 goes through the one-value constructor, [7, 9] through the two-value one.
        // Other input, such as [7] or ["7", 9], reports an error at the current path and returns
        // an empty applier, so no value is captured.
        fx::MinMax m;
        if (j.is_number()) m = fx::MinMax(j.get<float>());
        else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) m = fx::MinMax(j[0].get<float>(), j[1].get<float>());
        else { ctx.Error(ctx.path, "a number or [min, max]"); return {}; }
        return [m](fx::MinMax& f, const InstanceContext&) { f = m; };
    }
};
template <>
struct FieldCodec<fx::Burst> {
    // {"time": seconds, "count": n}
    static Applier<fx::Burst> Decode(const Json& j, LoadContext& ctx) {
        // The count is required and must be a JSON integer: 30 is accepted, while 30.0 is a
        // floating-point number and is refused.
        if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer()) { ctx.Error(ctx.path, "a burst {\"time\", \"count\"}"); return {}; }
        fx::Burst b;
        b.count = j["count"].get<int>();
        // The time is optional. When it is absent or not a number, the burst keeps its default
        // time and no error is reported.
        if (j.contains("time") && j["time"].is_number()) b.time = j["time"].get<float>();
        return [b](fx::Burst& f, const InstanceContext&) { f = b; };
    }
};
}  // namespace engine

namespace fx {

// The strings are the names templates refer to, so renaming one breaks the templates that use it,
// while a C++ member can be renamed freely as long as its string stays.
void RegisterComponents() {
    engine::RegisterAnimator();  // effect templates drive their states with it
    auto& r = engine::ComponentRegistry::Get();
    r.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("angle", &ParticleSystem::angle)
        .Field("radius", &ParticleSystem::radius)
        .Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
        .Field("collisionEnabled", &ParticleSystem::collisionEnabled)
        .Field("collidesWith", &ParticleSystem::collidesWith)
        .Field("bounce", &ParticleSystem::bounce)
        .Field("dampen", &ParticleSystem::dampen)
        .Field("lifetimeLoss", &ParticleSystem::lifetimeLoss)
        .Field("radiusScale", &ParticleSystem::radiusScale)
        .Field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
        .Field("killOnCollision", &ParticleSystem::killOnCollision)
        .Field("texture", &ParticleSystem::texture)
        .Field("blend", &ParticleSystem::blend);
    r.Register<LaserBeam>("LaserBeam")
        .Field("maxLength", &LaserBeam::maxLength)
        .Field("layerMask", &LaserBeam::layerMask)
        // Layer names the beam passes through, taken out of its mask.
        .Property<std::vector<std::string>>("ignoreLayers",
                                            [](LaserBeam& b, const std::vector<std::string>& names) {
                                                // Clears bits from the mask the beam has at this
                                                // moment: 1111 with a layer whose mask is 0100
                                                // becomes 1011. A layerMask written afterwards would
                                                // replace the result and bring the layer back.
                                                for (const std::string& n : names)
                                                    b.layerMask &= ~engine::Layers::MaskOf(engine::Layers::NameToLayer(n));
                                            })
        .Field("width", &LaserBeam::width)
        .Field("hitRadius", &LaserBeam::hitRadius)
        .Field("impact", &LaserBeam::impact)
        .Field("startColor", &LaserBeam::startColor)
        .Field("endColor", &LaserBeam::endColor)
        .Field("texture", &LaserBeam::texture)
        .Field("blend", &LaserBeam::blend);
    r.Register<BlobShadow>("BlobShadow")
        .Field("size", &BlobShadow::size)
        .Field("opacity", &BlobShadow::opacity)
        .Field("maxHeight", &BlobShadow::maxHeight)
        .Field("lift", &BlobShadow::lift)
        .Property<std::vector<std::string>>("layers", [](BlobShadow& b, const std::vector<std::string>& names) {
            // Adds to the mask instead of replacing it, so bits already set stay set and a list of
            // names can widen the selection but not narrow it.
            for (const std::string& n : names) b.layerMask |= engine::Layers::MaskOf(engine::Layers::NameToLayer(n));
        });
    // The level is bound straight to the stored member, so loading a template does not pass
    // through SetLevel.
    r.Register<LiquidFill>("LiquidFill")
        .Field("radius", &LiquidFill::radius)
        .Field("height", &LiquidFill::height)
        .Field("bottom", &LiquidFill::bottom)
        .Field("color", &LiquidFill::color)
        .Field("level", &LiquidFill::_level);
    // Only settings are exposed here. The fragments and the smashed flag are runtime state, so a
    // template can shape the burst but code has to call Smash().
    r.Register<Shatter>("Shatter")
        .Field("fragmentCount", &Shatter::fragmentCount)
        .Field("force", &Shatter::force)
        .Field("fragmentSize", &Shatter::fragmentSize)
        .Field("fadeDuration", &Shatter::fadeDuration)
        .Field("gravity", &Shatter::gravity)
        .Field("color", &Shatter::color)
        .Field("hideRenderers", &Shatter::hideRenderers);
}

}  // namespace fx
