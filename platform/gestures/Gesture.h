// Gesture: the common part of touch gestures.  A gesture tracks up to
// `maximumTouches` fingers given to it by the TouchProcessor, keeps their focus (the
// mean position, screen pixels from the bottom-left) and the focus movement since its
// previous update, and raises StateUpdated on every update of its state.
//
// States: Possible (fingers down, not recognised yet), Began, Executing (once per
// movement while it runs), Ended, Failed (the fingers left before it began).
// EndPending belongs to gestures that wait for another one to fail; the pan never
// enters it.  Ended and Failed stay readable until the next touch begins.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace gestures {

enum class GestureState { Possible, Began, Executing, Ended, EndPending, Failed };
std::string_view StateName(GestureState s);

class Gesture {
public:
    Gesture() = default;
    virtual ~Gesture() = default;
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

    GestureState state() const { return state_; }
    // Mean position of the tracked fingers, pixels.
    engine::Vector2 focus() const { return focus_; }
    float focusX() const { return focus_.x; }
    float focusY() const { return focus_.y; }
    // Focus movement since the gesture's previous update, pixels.
    engine::Vector2 delta() const { return delta_; }
    float deltaX() const { return delta_.x; }
    float deltaY() const { return delta_.y; }
    // Where the focus was when the fingers came down, and the way from there.
    engine::Vector2 startFocus() const { return startFocus_; }
    engine::Vector2 distance() const { return focus_ - startFocus_; }
    int trackedTouchCount() const { return static_cast<int>(touches_.size()); }

    // Settings.
    bool enabled = true;
    int minimumTouches = 1;
    int maximumTouches = 1;
    // Touches that begin over a UI element taking touches reach this gesture only when set.
    bool receivesTouchesOverUi = false;

    // Raised on every state update, with this gesture.
    engine::Event<Gesture&> StateUpdated;

    // Fed by the TouchProcessor (tests may call them too).
    void TouchDown(int id, engine::Vector2 position);
    void TouchMove(int id, engine::Vector2 position);
    void TouchUp(int id, engine::Vector2 position);
    bool Tracks(int id) const;
    // Drops the tracked fingers; a running gesture ends, a possible one fails.
    void Cancel();

protected:
    // Kind-specific recognition, called after the touches and the focus are updated.
    virtual void OnTouchesBegan() {}
    virtual void OnTouchesMoved() {}
    virtual void OnTouchesEnded() {}

    void SetState(GestureState s);
    // Focus and delta for the current touches (delta from the last reported focus).
    void UpdateFocus();
    void MarkReported() { reportedFocus_ = focus_; }

    struct Touch {
        int id;
        engine::Vector2 position;
    };
    std::vector<Touch> touches_;
    GestureState state_ = GestureState::Possible;
    engine::Vector2 focus_{}, delta_{}, startFocus_{}, reportedFocus_{};

private:
    engine::Vector2 Mean() const;
    // The set of fingers changed: move the reference points with the focus so that the
    // change itself is not reported as movement.
    void Rebase();
};

}  // namespace gestures
