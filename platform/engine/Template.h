// Templates: JSON object trees with components and their fields, instantiated under
// a parent at a placement.  A component registry binds each class's fields under
// their own names; references point at objects of the same tree (by "id") or at
// resources by path.  Scenes are templates with several roots.
//
// Template file (Src/Resources/<path>.json):
//   { "name": "Candle", "tag": "Enemy", "layer": "Enemy", "active": true,
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "EnemyCandleDefault", "enabled": true, "_life": 100,
//                       "_flame": { "ref": "flame" } } ],
//     "children": [ { "id": "flame", "name": "Flame", ... },
//                   { "template": "Enemies/Smoke", "name": "Smoke", "position": [0,1,0],
//                     "set": { "ParticleSystem": { "rate": 20 } } } ] }
//   Scene: { "scene": "Game", "objects": [ {...}, {...} ] }
//   Field values: numbers, strings, booleans, arrays ([x,y,z] vectors, [r,g,b,a] colours
//   or "#rrggbb"), lists, { "ref": id } for objects/components of the tree (optionally
//   "component": "Type"), a resource path string (or { "resource": path }), null.
//
// A broken file, field or reference is one error line naming the file, the JSON path
// and what was expected; the rest of the template still loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace engine {

using Json = nlohmann::json;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

// While a template is instantiated: its objects, in the order of their descriptions.
// A nested template's fields see their own objects from `offset` on.
struct InstanceContext {
    const std::vector<GameObject*>* objects = nullptr;
    int offset = 0;
};

// While a template is loaded: where errors go.
class LoadContext {
public:
    LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    // One error line: "<file>: <json path>: expected <what>".
    void Error(const std::string& jsonPath, const std::string& expected);
    int errorCount() const { return errors_; }
    // Template errors of the whole run so far (every file, also those found while
    // instantiating); start-up compares it before and after loading what it needs.
    static int TotalErrors();
    static void CountError();
    // Object ids of the template being loaded -> description index.
    std::unordered_map<std::string, int> ids;
    // References seen before their ids are known; checked when the load ends.
    struct PendingRef {
        std::string id;
        std::string path;
    };
    std::vector<PendingRef> pendingRefs;
    std::string path;  // JSON path of the value being decoded

private:
    std::string file_;
    int errors_ = 0;
};

template <class F>
using Applier = std::function<void(F&, const InstanceContext&)>;

// FieldCodec<F>::Decode(json, ctx) -> Applier<F>, or an empty function after ctx.Error.
// Modules specialise it for their own resource types.
template <class F, class Enable = void>
struct FieldCodec;

namespace detail {
bool ReadFloat(const Json& j, float& out);
bool ReadVector(const Json& j, float* out, int n);
bool ReadColor(const Json& j, Color& out);
// Resolves {"ref": id}: returns the description index, or -1 after an error.
int ReadRefIndex(const Json& j, LoadContext& ctx);
GameObject* ObjectAt(const InstanceContext& ic, int index);
Component* FindComponentByType(GameObject& g, const std::string& typeName);
}  // namespace detail

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
    static Applier<F> Decode(const Json& j, LoadContext& ctx) {
        F v{};
        if (!JsonText::ToNumber(j, v)) { ctx.Error(ctx.path, JsonText::Expected<F>()); return {}; }
        return [v](F& f, const InstanceContext&) { f = v; };
    }
};
template <>
struct FieldCodec<bool> {
    static Applier<bool> Decode(const Json& j, LoadContext& ctx) {
        bool v;
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
        else { ctx.Error(ctx.path, "true or false"); return {}; }
        return [v](bool& f, const InstanceContext&) { f = v; };
    }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Applier<E> Decode(const Json& j, LoadContext& ctx) {
        int n = 0;
        if (!j.is_number_integer() || !JsonText::ToInteger(j, n)) { ctx.Error(ctx.path, "an enum value (integer)"); return {}; }
        E v = static_cast<E>(n);
        return [v](E& f, const InstanceContext&) { f = v; };
    }
};
template <>
struct FieldCodec<std::string> {
    static Applier<std::string> Decode(const Json& j, LoadContext& ctx) {
        if (!j.is_string()) { ctx.Error(ctx.path, "a string"); return {}; }
        std::string v = j.get<std::string>();
        return [v](std::string& f, const InstanceContext&) { f = v; };
    }
};
template <>
struct FieldCodec<Vector2> {
    static Applier<Vector2> Decode(const Json& j, LoadContext& ctx) {
        float a[2];
        if (!detail::ReadVector(j, a, 2)) { ctx.Error(ctx.path, "[x, y]"); return {}; }
        Vector2 v{a[0], a[1]};
        return [v](Vector2& f, const InstanceContext&) { f = v; };
    }
};
template <>
struct FieldCodec<Vector3> {
    static Applier<Vector3> Decode(const Json& j, LoadContext& ctx) {
        float a[3];
        if (!detail::ReadVector(j, a, 3)) { ctx.Error(ctx.path, "[x, y, z]"); return {}; }
        Vector3 v{a[0], a[1], a[2]};
        return [v](Vector3& f, const InstanceContext&) { f = v; };
    }
};
template <>
struct FieldCodec<Quaternion> {
    static Applier<Quaternion> Decode(const Json& j, LoadContext& ctx) {
        float a[3];
        if (!detail::ReadVector(j, a, 3)) { ctx.Error(ctx.path, "Euler angles [x, y, z]"); return {}; }
        Quaternion q = Quaternion::Euler(a[0], a[1], a[2]);
        return [q](Quaternion& f, const InstanceContext&) { f = q; };
    }
};
template <>
struct FieldCodec<Color> {
    static Applier<Color> Decode(const Json& j, LoadContext& ctx) {
        Color c;
        if (!detail::ReadColor(j, c)) { ctx.Error(ctx.path, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\""); return {}; }
        return [c](Color& f, const InstanceContext&) { f = c; };
    }
};
// Objects of the same tree.
template <>
struct FieldCodec<Handle<GameObject>> {
    static Applier<Handle<GameObject>> Decode(const Json& j, LoadContext& ctx) {
        if (j.is_null()) return [](Handle<GameObject>& f, const InstanceContext&) { f = nullptr; };
        int idx = detail::ReadRefIndex(j, ctx);
        if (idx == -1) return {};
        return [idx](Handle<GameObject>& f, const InstanceContext& ic) { f = detail::ObjectAt(ic, idx); };
    }
};
// Components of the same tree: the first component of type T (or of the named type) on the object.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Applier<Handle<T>> Decode(const Json& j, LoadContext& ctx) {
        if (j.is_null()) return [](Handle<T>& f, const InstanceContext&) { f = nullptr; };
        int idx = detail::ReadRefIndex(j, ctx);
        if (idx == -1) return {};
        std::string typeName;
        if (j.is_object() && j.contains("component")) {
            if (!j["component"].is_string()) { ctx.Error(ctx.path + ".component", "a component type name"); return {}; }
            typeName = j["component"].get<std::string>();
        }
        std::string file = ctx.file(), path = ctx.path;
        return [idx, typeName, file, path](Handle<T>& f, const InstanceContext& ic) {
            GameObject* g = detail::ObjectAt(ic, idx);
            T* c = nullptr;
            if (g) {
                if (typeName.empty()) c = g->GetComponent<T>();
                else c = dynamic_cast<T*>(detail::FindComponentByType(*g, typeName));
            }
            if (g && !c) {
                LoadContext::CountError();
                Log::Error(file + ": " + path + ": expected a component of the referenced type on " + g->name());
            }
            f = c;
        };
    }
};
template <class F>
struct FieldCodec<std::vector<F>> {
    static Applier<std::vector<F>> Decode(const Json& j, LoadContext& ctx) {
        if (!j.is_array()) { ctx.Error(ctx.path, "a list"); return {}; }
        if (j.size() > JsonText::kMaxListLength) {
            ctx.Error(ctx.path, "a list of at most " + std::to_string(JsonText::kMaxListLength) + " items");
            return {};
        }
        std::vector<Applier<F>> items;
        std::string base = ctx.path;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path = base + "[" + std::to_string(i) + "]";
            items.push_back(FieldCodec<F>::Decode(j[i], ctx));
        }
        ctx.path = base;
        return [items](std::vector<F>& f, const InstanceContext& ic) {
            f.clear();
            f.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i]) items[i](f[i], ic);
        };
    }
};
template <class F>
struct FieldCodec<std::map<std::string, F>> {
    static Applier<std::map<std::string, F>> Decode(const Json& j, LoadContext& ctx) {
        if (!j.is_object()) { ctx.Error(ctx.path, "an object of named values"); return {}; }
        if (j.size() > JsonText::kMaxListLength) {
            ctx.Error(ctx.path, "at most " + std::to_string(JsonText::kMaxListLength) + " named values");
            return {};
        }
        std::vector<std::pair<std::string, Applier<F>>> items;
        std::string base = ctx.path;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.path = base + "." + it.key();
            items.emplace_back(it.key(), FieldCodec<F>::Decode(it.value(), ctx));
        }
        ctx.path = base;
        return [items](std::map<std::string, F>& f, const InstanceContext& ic) {
            f.clear();
            for (auto& [k, a] : items)
                if (a) a(f[k], ic);
        };
    }
};
// Another template, by resource path.
template <>
struct FieldCodec<TemplateRef> {
    static Applier<TemplateRef> Decode(const Json& j, LoadContext& ctx);
};

// Templates read when first built and let go once nothing built from them is alive
// (maps: large, and built one at a time).  The file must exist when the field loads.
template <class F>
struct DeferredTemplateCodec;
template <>
struct DeferredTemplateCodec<TemplateRef> {
    static Applier<TemplateRef> Decode(const Json& j, LoadContext& ctx);
};
template <>
struct DeferredTemplateCodec<std::vector<TemplateRef>> {
    static Applier<std::vector<TemplateRef>> Decode(const Json& j, LoadContext& ctx);
};

using FieldApplier = std::function<void(Component&, const InstanceContext&)>;
// Shared between a template and every template nesting it, so a nested copy costs no
// copies of its field values.
using FieldAppliers = std::shared_ptr<const std::vector<FieldApplier>>;

// Binds a component class: its factory and its fields.
class ComponentType {
public:
    using FieldDecoder = std::function<FieldApplier(const Json&, LoadContext&)>;
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::map<std::string, FieldDecoder> fields;
};

template <class T>
class ComponentBinder {
public:
    explicit ComponentBinder(ComponentType& t) : type_(t) {}
    // Also binds members declared in a base class of T.
    template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, T>>>
    ComponentBinder& Field(const std::string& name, F B::*member) {
        type_.fields[name] = [member](const Json& j, LoadContext& ctx) -> std::function<void(Component&, const InstanceContext&)> {
            Applier<F> a = FieldCodec<F>::Decode(j, ctx);
            if (!a) return {};
            return [a, member](Component& c, const InstanceContext& ic) { a(static_cast<B&>(static_cast<T&>(c)).*member, ic); };
        };
        return *this;
    }
    // A number field whose value must lie in [lo, hi]: counts and sizes that drive
    // loops or allocations are refused beyond what the game can use.
    template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, T> && std::is_arithmetic_v<F>>>
    ComponentBinder& Field(const std::string& name, F B::*member, F lo, F hi) {
        type_.fields[name] = [member, lo, hi](const Json& j, LoadContext& ctx) -> std::function<void(Component&, const InstanceContext&)> {
            F v{};
            if (!JsonText::ToNumber(j, v) || v < lo || v > hi) {
                ctx.Error(ctx.path, "a number from " + Json(lo).dump() + " to " + Json(hi).dump());
                return {};
            }
            return [v, member](Component& c, const InstanceContext&) { static_cast<B&>(static_cast<T&>(c)).*member = v; };
        };
        return *this;
    }
    // A template or template list field read on first build (see DeferredTemplateCodec).
    template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, T>>>
    ComponentBinder& DeferredField(const std::string& name, F B::*member) {
        type_.fields[name] = [member](const Json& j, LoadContext& ctx) -> FieldApplier {
            Applier<F> a = DeferredTemplateCodec<F>::Decode(j, ctx);
            if (!a) return {};
            return [a, member](Component& c, const InstanceContext& ic) { a(static_cast<B&>(static_cast<T&>(c)).*member, ic); };
        };
        return *this;
    }
    // A field set through a setter (for properties that need work when they change).
    template <class F>
    ComponentBinder& Property(const std::string& name, std::function<void(T&, const F&)> setter) {
        type_.fields[name] = [setter](const Json& j, LoadContext& ctx) -> std::function<void(Component&, const InstanceContext&)> {
            Applier<F> a = FieldCodec<F>::Decode(j, ctx);
            if (!a) return {};
            return [a, setter](Component& c, const InstanceContext& ic) {
                F v{};
                a(v, ic);
                setter(static_cast<T&>(c), v);
            };
        };
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    template <class T>
    ComponentBinder<T> Register(const std::string& name) {
        ComponentType& t = types_[name];
        t.name = name;
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return ComponentBinder<T>(t);
    }
    const ComponentType* Find(const std::string& name) const;
    // Registered type name of a live component (most derived registered class), or "".
    std::string NameOf(const Component& c) const;

private:
    std::map<std::string, ComponentType> types_;
};

// A loaded template, ready to instantiate many times.
class Template : public std::enable_shared_from_this<Template> {
public:
    // Loads a template from JSON text; errors go to the log, naming the file.
    static TemplateRef Parse(const std::string& file, const Json& root);
    static TemplateRef LoadFile(const std::string& path, const std::string& displayName);
    // A template (not a scene) whose file is read when it is first built; the parsed tree
    // lives as long as an object built from it (or a Prepare) and is read again after that.
    // A file with errors is kept once read, so its errors are reported once.
    static TemplateRef Deferred(const std::string& path, const std::string& displayName);

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    bool isScene() const;
    int errorCount() const;
    int objectCount() const;
    bool deferred() const { return deferred_; }
    // A deferred template whose parsed tree is in memory now.
    bool loaded() const;
    // Reads a deferred template ahead of its build and holds it until it is built or
    // released; nothing for others.
    void Prepare() const;
    void Release() const;

    // Instantiates the first root (all roots for a scene go through LoadScene).
    // The copy's creation and enable hooks run during the call.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Transform* parent, Vector3 position, Quaternion rotation, bool worldSpace = true) const;
    // Builds every root of the template at the root of the active scene.
    std::vector<GameObject*> InstantiateRoots() const;

    struct ComponentDesc {
        const ComponentType* type = nullptr;
        bool enabled = true;
        int base = 0;  // offset of the template segment its references point into
        FieldAppliers fields;
    };
    struct ObjectDesc {
        std::string name, tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vector3 position{}, scale{1, 1, 1};
        Quaternion rotation{};
        int parent = -1;
        std::vector<ComponentDesc> components;
        // Field overrides for components of a nested template: type name -> appliers.
        struct Set {
            std::string type;
            int base = 0;
            FieldAppliers fields;
        };
        std::vector<Set> sets;
    };

private:
    friend class TemplateLoader;
    // Builds the subtree of description `from` (every root when from < 0).
    std::vector<GameObject*> Build(Transform* parent, int from) const;
    std::shared_ptr<const Template> shared_from_this_or_null() const { return weak_from_this().lock(); }
    friend GameObject* Instantiate(const GameObject& original, Transform* parent);
    // The template to build from: this one, or a deferred one's parsed tree (null if its
    // file does not read).
    std::shared_ptr<const Template> Body() const;

    std::string name_, file_;
    bool isScene_ = false;
    int errors_ = 0;
    std::vector<ObjectDesc> objects_;  // parents before children
    std::vector<int> roots_;

    bool deferred_ = false;
    std::string path_;  // the file of a deferred template
    mutable std::weak_ptr<const Template> body_;
    mutable std::shared_ptr<const Template> prepared_, kept_;
    mutable bool unreadable_ = false;
};

// Replaces the active scene with a scene template (roots in file order).
bool LoadScene(const TemplateRef& scene);

// Instantiate shorthands.
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Clones a live object from the template description it was built from (runtime
// changes of its fields are not copied); objects built in code are copied bare.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine

namespace engine {
namespace detail {
std::shared_ptr<const void> LoadResourceAny(std::type_index kind, const std::string& path);
}
// Any other resource kind with a registered loader, by path string or {"resource": path}.
template <class T>
struct FieldCodec<std::shared_ptr<const T>, std::enable_if_t<!std::is_same_v<T, Template>>> {
    static Applier<std::shared_ptr<const T>> Decode(const Json& j, LoadContext& ctx) {
        if (j.is_null()) return [](std::shared_ptr<const T>& f, const InstanceContext&) { f = nullptr; };
        std::string path;
        if (j.is_string()) path = j.get<std::string>();
        else if (j.is_object() && j.contains("resource") && j["resource"].is_string()) path = j["resource"].get<std::string>();
        else { ctx.Error(ctx.path, "a resource path"); return {}; }
        auto r = std::static_pointer_cast<const T>(detail::LoadResourceAny(std::type_index(typeid(T)), path));
        if (!r) { ctx.Error(ctx.path, "an existing resource at \"" + path + "\""); return {}; }
        return [r](std::shared_ptr<const T>& f, const InstanceContext&) { f = r; };
    }
};
}  // namespace engine
