// RenderWorld: the per-runtime list of what is to be drawn (cameras, the light, mesh
// and sprite renderers, the frame's 2D and 3D immediate calls), the draw hooks other
// modules plug in, and the figures of the last drawn frame.
// runtime.Service<RenderWorld>() creates it; it works with or without a display.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/WorldBatch.h"

namespace engine {
class Runtime;
}

namespace render {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class Sky;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshRenderers = 0;   // mesh renderers drawn
    int instancedBatches = 0;
    int billboards = 0;
    int quads2D = 0;
};

class RenderWorld {
public:
    explicit RenderWorld(engine::Runtime& runtime);

    engine::Color ambientLight{0.42f, 0.42f, 0.48f, 1.0f};
    Canvas2D canvas;
    WorldBatch world;
    // True while a headless display throws every frame's records away: drawers whose
    // records nobody reads may skip their work (hooks still run every frame).
    bool framesDiscarded = false;

    // Hooks run once per frame during the Render stage, in every mode (headless too),
    // in rising order: world drawers before the 3D transparent pass (record into
    // `world`), overlay drawers before the 2D pass (record into `canvas`).
    int AddWorldDrawer(std::function<void()> fn, int order = 0);
    int AddOverlayDrawer(std::function<void()> fn, int order = 0);
    void RemoveDrawer(int id);
    size_t drawerCount() const { return drawers_.size() - removed_; }
    void RunWorldDrawers();
    void RunOverlayDrawers();

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return spriteRenderers_; }
    Camera* mainCamera() const;
    Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
    Sky* sky() const { return skies_.empty() ? nullptr : skies_.front(); }

    FrameStats stats;  // of the last frame drawn

    // Called by the components.
    void Add(Camera* c) { cameras_.push_back(c); }
    void Add(Light* l) { lights_.push_back(l); }
    void Add(MeshRenderer* r) { meshRenderers_.push_back(r); }
    void Add(SpriteRenderer* r) { spriteRenderers_.push_back(r); }
    void Add(Sky* s) { skies_.push_back(s); }
    void Remove(Camera* c);
    void Remove(Light* l);
    void Remove(MeshRenderer* r);
    void Remove(SpriteRenderer* r);
    void Remove(Sky* s);

private:
    struct Drawer {
        int id, order;
        bool overlay;
        std::function<void()> fn;
    };
    int AddDrawer(std::function<void()> fn, int order, bool overlay);
    void RunDrawers(bool overlay);
    void SweepDrawers();
    engine::Runtime& runtime_;
    std::vector<Drawer> drawers_;
    bool running_ = false;
    size_t removed_ = 0;  // entries left empty by RemoveDrawer, swept later
    int nextId_ = 1;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<SpriteRenderer*> spriteRenderers_;
    std::vector<Sky*> skies_;
};

}  // namespace render
