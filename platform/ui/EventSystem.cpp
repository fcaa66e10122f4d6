/*
 * Translates pointer changes, arriving live from the touch processor or in a batch at the input
 * stage, into handler calls on UI elements. Both routes lay out the canvases when needed and then
 * enter Process, which keeps one state per pointer from press to release and hands it to Press,
 * Move and Release. Handlers may destroy objects, so targets are held as weak handles across calls
 * and between events.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/gestures/TouchProcessor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"

namespace ui {

namespace {
EventSystem* g_current = nullptr;
}

EventSystem::EventSystem(engine::Runtime& runtime) : runtime_(runtime) {
    previous_ = g_current;
    g_current = this;
    stageId_ = runtime_.AddStageCallback(engine::Stage::Input, [this] { Tick(); });
    // Fingers come from the touch processor, which owns the raw input queue: the UI
    // sees each event before the gestures, and tells them which touches are its own.
    auto& touches = runtime_.Service<gestures::TouchProcessor>();
    touches.PointerEvents.AddListener([this](const engine::PointerEvent& e, bool) { OnPointerEvent(e); });
    touches.SetUiHitTest([this](Vector2 p) {
        LayoutIfNeeded();
        // While the system is disabled it claims no touch for the UI.
        return enabled && RaycastTopmost(p) != nullptr;
    });
}

void EventSystem::OnPointerEvent(const engine::PointerEvent& e) {
    using T = engine::PointerEvent::Type;
    using Phase = PointerInput::Phase;
    LayoutIfNeeded();
    Phase phase = e.type == T::Down ? Phase::Began : e.type == T::Move ? Phase::Moved : e.type == T::Up ? Phase::Ended : Phase::Canceled;
    Process({e.id, e.position, phase});
}

void EventSystem::LayoutIfNeeded() {
    // One layout per frame is enough for events and hit tests; Tick resets the stored frame number
    // to force another.
    if (laidOutFrame_ == runtime_.frameCount()) return;
    laidOutFrame_ = runtime_.frameCount();
    if (auto* reg = runtime_.FindService<CanvasRegistry>()) reg->LayoutAll();
}

EventSystem::~EventSystem() {
    runtime_.RemoveStageCallback(stageId_);
    // The earlier system is put back only if this one is still the current one.
    if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::current() {
    // The service of the running runtime wins; the global is only a fallback for when there is
    // none.
    if (auto* rt = engine::Runtime::CurrentOrNull())
        if (auto* es = rt->FindService<EventSystem>()) return es;
    return g_current;
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
    GameObject* old = selected_.get();
    if (old == g) return;
    // Stored before the callbacks run, so OnDeselect already sees the new selection. Selecting the
    // same object again returns above and deselects nothing.
    selected_ = g;
    if (old)
        for (auto& c : old->components())
            if (auto* h = dynamic_cast<IDeselectHandler*>(c.get())) h->OnDeselect();
}

void EventSystem::Tick() {
    std::vector<PointerInput> input;
    if (source_) input = source_();
    input.insert(input.end(), injected_.begin(), injected_.end());
    // Emptied before processing, so a change injected by a handler waits for the next input stage
    // instead of extending this batch.
    injected_.clear();
    laidOutFrame_ = -1;  // elements may have moved since an earlier event this frame
    LayoutIfNeeded();
    for (auto& p : input) Process(p);
    if (auto* ti = runtime_.FindService<TextInput>()) ti->Pump();
}

GameObject* EventSystem::RaycastTopmost(Vector2 p) const {
    auto* reg = runtime_.FindService<CanvasRegistry>();
    if (!reg) return nullptr;
    auto canvases = reg->Sorted();
    // Both loops run backwards through the drawing order, so the first hit is the topmost. A
    // graphic whose canvas group lets touches through is skipped and the search goes on below it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        auto graphics = (*it)->GraphicsInOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->Raycast(p) && GroupBlocksRaycasts((*g)->gameObject())) return &(*g)->gameObject();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id matches any pointer.
    for (auto& [id, s] : pointers_)
        if ((pointerId < 0 || id == pointerId) && s.rawPress) return true;
    return false;
}

// Reloads the raw pointers from the handles, so an object destroyed since the last event reads as
// null. Store is the counterpart that saves what the handlers left behind.
void EventSystem::Refresh(PointerState& s) {
    s.data.pointerPress = s.press.get();
    s.data.pointerDrag = s.drag.get();
    s.data.rawPointerPress = s.rawPress.get();
}

void EventSystem::Store(PointerState& s) {
    s.press = s.data.pointerPress;
    s.drag = s.data.pointerDrag;
    s.rawPress = s.data.rawPointerPress;
}

void EventSystem::Process(const PointerInput& p) {
    if (!enabled) return;
    using Phase = PointerInput::Phase;
    auto it = pointers_.find(p.id);
    if (p.phase == Phase::Began) {
        if (it != pointers_.end()) {  // a lost release: finish the old gesture first
            Refresh(it->second);
            Release(it->second.data, true);
            pointers_.erase(it);
        }
        PointerState& s = pointers_[p.id];
        s.data.pointerId = p.id;
        s.data.position = s.data.pressPosition = p.position;
        Press(s.data);
        Store(s);
        return;
    }
    // Moves and releases without a known press are ignored, so a pointer that never began causes
    // no events.
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    Refresh(s);
    // A release is first treated as a move to its final position, so the drag state and the
    // element under the finger are current when Release runs.
    Move(s.data, p.position);
    if (p.phase == Phase::Ended || p.phase == Phase::Canceled) {
        Release(s.data, p.phase == Phase::Canceled);
        pointers_.erase(it);
        return;
    }
    Store(s);
}

void EventSystem::Press(PointerEventData& e) {
    e.delta = {};
    e.eligibleForClick = true;
    e.dragging = false;
    e.used = false;
    GameObject* over = RaycastTopmost(e.position);
    e.pointerCurrentRaycast = over;
    engine::Handle<GameObject> overH(over);
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // An element that handles clicks but not presses still has to be remembered, or its click
    // could not be matched on release.
    if (!press) press = GetEventHandler<IPointerClickHandler>(overH.get());
    // Pressing elsewhere deselects the selected element (text fields end editing).
    GameObject* sel = selected_.get();
    // Read after the press handlers, so a selection they made counts. Pressing the selected
    // element or one of its children keeps the selection.
    if (sel && (!overH.get() || !overH.get()->transform().IsChildOf(sel->transform())) && overH.get() != sel)
        SetSelectedGameObject(nullptr);
    float now = static_cast<float>(runtime_.unscaledTime());
    if (press && press == e.pointerPress && now - e.clickTime < 0.3f) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = press;
    e.rawPointerPress = overH.get();
    // The drag target can differ from the pressed one: pressing a button inside a scroll list may
    // give the button the press and the list the drag.
    e.pointerDrag = GetEventHandler<IDragHandler>(overH.get());
    if (e.pointerDrag)
        ExecuteHierarchy<IInitializePotentialDragHandler>(e.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerEventData& e, Vector2 pos) {
    e.delta = pos - e.position;
    e.position = pos;
    e.pointerCurrentRaycast = RaycastTopmost(pos);
    if (!e.pointerDrag) return;
    engine::Handle<GameObject> drag(e.pointerDrag);
    // Distance is measured from the press position, not from the last step. At the default
    // threshold of 10, steps of 4 pixels in one direction begin the drag on the third, at 12.
    if (!e.dragging && (pos - e.pressPosition).magnitude() >= pixelDragThreshold) {
        ExecuteHierarchy<IBeginDragHandler>(drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    if (!e.dragging) return;
    // A drag taken over by a parent (a scroll list) releases the pressed child.
    if (e.pointerPress && e.pointerPress != drag.get()) {
        ExecuteHierarchy<IPointerUpHandler>(e.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Lifting the finger later must not click the child that has just been released.
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    // The move that begins a drag also delivers its first OnDrag; a move with no distance delivers
    // none.
    if (drag.get() && e.delta.sqrMagnitude() > 0)
        ExecuteHierarchy<IDragHandler>(drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    e.pointerDrag = drag.get();
}

void EventSystem::Release(PointerEventData& e, bool canceled) {
    // Taken before any handler runs, because each of the calls below may destroy the objects that
    // later ones need.
    engine::Handle<GameObject> press(e.pointerPress), drag(e.pointerDrag), over(e.pointerCurrentRaycast);
    if (press.get())
        ExecuteHierarchy<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Looked up through the parents, so a finger that slides from a button's label to its
    // background still clicks the button.
    GameObject* upHandler = GetEventHandler<IPointerClickHandler>(over.get());
    if (!canceled && press.get() && press.get() == upHandler && e.eligibleForClick) {
        ExecuteHierarchy<IPointerClickHandler>(press.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (!canceled && drag.get() && e.dragging && over.get()) {
        ExecuteHierarchy<IDropHandler>(over.get(), [&](IDropHandler& h) { h.OnDrop(e); });
    }
    // A canceled pointer skips click and drop, but still gets its release and end of drag, so
    // handlers can leave their pressed or dragging state.
    if (drag.get() && e.dragging)
        ExecuteHierarchy<IEndDragHandler>(drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
}

}  // namespace ui
