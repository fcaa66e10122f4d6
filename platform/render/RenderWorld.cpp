#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/engine/Runtime.h"
#include "platform/render/Components.h"

namespace render {

RenderWorld::RenderWorld(engine::Runtime& runtime) : runtime_(runtime) {}

int RenderWorld::AddDrawer(std::function<void()> fn, int order, bool overlay) {
    int id = nextId_++;
    Drawer d{id, order, overlay, std::move(fn)};
    auto at = std::upper_bound(drawers_.begin(), drawers_.end(), order, [](int o, const Drawer& x) { return o < x.order; });
    drawers_.insert(at, std::move(d));
    return id;
}
int RenderWorld::AddWorldDrawer(std::function<void()> fn, int order) { return AddDrawer(std::move(fn), order, false); }
int RenderWorld::AddOverlayDrawer(std::function<void()> fn, int order) { return AddDrawer(std::move(fn), order, true); }

void RenderWorld::RemoveDrawer(int id) {
    auto it = std::find_if(drawers_.begin(), drawers_.end(), [id](const Drawer& d) { return d.id == id; });
    if (it == drawers_.end()) return;
    // While the drawers run the list keeps its places (swept after them); otherwise the
    // entry goes now, so a runtime without a display does not keep every drawer it had.
    if (running_) it->fn = nullptr;
    else drawers_.erase(it);
}

void RenderWorld::RunDrawers(bool overlay) {
    // Index loop: a drawer may add or remove drawers.
    running_ = true;
    for (size_t i = 0; i < drawers_.size(); ++i)
        if (drawers_[i].overlay == overlay && drawers_[i].fn) {
            auto fn = drawers_[i].fn;
            fn();
        }
    running_ = false;
    std::erase_if(drawers_, [](const Drawer& d) { return !d.fn; });
}
void RenderWorld::RunWorldDrawers() { RunDrawers(false); }
void RenderWorld::RunOverlayDrawers() { RunDrawers(true); }

Camera* RenderWorld::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

namespace {
template <class T>
void EraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace
void RenderWorld::Remove(Camera* c) { EraseOne(cameras_, c); }
void RenderWorld::Remove(Light* l) { EraseOne(lights_, l); }
void RenderWorld::Remove(MeshRenderer* r) { EraseOne(meshRenderers_, r); }
void RenderWorld::Remove(SpriteRenderer* r) { EraseOne(spriteRenderers_, r); }
void RenderWorld::Remove(Sky* s) { EraseOne(skies_, s); }

}  // namespace render
