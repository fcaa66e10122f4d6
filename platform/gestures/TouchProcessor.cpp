/*
 * Routes queued pointer events to the registered gestures. Each Input stage drains the queue;
 * Process updates its own list of touches, raises PointerEvents and then feeds the gestures.
 * Gestures are held weakly, so their owners decide how long they live.
 */
#include "platform/gestures/TouchProcessor.h"

#include <algorithm>

namespace gestures {

TouchProcessor::TouchProcessor(engine::Runtime& runtime) : runtime_(runtime) {
    // The callback captures this, so the destructor has to remove it.
    stageId_ = runtime_.AddStageCallback(engine::Stage::Input, [this] { Update(); });
}

TouchProcessor::~TouchProcessor() { runtime_.RemoveStageCallback(stageId_); }

TouchProcessor& TouchProcessor::Instance() { return engine::Runtime::Current().Service<TouchProcessor>(); }

void TouchProcessor::AddGesture(const std::shared_ptr<Gesture>& gesture) {
    if (!gesture) return;
    for (auto& w : gestures_)
        if (w.lock() == gesture) return;
    gestures_.push_back(gesture);
}

void TouchProcessor::RemoveGesture(const Gesture& gesture) {
    std::erase_if(gestures_, [&](const std::weak_ptr<Gesture>& w) {
        auto g = w.lock();
        // Entries whose gesture is already gone are swept out along with the requested one.
        return !g || g.get() == &gesture;
    });
}

int TouchProcessor::gestureCount() const {
    return static_cast<int>(std::count_if(gestures_.begin(), gestures_.end(),
                                          [](const std::weak_ptr<Gesture>& w) { return !w.expired(); }));
}

// Returns owning pointers in a separate list, so a gesture stays alive and the loop stays valid
// even if a handler removes or releases it.
std::vector<std::shared_ptr<Gesture>> TouchProcessor::LiveGestures() {
    std::erase_if(gestures_, [](const std::weak_ptr<Gesture>& w) { return w.expired(); });
    std::vector<std::shared_ptr<Gesture>> out;
    out.reserve(gestures_.size());
    for (auto& w : gestures_)
        if (auto g = w.lock()) out.push_back(std::move(g));
    return out;
}

void TouchProcessor::Update() {
    for (const engine::PointerEvent& e : runtime_.Service<engine::InputQueue>().Drain()) Process(e);
}

void TouchProcessor::Process(const engine::PointerEvent& e) {
    using Type = engine::PointerEvent::Type;
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
    bool overUi = false;
    if (e.type == Type::Down) {
        if (it != touches_.end()) return;  // already down: a repeated press is noise
        // The UI is tested only on the press; the answer is stored and holds for the whole touch,
        // even when the finger slides on or off an element.
        overUi = uiHitTest_ && uiHitTest_(e.position);
        touches_.push_back({e.id, e.position, e.position, overUi});
    } else {
        if (it == touches_.end()) return;  // never went down here
        // Copied before the erase below invalidates the iterator.
        overUi = it->overUi;
        it->position = e.position;
        if (e.type == Type::Up || e.type == Type::Cancel) touches_.erase(it);
    }

    PointerEvents.Invoke(e, overUi);

    // Handlers may add or drop gestures; this event goes to the ones registered now.
    for (const auto& g : LiveGestures()) {
        switch (e.type) {
        case Type::Down:
            // A gesture denied the press does not track the id, so it ignores the later moves and
            // the lift.
            if (!overUi || g->receivesTouchesOverUi) g->TouchDown(e.id, e.position);
            break;
        case Type::Move: g->TouchMove(e.id, e.position); break;
        case Type::Up: g->TouchUp(e.id, e.position); break;
        case Type::Cancel:
            // Cancel drops all fingers of a gesture, so only those tracking this one may receive
            // it.
            if (g->Tracks(e.id)) g->Cancel();
            break;
        }
    }
}

}  // namespace gestures
