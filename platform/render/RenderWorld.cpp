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
    // Drawers of one order stand in the order they were added, so ids rise within each
    // run of equal orders: a binary search per run finds the entry.
    auto it = drawers_.begin();
    auto found = drawers_.end();
    while (it != drawers_.end() && found == drawers_.end()) {
        auto runEnd = std::upper_bound(it, drawers_.end(), it->order, [](int o, const Drawer& x) { return o < x.order; });
        auto at = std::lower_bound(it, runEnd, id, [](const Drawer& x, int v) { return x.id < v; });
        if (at != runEnd && at->id == id) found = at;
        it = runEnd;
    }
    if (found == drawers_.end() || !found->fn) return;
    found->fn = nullptr;
    ++removed_;
    // The list keeps its places while the drawers run; otherwise it is swept once half of
    // it is gone, so a runtime without a display does not keep every drawer it had, and
    // a removal does not shift the rest each time.
    if (!running_ && removed_ * 2 > drawers_.size()) SweepDrawers();
}

void RenderWorld::SweepDrawers() {
    std::erase_if(drawers_, [](const Drawer& d) { return !d.fn; });
    removed_ = 0;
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
    SweepDrawers();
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
