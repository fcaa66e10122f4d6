/*
 * Drives the pan's states from the base class hooks, reporting the focus after each Executing
 * update so that the next delta starts there.
 */
#include "platform/gestures/PanGesture.h"

namespace gestures {

void PanGesture::OnTouchesMoved() {
    if (state_ == GestureState::Possible) {
        // Returning without MarkReported keeps the movement so far, so the first update's delta
        // includes the way to the threshold.
        if (trackedTouchCount() < minimumTouches || distance().magnitude() < thresholdPixels) return;
        SetState(GestureState::Began);
        if (state_ != GestureState::Began) return;  // a handler cancelled it
        SetState(GestureState::Executing);
        MarkReported();
    } else if (state_ == GestureState::Began || state_ == GestureState::Executing) {
        SetState(GestureState::Executing);
        MarkReported();
    }
}

void PanGesture::OnTouchesEnded() {
    if (state_ == GestureState::Began || state_ == GestureState::Executing) SetState(GestureState::Ended);
    else if (state_ == GestureState::Possible) SetState(GestureState::Failed);
}

}  // namespace gestures
