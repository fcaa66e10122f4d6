/*
 * Turns template JSON into values for the render components. Decoding checks the JSON, reports
 * wrong keys through the LoadContext and returns an applier that holds the decoded value; an empty
 * applier marks a failed decode. Running the applier writes that value into a field without
 * reading the JSON again. RegisterComponents ties the keys to fields or setters, and the setters
 * for a single shape all write to the first entry of MeshFilter::parts. Materials named by path
 * come from one process-wide cache, while inline ones are made anew each time their applier runs.
 */
#include "platform/render/Registration.h"

#include <map>

#include "platform/engine/Resources.h"
#include "platform/render/Components.h"

namespace render {
// The "mesh" field: a shape name only (other keys may set its sizes) or a whole description.
struct MeshSpec {
    ShapeDesc desc;
    // Set when the JSON was a plain string; desc then holds defaults apart from its shape, so only
    // the shape may be copied out of it.
    bool nameOnly = false;
};
}  // namespace render

namespace engine {
template <>
struct FieldCodec<render::MeshSpec> {
    static Applier<render::MeshSpec> Decode(const Json& j, LoadContext& ctx) {
        auto inner = FieldCodec<render::ShapeDesc>::Decode(j, ctx);
        // The shape codec has already reported the error, so an empty applier is passed on without
        // a second message.
        if (!inner) return {};
        bool nameOnly = j.is_string();
        return [inner, nameOnly](render::MeshSpec& f, const InstanceContext& ic) {
            inner(f.desc, ic);
            f.nameOnly = nameOnly;
        };
    }
};
}  // namespace engine

namespace render {

namespace {

// Makes the first part on demand, so the shape keys work in whichever order they are applied:
// "radius" arriving first creates a default box with that radius, and "mesh" then finds the same
// part.
ShapeDesc& FirstPart(MeshFilter& f) {
    if (f.parts.empty()) f.parts.resize(1);
    return f.parts[0];
}

template <class R>
void BindRenderer(engine::ComponentBinder<R> b) {
    b.template Field<std::vector<MaterialRef>>("materials", &R::materials)
        .template Field<bool>("visible", &R::visible)
        .template Property<engine::Color>("color", [](R& r, const engine::Color& c) { r.material().color = c; })
        .template Property<std::vector<engine::Color>>("colors",
                                                       [](R& r, const std::vector<engine::Color>& cs) {
                                                           // The list is replaced, not extended: two colours
                                                           // leave exactly two new materials, for sub-meshes 0
                                                           // and 1, whatever "materials" had put there.
                                                           r.materials.clear();
                                                           for (auto& c : cs) r.materials.push_back(MakeMaterial(c));
                                                       })
        .template Property<std::vector<float>>("blendShapeWeights", [](R& r, const std::vector<float>& w) {
            // Entry i goes to blend shape i; shapes beyond the end of the list are not touched.
            for (size_t i = 0; i < w.size(); ++i) r.SetBlendShapeWeight(static_cast<int>(i), w[i]);
        });
}

// Fills m from the keys present and leaves the others as they were. A wrong key does not stop the
// reading, so one pass reports them all, and on false m may be partly filled: the caller decides
// whether to keep it.
bool ReadMaterial(const engine::Json& j, engine::LoadContext& ctx, Material& m) {
    bool ok = true;
    if (j.contains("color") && !engine::detail::ReadColor(j["color"], m.color)) {
        ctx.Error(ctx.path + ".color", "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
        ok = false;
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            ctx.Error(ctx.path + ".texture", "a texture resource path");
            ok = false;
        } else {
            m.texture = LoadTexture(j["texture"].get<std::string>());
        }
    }
    if (j.contains("blend")) {
        const auto& b = j["blend"];
        // The string is read only if the value is one, since get would throw on a number. Numbers
        // go to the integer tests instead: 2 gives Additive, while 3 or 1.0 ends in the error.
        std::string s = b.is_string() ? b.get<std::string>() : "";
        if (s == "opaque" || (b.is_number_integer() && b.get<int>() == 0)) m.blend = BlendMode::Opaque;
        else if (s == "transparent" || (b.is_number_integer() && b.get<int>() == 1)) m.blend = BlendMode::Transparent;
        else if (s == "additive" || (b.is_number_integer() && b.get<int>() == 2)) m.blend = BlendMode::Additive;
        else {
            ctx.Error(ctx.path + ".blend", "\"opaque\", \"transparent\" or \"additive\"");
            ok = false;
        }
    }
    if (j.contains("lit")) {
        if (!j["lit"].is_boolean()) {
            ctx.Error(ctx.path + ".lit", "true or false");
            ok = false;
        } else {
            m.lit = j["lit"].get<bool>();
        }
    }
    if (j.contains("textureScale")) {
        float v[2];
        if (!engine::detail::ReadVector(j["textureScale"], v, 2)) {
            ctx.Error(ctx.path + ".textureScale", "[x, y]");
            ok = false;
        } else {
            m.textureScale = {v[0], v[1]};
        }
    }
    return ok;
}

std::map<std::string, MaterialRef>& SharedMaterials() {
    static std::map<std::string, MaterialRef> cache;
    return cache;
}

}  // namespace

// The returned material is the cached object itself, so changing it through one renderer shows in
// every other that uses the path.
MaterialRef LoadMaterial(const std::string& path) {
    auto& cache = SharedMaterials();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto m = std::make_shared<Material>();
    auto json = engine::Resources::LoadJson(path);
    if (json) {
        engine::LoadContext ctx(path);
        // Messages then name keys from the root of the material file, such as "$.color".
        ctx.path = "$";
        // ReadMaterial's result is ignored on purpose of use here: a file with one wrong key still
        // yields a material with its readable keys.
        if (!json->json.is_object()) ctx.Error("$", "a material object {\"color\": ...}");
        else ReadMaterial(json->json, ctx, *m);
    }
    // Stored after a failure too, so a missing file gives the same default material on later calls
    // and is not loaded again.
    cache[path] = m;
    return m;
}

void RegisterComponents() {
    RegisterResourceLoaders();
    auto& reg = engine::ComponentRegistry::Get();
    reg.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
    reg.Register<Sky>("Sky")
        .Field("zenithColor", &Sky::zenithColor)
        .Field("horizonColor", &Sky::horizonColor)
        .Field("groundColor", &Sky::groundColor)
        .Field("zenithElevation", &Sky::zenithElevation);
    reg.Register<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);

    reg.Register<MeshFilter>("MeshFilter")
        .Field("parts", &MeshFilter::parts)
        .Field("squashBlendShape", &MeshFilter::squashBlendShape)
        .Property<MeshSpec>("mesh",
                            [](MeshFilter& f, const MeshSpec& m) {
                                // A bare name changes the shape alone, so {"mesh": "cylinder",
                                // "radius": 0.2} keeps its radius even if that was applied first.
                                // A full description replaces the whole part, including sizes set
                                // before it.
                                if (m.nameOnly) FirstPart(f).shape = m.desc.shape;
                                else FirstPart(f) = m.desc;
                            })
        // Shorthand sizes of the single shape.
        .Property<engine::Vector3>("size", [](MeshFilter& f, const engine::Vector3& v) { FirstPart(f).size = v; })
        .Property<float>("radius", [](MeshFilter& f, const float& v) { FirstPart(f).radius = v; })
        .Property<float>("height", [](MeshFilter& f, const float& v) { FirstPart(f).height = v; })
        .Property<float>("tube", [](MeshFilter& f, const float& v) { FirstPart(f).tube = v; })
        .Property<int>("segments", [](MeshFilter& f, const int& v) { FirstPart(f).segments = v; })
        .Property<int>("rings", [](MeshFilter& f, const int& v) { FirstPart(f).rings = v; });

    BindRenderer(reg.Register<MeshRenderer>("MeshRenderer"));
    BindRenderer(reg.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer"));

    reg.Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace render

namespace engine {

Applier<render::ShapeDesc> FieldCodec<render::ShapeDesc>::Decode(const Json& j, LoadContext& ctx) {
    render::ShapeDesc d;
    static const char* kShapes[] = {"box", "cube", "sphere", "cylinder", "cone", "capsule", "plane", "quad", "torus"};
    auto known = [](const std::string& s) {
        for (const char* k : kShapes)
            if (s == k) return true;
        return false;
    };
    const char* expected = "a shape: \"box\", \"sphere\", \"cylinder\", \"cone\", \"capsule\", \"plane\", \"quad\", "
                           "\"torus\" or {\"shape\": ..., sizes}";
    if (j.is_string()) {
        d.shape = j.get<std::string>();
        if (!known(d.shape)) {
            ctx.Error(ctx.path, expected);
            return {};
        }
        return [d](render::ShapeDesc& f, const InstanceContext&) { f = d; };
    }
    // The order of the tests matters: each one makes the next legal, as a const Json must not be
    // indexed by a key it lacks.
    if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string() || !known(j["shape"].get<std::string>())) {
        ctx.Error(ctx.path, expected);
        return {};
    }
    d.shape = j["shape"].get<std::string>();
    bool ok = true;
    // This reader and the two below leave the default in place when the key is absent, and clear
    // ok on a wrong type so that the remaining keys are still checked.
    auto vec = [&](const char* key, Vector3& out) {
        if (!j.contains(key)) return;
        float v[3];
        if (!detail::ReadVector(j[key], v, 3)) {
            ctx.Error(ctx.path + "." + key, "[x, y, z]");
            ok = false;
        } else {
            out = {v[0], v[1], v[2]};
        }
    };
    auto num = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_number()) {
            ctx.Error(ctx.path + "." + key, "a number");
            ok = false;
        } else {
            out = j[key].get<float>();
        }
    };
    auto integer = [&](const char* key, int& out) {
        if (!j.contains(key)) return;
        // Stricter than num: 12 passes but 12.0 is refused, whereas a float key accepts both.
        if (!j[key].is_number_integer()) {
            ctx.Error(ctx.path + "." + key, "a whole number");
            ok = false;
        } else {
            out = j[key].get<int>();
        }
    };
    vec("size", d.size);
    vec("position", d.position);
    vec("scale", d.scale);
    // The JSON gives rotation as three Euler angles, so they are read into a vector first and
    // converted to the quaternion that ShapeDesc stores.
    Vector3 euler;
    vec("rotation", euler);
    d.rotation = Quaternion::Euler(euler);
    num("radius", d.radius);
    num("height", d.height);
    num("tube", d.tube);
    integer("segments", d.segments);
    integer("rings", d.rings);
    integer("submesh", d.submesh);
    if (j.contains("color") && !detail::ReadColor(j["color"], d.color)) {
        ctx.Error(ctx.path + ".color", "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
        ok = false;
    }
    if (!ok) return {};
    // The applier owns a copy of d and assigns all of it, so keys left out of the JSON return to
    // their defaults instead of keeping the target's earlier values.
    return [d](render::ShapeDesc& f, const InstanceContext&) { f = d; };
}

Applier<render::MaterialRef> FieldCodec<render::MaterialRef>::Decode(const Json& j, LoadContext& ctx) {
    if (j.is_null()) return [](render::MaterialRef& f, const InstanceContext&) { f = nullptr; };
    if (j.is_string()) {
        // Loaded once at decode time; the applier only hands out the same reference, so all
        // instances share it.
        render::MaterialRef shared = render::LoadMaterial(j.get<std::string>());
        return [shared](render::MaterialRef& f, const InstanceContext&) { f = shared; };
    }
    if (!j.is_object()) {
        ctx.Error(ctx.path, "a material {\"color\": ..., \"texture\": ..., \"blend\": ...} or a material path");
        return {};
    }
    render::Material m;
    // Unlike a material file, an inline material with one wrong key is dropped whole.
    if (!render::ReadMaterial(j, ctx, m)) return {};
    // Every instance gets its own copy: colour tweens on one enemy leave the others alone.
    return [m](render::MaterialRef& f, const InstanceContext&) { f = std::make_shared<render::Material>(m); };
}

}  // namespace engine
