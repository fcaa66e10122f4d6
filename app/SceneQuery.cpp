/*
 * Walks the object trees of the active and the persistent scene and picks objects by the tail of
 * their path. Each search collects the whole list afresh, filters it by name, and FindShown then
 * narrows it to the single active match or explains why there is none. The returned pointers are
 * borrowed from the scenes.
 */
#include "app/SceneQuery.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace douse {

namespace {

void Collect(engine::GameObject& g, std::vector<engine::GameObject*>& out) {
    // An object being destroyed hides its whole subtree from every search, since the walk returns
    // before reaching the children.
    if (g.destroying()) return;
    out.push_back(&g);
    for (engine::Transform* c : g.transform().children()) Collect(c->gameObject(), out);
}

// The result is never empty: even an empty path gives one empty name. The pieces are views into
// the path, so its text must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

std::vector<engine::GameObject*> AllObjects(engine::Runtime& rt) {
    std::vector<engine::GameObject*> out;
    for (engine::Scene* scene : {&rt.activeScene(), &rt.persistentScene()})
        for (engine::GameObject* root : scene->rootObjects()) Collect(*root, out);
    return out;
}

std::string PathOf(const engine::GameObject& g) {
    std::string path = g.name();
    for (const engine::Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Compares from the last name upwards: for MenuWin/bNext, g must be called bNext and its parent
// MenuWin, whatever lies above. A path longer than the chain of ancestors runs into a null parent
// and fails.
bool MatchesPath(const engine::GameObject& g, std::string_view path) {
    std::vector<std::string_view> names = Segments(path);
    const engine::Transform* t = &g.transform();
    for (auto it = names.rbegin(); it != names.rend(); ++it, t = t->parent())
        if (!t || t->gameObject().name() != *it) return false;
    return true;
}

std::vector<engine::GameObject*> FindAll(engine::Runtime& rt, std::string_view path) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* g : AllObjects(rt))
        if (MatchesPath(*g, path)) out.push_back(g);
    return out;
}

std::string WhyHidden(const engine::GameObject& g) {
    const engine::GameObject* off = &g;
    // The loop does not stop at the first inactive object, so the topmost one is reported.
    for (const engine::Transform* t = &g.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) off = &t->gameObject();
    return PathOf(*off) + " is inactive";
}

Lookup FindShown(engine::Runtime& rt, std::string_view path) {
    std::vector<engine::GameObject*> all = FindAll(rt, path);
    std::vector<engine::GameObject*> shown;
    for (engine::GameObject* g : all)
        if (g->activeInHierarchy()) shown.push_back(g);
    Lookup out;
    if (shown.size() == 1) {
        out.object = shown.front();
    } else if (all.empty()) {
        out.error = "no element named " + std::string(path);
    } else if (shown.empty()) {
        out.error = std::string(path) + " is hidden (" + WhyHidden(*all.front()) + ")";
    } else {
        out.error = std::string(path) + " names " + std::to_string(shown.size()) + " shown objects (";
        // At most four paths are listed; with five or more matches the message ends in dots.
        for (size_t i = 0; i < shown.size() && i < 4; ++i) out.error += (i ? ", " : "") + PathOf(*shown[i]);
        out.error += shown.size() > 4 ? ", ...)" : "); name one by its path";
    }
    return out;
}

}  // namespace douse
