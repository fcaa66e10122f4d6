// EventSystem: turns pointer input into UI events, once per frame at the input
// stage.  Press goes to the element under the finger; moving past the drag threshold
// begins a drag on the element that handles drags; on release the order is: release
// on the pressed element, then click (when released over it) or else drop on the
// element under the finger, then end of drag on the dragged element.
//
// Pointer input: the system listens to the gestures module's TouchProcessor, which
// drains engine::InputQueue and hands every event to the UI before the gestures (and
// asks the UI's hit test which touches are over it).  Tests and bots can also Inject
// pointer changes, or install an extra PointerSource polled every input stage.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventHandlers.h"

namespace ui {

class Graphic;

// One pointer as the event system sees it this frame.
struct PointerInput {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int id = 0;
    Vector2 position;
    Phase phase = Phase::Began;
};

class EventSystem {
public:
    explicit EventSystem(engine::Runtime& runtime);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    // Distance in screen pixels a finger must travel before a drag begins.
    float pixelDragThreshold = 10.0f;
    // Off: no UI events at all (the pointers are ignored).
    bool enabled = true;

    // Called every input stage; returns the pointers that changed or are held.
    using PointerSource = std::function<std::vector<PointerInput>()>;
    void SetPointerSource(PointerSource source) { source_ = std::move(source); }
    // Queues a pointer change for the next input stage (after the source's).
    void Inject(PointerInput p) { injected_.push_back(p); }
    // Handles one pointer change now.
    void Process(const PointerInput& p);

    // Topmost element hit at a screen point (null when none).
    GameObject* RaycastTopmost(Vector2 screenPoint) const;
    // True while a pointer is down over a UI element (gameplay swipes may ignore it).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* g);

    // Runs the first handler of type H from `g` up through its parents; returns the
    // object that handled it (null when none did).
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* g, const std::function<void(H&)>& fn);
    template <class H>
    static GameObject* GetEventHandler(GameObject* g);

private:
    void Tick();
    void OnPointerEvent(const engine::PointerEvent& e);
    void LayoutIfNeeded();
    int laidOutFrame_ = -1;
    void Press(PointerEventData& e);
    void Move(PointerEventData& e, Vector2 pos);
    void Release(PointerEventData& e, bool canceled);

    engine::Runtime& runtime_;
    int stageId_ = 0;
    PointerSource source_;
    std::vector<PointerInput> injected_;
    // Per pointer: its event data and weak references to the objects it names (they
    // may die mid-gesture; the raw pointers are refreshed from these before each use).
    struct PointerState {
        PointerEventData data;
        engine::Handle<GameObject> press, drag, rawPress;
    };
    static void Refresh(PointerState& s);
    static void Store(PointerState& s);
    std::map<int, PointerState> pointers_;
    engine::Handle<GameObject> selected_;
    EventSystem* previous_ = nullptr;
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* g) {
    for (engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        for (auto& c : o.components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &o;
    }
    return nullptr;
}

template <class H>
GameObject* EventSystem::ExecuteHierarchy(GameObject* g, const std::function<void(H&)>& fn) {
    GameObject* target = GetEventHandler<H>(g);
    if (!target) return nullptr;
    engine::Handle<GameObject> keep(target);
    std::vector<engine::Handle<engine::Component>> handlers;
    for (auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (engine::Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return keep.get();
}

}  // namespace ui
