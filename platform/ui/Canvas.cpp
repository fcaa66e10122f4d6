/*
 * Lays out the UI trees under the screen's canvases, puts them in drawing order and answers
 * questions about the groups around an element. LayoutAll asks each root canvas to lay itself out
 * if a transform, the screen size or the scale has changed; Layout then fits the root to the
 * screen and SyncTree carries rectangles down from parent to child. The registry's overlay drawer
 * pins each root canvas to the screen again and draws it. Nested canvases are left out of the
 * registry's sorted list and are laid out as part of their root's tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiDraw.h"
#include "platform/render/RenderWorld.h"

namespace ui {

float CanvasScaler::ComputeScale(float sw, float sh) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || sw <= 0 || sh <= 0) return 1.0f;
    float logW = std::log2(sw / referenceResolution.x);
    float logH = std::log2(sh / referenceResolution.y);
    float m = engine::Mathf::Clamp01(matchWidthOrHeight);
    // Blends the two ratios as powers of two, so doubling one side and halving the other cancel
    // out. A 1000 x 1000 reference on a 2000 x 500 screen gives logs 1 and -1, and a match of 0.5
    // gives scale 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& rt = engine::Runtime::Current();
    // Must come before the registry, whose destructor relies on this order.
    rt.Service<render::RenderWorld>();
    rt.Service<CanvasRegistry>().Add(this);
    rt.Service<EventSystem>();  // a canvas on screen takes touches
    Layout();
}

void Canvas::OnDisable() {
    // Uses the registry only if there is one, so that disabling a canvas does not make it.
    if (auto* reg = engine::Runtime::Current().FindService<CanvasRegistry>()) reg->Remove(this);
}

// parentRect: the rectangle of g's parent element, or null when the parent is none.
static void SyncTree(engine::GameObject& g, const Rect* parentRect) {
    if (!g.activeInHierarchy()) return;
    Rect own;
    const Rect* mine = nullptr;
    if (auto* r = g.GetComponent<RectTransform>()) {
        if (parentRect) r->SyncIn(*parentRect);
        // The rectangle is worked out from the one handed down. An object without a RectTransform
        // passes null on, and its children then fall back to their own rect().
        own = parentRect ? r->RectIn(*parentRect) : r->rect();
        mine = &own;
    }
    g.ForEachComponent<LayoutGroup>([](LayoutGroup* lg) {
        // Groups arrange before the walk goes down, so the children are synced with the places
        // just given to them.
        if (lg->enabled()) lg->Arrange();
    });
    for (engine::Transform* c : g.transform().children()) SyncTree(c->gameObject(), mine);
}

float Canvas::ComputeScaleFactor(float sw, float sh) const {
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ComputeScale(sw, sh) : 1.0f;
}

void Canvas::LayoutIfChanged() {
    float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    // Exact float comparison works because the stored values came from the same calculation.
    // Comparing the scale catches changed scaler settings even when no transform moved.
    if (laidOutChanges_ == engine::Transform::layoutChanges() && sw == laidOutWidth_ && sh == laidOutHeight_ &&
        ComputeScaleFactor(sw, sh) == laidOutScale_) {
        // A canvas carried by a moving object still covers the screen before hit tests.
        if (auto* r = GetComponent<RectTransform>(); r && !r->parentRectTransform()) PinToScreen();
        return;
    }
    Layout();
}

void Canvas::Layout() {
    // Counted before the pass: when the pass itself moves something, the next one runs
    // again and finds it settled.
    unsigned long long changesBefore = engine::Transform::layoutChanges();
    float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    // Must be set first, as both the size below and PinToScreen use it.
    scaleFactor_ = ComputeScaleFactor(sw, sh);
    auto* r = GetComponent<RectTransform>();
    // Only a root canvas covers the screen; a nested one is an ordinary element.
    if (r && !r->parentRectTransform()) {
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0.5f, 0.5f};
        // Size in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540, which the scale
        // set by PinToScreen brings back to the full screen.
        r->sizeDelta = {sw / scaleFactor_, sh / scaleFactor_};
        PinToScreen();
    }
    Rect own = r ? r->rect() : Rect{};
    for (engine::Transform* c : transform().children()) SyncTree(c->gameObject(), r ? &own : nullptr);
    gameObject().ForEachComponent<LayoutGroup>([](LayoutGroup* lg) {
        if (lg->enabled()) lg->Arrange();
    });
    // Stores the count from before the pass, not the current one, so that moves made during the
    // pass still show as changes.
    laidOutChanges_ = changesBefore;
    laidOutWidth_ = sw;
    laidOutHeight_ = sh;
    laidOutScale_ = scaleFactor_;
}

void Canvas::PinToScreen() {
    float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    // The pivot is the middle of the canvas, so its position is the screen's centre: (960, 540)
    // for 1920 x 1080.
    transform().SetPosition({sw * 0.5f, sh * 0.5f, 0});
    transform().SetRotation({});
    transform().SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
}

// Walks depth first, with a parent's graphics ahead of its children's, and skips an inactive
// object with everything under it.
static void CollectGraphics(const engine::GameObject& g, std::vector<Graphic*>& out) {
    if (!g.activeInHierarchy()) return;
    g.ForEachComponent<Graphic>([&out](Graphic* gr) {
        if (gr->enabled()) out.push_back(gr);
    });
    for (engine::Transform* c : g.transform().children()) CollectGraphics(c->gameObject(), out);
}

std::vector<Graphic*> Canvas::GraphicsInOrder() const {
    std::vector<Graphic*> out;
    CollectGraphics(gameObject(), out);
    return out;
}

// Multiplies the enabled groups on the object itself and on all its parents: two nested groups of
// 0.5 give 0.25.
float GroupAlpha(const engine::GameObject& g) {
    float a = 1.0f;
    for (const engine::Transform* t = &g.transform(); t; t = t->parent())
        t->gameObject().ForEachComponent<CanvasGroup>([&a](CanvasGroup* cg) {
            if (cg->enabled()) a *= cg->alpha;
        });
    return a;
}

// A single enabled group that refuses, on the object or above it, decides the answer, and the
// climb stops there.
bool GroupBlocksRaycasts(const engine::GameObject& g) {
    bool blocks = true;
    for (const engine::Transform* t = &g.transform(); t && blocks; t = t->parent())
        t->gameObject().ForEachComponent<CanvasGroup>([&blocks](CanvasGroup* cg) {
            if (cg->enabled() && !cg->blocksRaycasts) blocks = false;
        });
    return blocks;
}

// Follows the same rule as GroupBlocksRaycasts: a parent's refusal cannot be undone by a group
// further down.
bool GroupInteractable(const engine::GameObject& g) {
    bool interactable = true;
    for (const engine::Transform* t = &g.transform(); t && interactable; t = t->parent())
        t->gameObject().ForEachComponent<CanvasGroup>([&interactable](CanvasGroup* cg) {
            if (cg->enabled() && !cg->interactable) interactable = false;
        });
    return interactable;
}

void CanvasRegistry::Add(Canvas* c) {
    for (auto& h : canvases_)
        if (h.get() == c) return;
    canvases_.emplace_back(c);
    // One drawer serves all canvases: it is added with the first one, and a non-zero id stops
    // later calls from adding another.
    if (!drawerId_)
        drawerId_ = runtime_.Service<render::RenderWorld>().AddOverlayDrawer([this] {
            auto& world = runtime_.Service<render::RenderWorld>();
            for (Canvas* cv : Sorted()) {
                // A canvas carried by a moving object (the player's rig) may have been
                // turned since the layout pass; the screen holds it still.
                if (auto* r = cv->GetComponent<RectTransform>(); r && !r->parentRectTransform()) cv->PinToScreen();
                // Headless frames are thrown away; hit tests use the layout, not the quads.
                if (!world.framesDiscarded) DrawCanvas(*cv, world.canvas);
            }
        });
}

// The render world was made before this registry (Canvas::OnEnable), so it outlives it
// and nothing draws once the runtime is being torn down.
CanvasRegistry::~CanvasRegistry() = default;

void CanvasRegistry::Remove(Canvas* c) {
    // Also drops handles whose canvas has already been destroyed.
    std::erase_if(canvases_, [c](const engine::Handle<Canvas>& h) { return !h || h.get() == c; });
}

std::vector<Canvas*> CanvasRegistry::Sorted() const {
    std::vector<Canvas*> out;
    for (auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled())
            if (auto* r = c->GetComponent<RectTransform>(); !r || !r->parentRectTransform()) out.push_back(c);
    // The sort is stable, so canvases of equal order keep the order in which they were added.
    // Disabling and enabling one moves it behind its equals.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void CanvasRegistry::Add(LayoutGroup* g) {
    for (auto& h : groups_)
        if (h.get() == g) return;
    groups_.emplace_back(g);
}

void CanvasRegistry::Remove(LayoutGroup* g) {
    std::erase_if(groups_, [g](const engine::Handle<LayoutGroup>& h) { return !h || h.get() == g; });
}

void CanvasRegistry::LayoutAll() {
    // Groups go first, so that what they note is in place before the canvases test for changes.
    for (auto& h : groups_)
        if (LayoutGroup* g = h.get()) g->NoteChangedSettings();
    for (Canvas* c : Sorted()) c->LayoutIfChanged();
}

}  // namespace ui
