// PanGesture: one or more fingers that touch and move.  It begins once the focus has
// moved `thresholdPixels` from where the fingers came down (with 0, at the first
// movement); the movement that begins it also gives its first Executing update, and
// each later movement one more.  It ends when the fingers lift, or fails when they
// lift before it began.
#pragma once

#include "platform/gestures/Gesture.h"

namespace gestures {

class PanGesture : public Gesture {
public:
    float thresholdPixels = 0;

protected:
    void OnTouchesMoved() override;
    void OnTouchesEnded() override;
};

}  // namespace gestures
