/*
 * Keeps the finger list and focus that concrete gestures build on. TouchDown, TouchMove and
 * TouchUp update this shared state first and then call the matching hook, where a subclass decides
 * on state changes. Movement is measured from the last reported focus, and a change of fingers
 * shifts the reference points.
 */
#include "platform/gestures/Gesture.h"

#include <algorithm>

namespace gestures {

std::string_view StateName(GestureState s) {
    switch (s) {
    case GestureState::Possible: return "Possible";
    case GestureState::Began: return "Began";
    case GestureState::Executing: return "Executing";
    case GestureState::Ended: return "Ended";
    case GestureState::EndPending: return "EndPending";
    case GestureState::Failed: return "Failed";
    }
    return "Possible";
}

bool Gesture::Tracks(int id) const {
    return std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
}

engine::Vector2 Gesture::Mean() const {
    engine::Vector2 sum{};
    for (const Touch& t : touches_) sum += t.position;
    // Without fingers the last focus is kept, which also avoids dividing by zero.
    return touches_.empty() ? focus_ : sum / static_cast<float>(touches_.size());
}

void Gesture::UpdateFocus() {
    focus_ = Mean();
    // Movement adds up until MarkReported: unreported steps of 4 and 8 pixels give a delta of 12.
    delta_ = focus_ - reportedFocus_;
}

void Gesture::Rebase() {
    engine::Vector2 next = Mean();
    // A finger at x = 100 joined by one at 300 moves the mean to 200; shifting the references by
    // the same 100 leaves distance() unchanged.
    engine::Vector2 shift = next - focus_;
    startFocus_ += shift;
    reportedFocus_ += shift;
    focus_ = next;
    delta_ = {};
}

void Gesture::SetState(GestureState s) {
    // Stored before the event, so handlers read the new state.
    state_ = s;
    StateUpdated.Invoke(*this);
}

void Gesture::TouchDown(int id, engine::Vector2 position) {
    if (!enabled || Tracks(id) || static_cast<int>(touches_.size()) >= maximumTouches) return;
    if (touches_.empty()) {
        touches_.push_back({id, position});
        focus_ = startFocus_ = reportedFocus_ = position;
        delta_ = {};
        SetState(GestureState::Possible);
    } else {
        if (state_ != GestureState::Possible && state_ != GestureState::Began && state_ != GestureState::Executing)
            return;
        touches_.push_back({id, position});
        Rebase();
    }
    OnTouchesBegan();
}

void Gesture::TouchMove(int id, engine::Vector2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) return;
    it->position = position;
    UpdateFocus();
    OnTouchesMoved();
}

void Gesture::TouchUp(int id, engine::Vector2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) return;
    it->position = position;
    UpdateFocus();  // the lift may carry a last bit of movement
    const engine::Vector2 lastDelta = delta_;
    touches_.erase(it);
    // With minimumTouches 2, lifting one of three fingers carries on; lifting another ends the
    // gesture.
    if (!touches_.empty() && static_cast<int>(touches_.size()) >= std::max(1, minimumTouches)) {
        Rebase();
        return;
    }
    touches_.clear();
    delta_ = lastDelta;
    OnTouchesEnded();
}

void Gesture::Cancel() {
    if (touches_.empty()) return;
    // Emptied before the hook, so a handler that calls Cancel again returns at once.
    touches_.clear();
    delta_ = {};
    OnTouchesEnded();
}

}  // namespace gestures
