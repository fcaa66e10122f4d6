// gestures: the gesture-recognition library.  A per-runtime TouchProcessor fed with
// pointer events (down, move, up with ids and screen positions, drained from
// engine::InputQueue in the Input stage) and pan gestures with a movement threshold,
// states, focus, movement per update and state-update callbacks, plus the switch for
// on-screen touch markers.
//
// Needs: platform/engine.  Main thread only; callbacks run during the Input stage.
//
//   _pan = std::make_shared<gestures::PanGesture>();
//   _pan->thresholdPixels = 0;
//   _pan->StateUpdated.AddListener([this](gestures::Gesture& g) { OnPan(g); }, this);
//   gestures::TouchProcessor::Instance().AddGesture(_pan);
//   gestures::TouchProcessor::Instance().SetShowTouches(false);
#pragma once

#include "platform/gestures/Gesture.h"
#include "platform/gestures/PanGesture.h"
#include "platform/gestures/TouchProcessor.h"
