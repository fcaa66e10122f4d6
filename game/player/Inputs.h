// Inputs: the game's swipe source.  One pan gesture (threshold 0, so the first movement
// of a finger already executes) whose movements are republished on the static OnSwipe
// while a level is being played.
#pragma once

#include <memory>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Event.h"
#include "platform/gestures/PanGesture.h"

namespace douse {

class Inputs : public QVBehaviour {
public:
    // Outlives any one Inputs component and keeps its subscribers.
    static inline engine::Event<gestures::PanGesture&> OnSwipe;

    gestures::PanGesture* Pan() const { return _pan.get(); }

protected:
    void Start() override;

private:
    void OnPanStateUpdated(gestures::Gesture& gesture);
    std::shared_ptr<gestures::PanGesture> _pan;
};

}  // namespace douse
