// TouchProcessor: the per-runtime touch service.  Once a frame, in the engine's Input
// stage, it drains engine::InputQueue and hands each pointer event, in order, first
// to its pointer listeners (the UI) and then to every registered gesture.  It keeps
// the fingers that are down for the on-screen touch markers, which the renderer draws
// while showTouches() is on.
//
// A touch that begins over a UI element that takes touches (as told by the UI hit
// test) reaches only gestures that ask for such touches.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/gestures/Gesture.h"

namespace gestures {

class TouchProcessor {
public:
    explicit TouchProcessor(engine::Runtime& runtime);
    ~TouchProcessor();
    TouchProcessor(const TouchProcessor&) = delete;
    TouchProcessor& operator=(const TouchProcessor&) = delete;

    // The current runtime's processor (made on first use).
    static TouchProcessor& Instance();

    // Gestures are held weakly: one dropped by its owner leaves on its own.
    void AddGesture(const std::shared_ptr<Gesture>& gesture);
    void RemoveGesture(const Gesture& gesture);
    int gestureCount() const;

    // On-screen touch markers (on by default).
    bool showTouches() const { return showTouches_; }
    void SetShowTouches(bool show) { showTouches_ = show; }

    struct Touch {
        int id = 0;
        engine::Vector2 position, startPosition;
        bool overUi = false;
    };
    // Fingers down now, in the order they came down.
    const std::vector<Touch>& touches() const { return touches_; }

    // True when a screen position lies over a UI element that takes touches.
    using UiHitTest = std::function<bool(engine::Vector2)>;
    void SetUiHitTest(UiHitTest test) { uiHitTest_ = std::move(test); }

    // Every pointer event, before the gestures see it; overUi tells whether its touch
    // began over a UI element.
    engine::Event<const engine::PointerEvent&, bool> PointerEvents;

    // Handles one event at once (the Input stage calls it for every queued event).
    void Process(const engine::PointerEvent& e);
    // Drains the input queue; runs in the Input stage.
    void Update();

private:
    std::vector<std::shared_ptr<Gesture>> LiveGestures();

    engine::Runtime& runtime_;
    int stageId_ = 0;
    bool showTouches_ = true;
    std::vector<Touch> touches_;
    std::vector<std::weak_ptr<Gesture>> gestures_;
    UiHitTest uiHitTest_;
};

}  // namespace gestures
