/*
 * Turns JSON object descriptions into flat lists of objects, then builds live object trees from
 * those lists as often as asked. Parsing walks the JSON twice: the first walk gives ids their list
 * indices, the second fills the list and decodes each component field into a function that writes
 * it. Building creates the objects in list order, runs those functions once the whole tree exists,
 * and leaves the final step to Runtime::FinishBuild. Mistakes in a description are logged and
 * counted while loading goes on. A deferred template holds just a path and forwards to a body
 * parsed on first use.
 */
#include "platform/engine/Template.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine/Layers.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace engine {

// ---------------------------------------------------------------- errors and readers

namespace {
// Sum over every load in the process, while errors_ in a LoadContext counts one parse. Failures
// with no context at hand, such as an unreadable file, add to this sum alone.
int g_totalErrors = 0;
}

int LoadContext::TotalErrors() { return g_totalErrors; }
void LoadContext::CountError() { ++g_totalErrors; }

// Raises both the count of this parse and the process total. An empty path is printed as $, the
// root of the document.
void LoadContext::Error(const std::string& jsonPath, const std::string& expected) {
    ++errors_;
    CountError();
    Log::Error("[template] " + file_ + ": " + (jsonPath.empty() ? "$" : jsonPath) + ": expected " + expected);
}

bool detail::ReadFloat(const Json& j, float& out) {
    return JsonText::ToFinite(j, out);
}

// The array must have exactly n entries. On failure the first entries of out may already be
// overwritten, so callers should read into a scratch array and copy it on success.
bool detail::ReadVector(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i)
        if (!ReadFloat(j[static_cast<size_t>(i)], out[i])) return false;
    return true;
}

// Takes [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA". Alpha is 1 when an array leaves it out,
// and out changes only when the whole value is valid.
bool detail::ReadColor(const Json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i)
            if (!ReadFloat(j[i], v[i])) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned long v = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned long>(d);
        }
        // With nine characters the low byte is alpha and the rest is the colour: "#FF000080" gives
        // v >> 8 = 0xFF0000 and alpha 128 / 255, about 0.5.
        if (s.size() == 7) out = Color::FromHex(static_cast<unsigned>(v));
        else out = Color::FromHex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 255) / 255.0f);
        return true;
    }
    return false;
}

// Resolves an id to its index in the object list while parsing. Prescan has filled ctx.ids by
// then, so a reference may point to an object described further down. A result of -1 means the
// error has already been reported.
int detail::ReadRefIndex(const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.Error(ctx.path, "a reference {\"ref\": id} or null");
        return -1;
    }
    std::string id = j["ref"].get<std::string>();
    auto it = ctx.ids.find(id);
    if (it == ctx.ids.end()) {
        ctx.Error(ctx.path, "the id of an object of this template, got \"" + id + "\"");
        return -1;
    }
    return it->second;
}

// Indices decoded from a nested template count from that template's own start, and ic.offset moves
// them to where its objects were inserted: index 2 with offset 5 reads entry 7. The result is null
// past the end, and also for an object left out of a partial build.
GameObject* detail::ObjectAt(const InstanceContext& ic, int index) {
    if (!ic.objects) return nullptr;
    size_t i = static_cast<size_t>(ic.offset + index);
    return i < ic.objects->size() ? (*ic.objects)[i] : nullptr;
}

// Returns the first living component that is an instance of the named type, so a component of a
// derived type matches as well. An unregistered name gives null, just like a missing component.
Component* detail::FindComponentByType(GameObject& g, const std::string& typeName) {
    const ComponentType* t = ComponentRegistry::Get().Find(typeName);
    if (!t) return nullptr;
    for (auto& c : g.components())
        if (c->alive() && t->isInstance(*c)) return c.get();
    return nullptr;
}

namespace {

// JSON null is a valid value and yields a function that clears the field. An empty function means
// the error was reported, and the field then keeps the value its component was created with.
Applier<TemplateRef> DecodeTemplate(const Json& j, LoadContext& ctx, bool deferred) {
    if (j.is_null()) return [](TemplateRef& f, const InstanceContext&) { f = nullptr; };
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("resource") && j["resource"].is_string()) path = j["resource"].get<std::string>();
    else { ctx.Error(ctx.path, "a template path"); return {}; }
    TemplateRef t = deferred ? Resources::LoadTemplateOnFirstUse(path, false) : Resources::LoadTemplate(path, false);
    if (!t) { ctx.Error(ctx.path, "an existing template at \"" + path + "\""); return {}; }
    // The function captures the shared reference, so the referenced template lives at least as
    // long as the description that names it.
    return [t](TemplateRef& f, const InstanceContext&) { f = t; };
}

}  // namespace

Applier<TemplateRef> FieldCodec<TemplateRef>::Decode(const Json& j, LoadContext& ctx) { return DecodeTemplate(j, ctx, false); }

Applier<TemplateRef> DeferredTemplateCodec<TemplateRef>::Decode(const Json& j, LoadContext& ctx) {
    return DecodeTemplate(j, ctx, true);
}

Applier<std::vector<TemplateRef>> DeferredTemplateCodec<std::vector<TemplateRef>>::Decode(const Json& j, LoadContext& ctx) {
    if (!j.is_array()) { ctx.Error(ctx.path, "a list"); return {}; }
    if (j.size() > JsonText::kMaxListLength) {
        ctx.Error(ctx.path, "a list of at most " + std::to_string(JsonText::kMaxListLength) + " items");
        return {};
    }
    std::vector<Applier<TemplateRef>> items;
    // DecodeTemplate reports errors at ctx.path, so the path is extended with the index for each
    // item and put back afterwards. A bad second item is reported at the list's path followed by
    // [1].
    std::string base = ctx.path;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.path = base + "[" + std::to_string(i) + "]";
        items.push_back(DecodeTemplate(j[i], ctx, true));
    }
    ctx.path = base;
    // An item that failed to decode stays null instead of being dropped, so later items keep their
    // positions: a list whose second of three items is bad still has three entries.
    return [items](std::vector<TemplateRef>& f, const InstanceContext& ic) {
        f.clear();
        f.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]) items[i](f[i], ic);
    };
}

// ---------------------------------------------------------------- registry

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
    // The most derived registered type is the one no other matching type derives from;
    // dynamic type names are not portable, so compare by trying each candidate.
    std::string best;
    for (auto& [name, t] : types_) {
        if (!t.isInstance(c)) continue;
        if (best.empty()) { best = name; continue; }
        // Prefer the candidate whose instances are a subset of the current best.
        auto probe = t.create();
        // The probe is a throwaway instance of the candidate type. If B derives from A and c is a
        // B, then with best = A a probe of B is an instance of A, so B wins; in the other order a
        // probe of A is not a B, and B stays. This runs the constructors of candidate types, so
        // they should have no lasting effects.
        if (types_.at(best).isInstance(*probe)) best = name;
    }
    return best;
}

// ---------------------------------------------------------------- loading

// Deepest object tree a template may describe (children of children ...); the
// loader recurses once per level.
constexpr int kMaxObjectDepth = 40;

// Fills one Template from one JSON document. Prescan must have covered the document before
// ParseObject starts, and the document must stay in place between the two, because nested
// templates are remembered by the address of their JSON node.
class TemplateLoader {
public:
    TemplateLoader(Template& t, LoadContext& ctx) : t_(t), ctx_(ctx) {}

    // Assigns description indices to ids in the order Parse visits objects.
    void Prescan(const Json& j, int& index, int depth = 0) {
        // Index counting must match what ParseObject appends. A value that is not an object, or
        // one nested too deep, becomes one placeholder there, so it takes one index here;
        // otherwise every later id would point to the wrong object.
        if (!j.is_object() || depth >= kMaxObjectDepth) { ++index; return; }
        // When an id occurs twice, the later object takes it over, and references to that id
        // resolve to the later one.
        if (j.contains("id") && j["id"].is_string()) ctx_.ids[j["id"].get<std::string>()] = index;
        if (j.contains("template")) {
            TemplateRef nested = j["template"].is_string() ? Resources::LoadTemplate(j["template"].get<std::string>(), false) : nullptr;
            nestedCache_[&j] = nested;
            // A nested template is copied in whole, so it takes as many indices as it has objects.
            // With three objects starting at index 4, the next sibling gets index 7. A missing one
            // takes a single index for its placeholder.
            index += nested ? nested->objectCount() : 1;
            return;
        }
        ++index;
        if (j.contains("children") && j["children"].is_array())
            for (auto& c : j["children"]) Prescan(c, index, depth + 1);
    }

    void ParseObject(const Json& j, int parent, const std::string& path, const std::string& defaultName, int depth = 0) {
        // Depths 0 to 39 are read and depth 40 is replaced by a placeholder. Prescan stops at the
        // same depth, which keeps the indices of both walks equal.
        if (depth >= kMaxObjectDepth) {
            ctx_.Error(path, "objects nested at most " + std::to_string(kMaxObjectDepth) + " levels deep");
            AddPlaceholder(parent, defaultName);
            return;
        }
        if (!j.is_object()) {
            ctx_.Error(path, "an object description");
            AddPlaceholder(parent, defaultName);
            return;
        }
        if (j.contains("template")) {
            ParseNested(j, parent, path);
            return;
        }
        // The object is passed on by index, not by reference, because parsing children appends to
        // objects_ and may move its elements. The reference d below must not be used after that
        // point.
        int self = static_cast<int>(t_.objects_.size());
        t_.objects_.emplace_back();
        Template::ObjectDesc& d = t_.objects_.back();
        d.parent = parent;
        d.name = defaultName;
        ReadPlacement(j, self, path);
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) {
                ctx_.Error(path + ".components", "a list of components");
            } else {
                for (size_t i = 0; i < cs.size(); ++i) ParseComponent(cs[i], self, path + ".components[" + std::to_string(i) + "]");
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) {
                ctx_.Error(path + ".children", "a list of objects");
            } else {
                // Children are appended after their parent, so a parent's index is lower than
                // those of its children. Build depends on this order.
                for (size_t i = 0; i < ch.size(); ++i) ParseObject(ch[i], self, path + ".children[" + std::to_string(i) + "]", "GameObject", depth + 1);
            }
        }
        static const std::set<std::string> known = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) ctx_.Error(path + "." + it.key(), "one of id, name, tag, layer, active, position, rotation, scale, components, children, template");
    }

private:
    // Stands in for an object that could not be read, so that the indices handed out by Prescan
    // still fit the objects that follow.
    void AddPlaceholder(int parent, const std::string& name) {
        t_.objects_.emplace_back();
        t_.objects_.back().parent = parent;
        t_.objects_.back().name = name;
    }

    // Writes only the keys that are present and valid; after an error the former value stays. That
    // makes it usable both for a new object and for overrides on top of a nested root.
    void ReadPlacement(const Json& j, int self, const std::string& path) {
        Template::ObjectDesc& d = t_.objects_[static_cast<size_t>(self)];
        auto str = [&](const char* key, std::string& out) {
            if (!j.contains(key)) return;
            if (j[key].is_string()) out = j[key].get<std::string>();
            else ctx_.Error(path + "." + key, "a string");
        };
        str("name", d.name);
        str("tag", d.tag);
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            int64_t n = 0;
            // Accepts whole numbers from 0 to 31 or a known layer name. A number written as 3.0 is
            // not an integer to the JSON library and is reported.
            if (l.is_number_integer() && JsonText::ToInt64(l, n, 0, 31)) d.layer = static_cast<int>(n);
            else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0) d.layer = Layers::NameToLayer(l.get<std::string>());
            else ctx_.Error(path + ".layer", "a layer name (Default, Water, Enemy, ...) or number 0-31");
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean()) d.active = j["active"].get<bool>();
            else ctx_.Error(path + ".active", "true or false");
        }
        // Scratch space, since ReadVector can fail after writing some entries. The description is
        // assigned only after a full read.
        float v[3];
        if (j.contains("position")) {
            if (detail::ReadVector(j["position"], v, 3)) d.position = {v[0], v[1], v[2]};
            else ctx_.Error(path + ".position", "[x, y, z]");
        }
        if (j.contains("rotation")) {
            if (detail::ReadVector(j["rotation"], v, 3)) d.rotation = Quaternion::Euler(v[0], v[1], v[2]);
            else ctx_.Error(path + ".rotation", "Euler angles [x, y, z]");
        }
        if (j.contains("scale")) {
            float s = 0;
            // A single number scales uniformly: 2 becomes (2, 2, 2). An array fails this first
            // test and is then tried as three components.
            if (detail::ReadFloat(j["scale"], s)) d.scale = {s, s, s};
            else if (detail::ReadVector(j["scale"], v, 3)) d.scale = {v[0], v[1], v[2]};
            else ctx_.Error(path + ".scale", "[x, y, z] or a number");
        }
        if (!d.position.IsFinite() || !d.scale.IsFinite()) {
            ctx_.Error(path, "a finite placement");
            d.position = {};
            d.scale = Vector3::one();
        }
    }

    // Decodes each key with the codec registered for that field of the type. An unknown or invalid
    // field is reported and skipped, and the others still apply. The result is null when nothing
    // is left to set, which Build checks for.
    FieldAppliers ParseFields(const ComponentType& type, const Json& j, const std::string& path, const std::set<std::string>& reserved) {
        std::vector<FieldApplier> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (reserved.count(it.key())) continue;
            auto f = type.fields.find(it.key());
            std::string fieldPath = path + "." + it.key();
            if (f == type.fields.end()) {
                ctx_.Error(fieldPath, "a field of " + type.name + " (unknown field \"" + it.key() + "\")");
                continue;
            }
            // Codecs receive no path argument and take it from the context, so it must be set
            // before each call. It is cleared after the loop so that later errors are not
            // attributed to the last field.
            ctx_.path = fieldPath;
            auto applier = f->second(it.value(), ctx_);
            if (applier) out.push_back(std::move(applier));
        }
        ctx_.path.clear();
        if (out.empty()) return nullptr;
        // The list is shared and constant, so copying an object description into a nesting
        // template reuses the same functions. What differs per copy is base, which is stored
        // beside the list.
        return std::make_shared<const std::vector<FieldApplier>>(std::move(out));
    }

    // A component without a registered type is dropped with an error. A bad enabled value or field
    // costs only that setting, and the component is still added.
    void ParseComponent(const Json& j, int self, const std::string& path) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx_.Error(path, "a component {\"type\": name, fields...}");
            return;
        }
        std::string typeName = j["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) {
            ctx_.Error(path + ".type", "a registered component type, got \"" + typeName + "\"");
            return;
        }
        Template::ComponentDesc c;
        c.type = type;
        if (j.contains("enabled")) {
            if (j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
            else ctx_.Error(path + ".enabled", "true or false");
        }
        c.fields = ParseFields(*type, j, path, {"type", "enabled"});
        t_.objects_[static_cast<size_t>(self)].components.push_back(std::move(c));
    }

    // Copies the nested template's objects into this one, then applies the nesting object's own
    // keys to the copied root. No link to the nested template is needed at build time, since its
    // objects have become part of this list.
    void ParseNested(const Json& j, int parent, const std::string& path) {
        TemplateRef nested;
        auto cached = nestedCache_.find(&j);
        if (cached != nestedCache_.end()) nested = cached->second;
        if (!nested) {
            std::string got = j["template"].dump();
            if (got.size() > 80) got = got.substr(0, 80) + "...";
            ctx_.Error(path + ".template", "the path of an existing template, got " + got);
            AddPlaceholder(parent, "Missing");
            return;
        }
        int offset = static_cast<int>(t_.objects_.size());
        int nestedRoot = nested->roots_.empty() ? 0 : nested->roots_[0];
        for (size_t i = 0; i < nested->objects_.size(); ++i) {
            Template::ObjectDesc d = nested->objects_[i];
            // Parent indices move by the same amount as the objects: with offset 5, a parent of 0
            // becomes 5. Roots of the nested template are attached to the parent of the nesting
            // object.
            d.parent = d.parent < 0 ? parent : d.parent + offset;
            // Raising base shifts the references inside the shared field functions. It adds up
            // over levels: inserted at 2 and then, as part of a larger template, at 10, an
            // object's references end up with base 12.
            for (auto& c : d.components) c.base += offset;
            for (auto& s : d.sets) s.base += offset;
            t_.objects_.push_back(std::move(d));
        }
        int root = offset + nestedRoot;
        // The nesting object's own settings override the nested root's.
        Template::ObjectDesc saved = t_.objects_[static_cast<size_t>(root)];
        ReadPlacementOverrides(j, root, path, saved);
        if (j.contains("set")) {
            const Json& sets = j["set"];
            if (!sets.is_object()) {
                ctx_.Error(path + ".set", "an object {\"ComponentType\": {field: value}}");
            } else {
                for (auto it = sets.begin(); it != sets.end(); ++it) {
                    const ComponentType* type = ComponentRegistry::Get().Find(it.key());
                    if (!type) { ctx_.Error(path + ".set." + it.key(), "a registered component type"); continue; }
                    if (!it.value().is_object()) { ctx_.Error(path + ".set." + it.key(), "an object of fields"); continue; }
                    Template::ObjectDesc::Set s;
                    s.type = it.key();
                    // References in these values were decoded against the ids of the nesting
                    // template, so they need no shift yet, unlike those of the copied components.
                    s.base = 0;
                    s.fields = ParseFields(*type, it.value(), path + ".set." + it.key(), {});
                    // Appended after any sets the root brought along. Build applies them in order,
                    // so for the same field the outermost template has the last word.
                    t_.objects_[static_cast<size_t>(root)].sets.push_back(std::move(s));
                }
            }
        }
        static const std::set<std::string> known = {"template", "id", "name", "tag", "layer", "active", "position", "rotation", "scale", "set"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) ctx_.Error(path + "." + it.key(), "one of template, id, name, tag, layer, active, position, rotation, scale, set");
    }

    void ReadPlacementOverrides(const Json& j, int root, const std::string& path, const Template::ObjectDesc& nestedRoot) {
        // ReadPlacement only touches keys that are present, so the nested values stay otherwise.
        (void)nestedRoot;
        ReadPlacement(j, root, path);
    }

    Template& t_;
    LoadContext& ctx_;
    std::map<const Json*, TemplateRef> nestedCache_;
};

namespace {

// The directory is cut off first, so a dot in a folder name does no harm. The name then ends at
// its first dot: "ui/Shop.template.json" gives "Shop".
std::string StemOf(std::string file) {
    if (auto slash = file.find_last_of('/'); slash != std::string::npos) file = file.substr(slash + 1);
    if (auto dot = file.find('.'); dot != std::string::npos) file = file.substr(0, dot);
    return file;
}

}  // namespace

// The presence of "objects" makes the document a scene with several roots; otherwise the document
// itself is the single root. The result is non-null even for bad input, so callers look at
// errorCount to learn whether the content was valid.
TemplateRef Template::Parse(const std::string& file, const Json& root) {
    auto t = std::make_shared<Template>();
    t->file_ = file;
    t->name_ = StemOf(file);
    LoadContext ctx(file);
    TemplateLoader loader(*t, ctx);
    if (!root.is_object()) {
        ctx.Error("$", "an object description or {\"scene\": name, \"objects\": [...]}");
    } else if (root.contains("objects")) {
        t->isScene_ = true;
        if (root.contains("scene") && root["scene"].is_string()) t->name_ = root["scene"].get<std::string>();
        const Json& objs = root["objects"];
        if (!objs.is_array()) {
            ctx.Error("$.objects", "a list of root objects");
        } else {
            int index = 0;
            // All roots are scanned with one running index before the first is parsed, so an
            // object under one root can refer to an object under a later one.
            for (auto& o : objs) loader.Prescan(o, index);
            for (size_t i = 0; i < objs.size(); ++i) {
                // The next free slot is where the coming root will land. If the first root and its
                // descendants fill 0 to 3, the second root is recorded as 4.
                t->roots_.push_back(static_cast<int>(t->objects_.size()));
                loader.ParseObject(objs[i], -1, "$.objects[" + std::to_string(i) + "]", "GameObject");
            }
        }
    } else {
        int index = 0;
        loader.Prescan(root, index);
        t->roots_.push_back(0);
        loader.ParseObject(root, -1, "$", t->name_);
    }
    t->errors_ = ctx.errorCount();
    return t;
}

TemplateRef Template::LoadFile(const std::string& path, const std::string& displayName) {
    Json j;
    std::string error;
    if (!JsonText::ParseFile(path, j, error)) {
        LoadContext::CountError();
        Log::Error("[template] " + displayName + ": $: " + error);
        return nullptr;
    }
    return Parse(displayName, j);
}

// Touches no file. A missing or broken file therefore shows up at the first call that needs the
// body, not here.
TemplateRef Template::Deferred(const std::string& path, const std::string& displayName) {
    auto t = std::make_shared<Template>();
    t->deferred_ = true;
    t->path_ = path;
    t->file_ = displayName;
    t->name_ = StemOf(displayName);
    return t;
}

// Returns the template that holds the objects: itself, or for a deferred one the parsed body. The
// body is only weakly cached, so once its last user is gone the next call reads the file again.
TemplateRef Template::Body() const {
    if (!deferred_) return shared_from_this_or_null();
    if (TemplateRef body = body_.lock()) return body;
    if (unreadable_) return nullptr;
    TemplateRef body = LoadFile(path_, file_);
    if (!body) {
        unreadable_ = true;  // reported once
        return nullptr;
    }
    // A body with errors is held strongly, so it is not parsed again after its users are gone and
    // its errors are not logged and counted a second time.
    if (body->errorCount() > 0) kept_ = body;
    body_ = body;
    return body;
}

bool Template::isScene() const {
    if (!deferred_) return isScene_;
    TemplateRef body = Body();
    return body && body->isScene_;
}

int Template::errorCount() const {
    if (!deferred_) return errors_;
    TemplateRef body = Body();
    // An unreadable file counts as one error, so a deferred template that cannot be loaded does
    // not look valid.
    return body ? body->errors_ : 1;
}

int Template::objectCount() const {
    if (!deferred_) return static_cast<int>(objects_.size());
    TemplateRef body = Body();
    return body ? static_cast<int>(body->objects_.size()) : 0;
}

// Answers without causing a load. For a deferred template it turns false again once nothing holds
// the body any more.
bool Template::loaded() const { return !deferred_ || !body_.expired(); }

// Loads the body ahead of use and holds it strongly, so that it survives until it is instantiated
// or Release is called.
void Template::Prepare() const {
    if (deferred_) prepared_ = Body();
}

void Template::Release() const { prepared_.reset(); }

// ---------------------------------------------------------------- instantiation

std::vector<GameObject*> Template::Build(Transform* parent, int from) const {
    // With from below 0 the whole template is built; otherwise only the object at that index and
    // its descendants. The entries of objs match objects_ one to one and stay null for objects
    // left out.
    Runtime& rt = Runtime::Current();
    std::vector<GameObject*> objs(objects_.size(), nullptr);
    std::vector<GameObject*> roots;
    auto self = shared_from_this_or_null();
    for (size_t i = 0; i < objects_.size(); ++i) {
        const ObjectDesc& d = objects_[i];
        bool isRoot = from < 0 ? d.parent < 0 : static_cast<int>(i) == from;
        if (!isRoot) {
            if (from >= 0 && static_cast<int>(i) < from) continue;
            // Because parents come before children, one look at the parent's entry decides
            // membership. When building from 2, an object whose parent is 1 finds null there and
            // is skipped, and so are its own children.
            if (d.parent < 0 || !objs[static_cast<size_t>(d.parent)]) continue;
        }
        Transform* p = isRoot ? parent : &objs[static_cast<size_t>(d.parent)]->transform();
        GameObject* g = rt.CreateObjectForBuild(d.name, p);
        g->SetTag(d.tag);
        g->SetLayer(d.layer);
        g->SetActive(d.active);
        g->transform().SetLocalPosition(d.position);
        g->transform().SetLocalRotation(d.rotation);
        g->transform().SetLocalScale(d.scale);
        // Remembers the description each object came from, which lets Instantiate rebuild just
        // that subtree when the object is cloned.
        g->templateSource = self;
        g->templateIndex = static_cast<int>(i);
        for (const ComponentDesc& c : d.components) {
            auto comp = c.type->create();
            Component* raw = comp.get();
            g->AttachComponent(std::move(comp));
            raw->SetEnabled(c.enabled);
        }
        objs[i] = g;
        if (isRoot) {
            g->SetTemplateName(name_);
            roots.push_back(g);
        }
    }
    // Fields are set once every object of the tree exists, before any hook runs.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* g = objs[i];
        if (!g) continue;
        const ObjectDesc& d = objects_[i];
        // Descriptions and live components are paired by position, so attaching must keep the
        // order in which the first loop created them.
        for (size_t k = 0; k < d.components.size() && k < g->components().size(); ++k) {
            if (!d.components[k].fields) continue;
            InstanceContext ic{&objs, d.components[k].base};
            Component& c = *g->components()[k];
            for (auto& f : *d.components[k].fields) f(c, ic);
        }
        // Sets run after the object's component fields and so override them. The component is
        // looked up at this stage because the description names only its type; if there is none,
        // the set is reported and the rest of the build goes on.
        for (auto& s : d.sets) {
            Component* c = detail::FindComponentByType(*g, s.type);
            if (!c) {
                LoadContext::CountError();
                Log::Error("[template] " + file_ + ": no " + s.type + " on " + g->name() + " to set fields on");
                continue;
            }
            if (!s.fields) continue;
            InstanceContext ic{&objs, s.base};
            for (auto& f : *s.fields) f(*c, ic);
        }
    }
    return roots;
}

GameObject* Template::Instantiate(Transform* parent) const {
    if (deferred_) {
        TemplateRef body = Body();
        // Cleared only after Body has returned: the local reference keeps the body alive through
        // the build, while clearing first could drop it and force another read of the file.
        prepared_.reset();  // the built objects hold it from now on
        return body ? body->Instantiate(parent) : nullptr;
    }
    if (roots_.empty()) return nullptr;
    auto roots = Build(parent, roots_[0]);
    if (roots.empty()) return nullptr;
    Runtime::Current().FinishBuild(*roots[0]);
    return roots[0];
}

GameObject* Template::Instantiate(Transform* parent, Vector3 position, Quaternion rotation, bool worldSpace) const {
    if (deferred_) {
        TemplateRef body = Body();
        prepared_.reset();
        return body ? body->Instantiate(parent, position, rotation, worldSpace) : nullptr;
    }
    if (roots_.empty()) return nullptr;
    auto roots = Build(parent, roots_[0]);
    if (roots.empty()) return nullptr;
    GameObject* g = roots[0];
    // The placement replaces the one from the description before FinishBuild, so code run by that
    // step already finds the object in its requested position.
    if (worldSpace) {
        g->transform().SetPosition(position);
        g->transform().SetRotation(rotation);
    } else {
        g->transform().SetLocalPosition(position);
        g->transform().SetLocalRotation(rotation);
    }
    Runtime::Current().FinishBuild(*g);
    return g;
}

std::vector<GameObject*> Template::InstantiateRoots() const {
    if (deferred_) {
        TemplateRef body = Body();
        prepared_.reset();
        return body ? body->InstantiateRoots() : std::vector<GameObject*>{};
    }
    auto roots = Build(nullptr, -1);
    // Finishing one root may destroy another, so the remaining ones are reached through handles
    // that are tested before use.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (h) Runtime::Current().FinishBuild(*h);
    return roots;
}

bool LoadScene(const TemplateRef& scene) {
    // A null scene is refused before anything is unloaded, so the current scene stays as it is.
    if (!scene) return false;
    Runtime& rt = Runtime::Current();
    rt.UnloadActiveScene(scene->name());
    scene->InstantiateRoots();
    return true;
}

GameObject* Instantiate(const TemplateRef& t, Transform* parent) { return t ? t->Instantiate(parent) : nullptr; }

GameObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation, Transform* parent) {
    return t ? t->Instantiate(parent, position, rotation, true) : nullptr;
}

// Clones by rebuilding the original's part of its template, so component fields get their
// described values, not the ones the original has now. Name, active state and local placement are
// then taken from the live original.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    auto source = std::static_pointer_cast<const Template>(original.templateSource);
    GameObject* g = nullptr;
    if (source && original.templateIndex >= 0) {
        auto roots = source->Build(parent, original.templateIndex);
        if (!roots.empty()) g = roots[0];
    }
    // Reached when the original has no template or the build gave nothing. The substitute is a
    // bare object with the same tag and layer, and a warning is logged if components were left
    // behind.
    if (!g) {
        g = Runtime::Current().CreateObjectForBuild(original.name(), parent);
        g->SetTag(original.tag());
        g->SetLayer(original.layer());
        if (!original.components().empty())
            Log::Warning("[template] " + original.name() + " was built in code; its clone has no components", &original);
    }
    g->SetName(original.name());
    g->SetTemplateName(original.templateName());
    g->SetActive(original.activeSelf());
    g->transform().SetLocalPosition(original.transform().localPosition());
    g->transform().SetLocalRotation(original.transform().localRotation());
    g->transform().SetLocalScale(original.transform().localScale());
    Runtime::Current().FinishBuild(*g);
    return g;
}

}  // namespace engine
