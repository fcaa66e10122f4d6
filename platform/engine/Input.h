// Input: raw pointer events (mouse or fingers, in screen pixels, origin at the
// bottom-left like the UI) queued by the window layer or by a test or bot, and
// drained once per frame by the touch processor.  Also keys reserved for the app.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Runtime;

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int id = 0;              // finger id; the mouse is 0
    Vector2 position;        // pixels, origin bottom-left
};

// A per-runtime service: runtime.Service<InputQueue>().
class InputQueue {
public:
    explicit InputQueue(Runtime&) {}
    void Push(const PointerEvent& e) { pending_.push_back(e); }
    // Takes every event queued since the last call.
    std::vector<PointerEvent> Drain() {
        std::vector<PointerEvent> out;
        out.swap(pending_);
        return out;
    }
    bool backPressed = false;  // Escape / Android back, cleared by whoever handles it

private:
    std::vector<PointerEvent> pending_;
};

}  // namespace engine
