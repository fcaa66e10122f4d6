// BackStack: the back key (Escape, Android back) for every screen that can be left.
// An open screen pushes a handler and removes it when it closes; each frame the key
// goes to the handlers from the topmost down until one uses it.  Overlays (a
// full-screen advertisement, a settings window) push with a higher order so that they
// come before the screens under them, whatever the push order.
//
//   auto& back = runtime.Service<ui::BackStack>();
//   int id = back.Push([this] { Close(); return true; }, this);   // on open
//   back.Remove(id);                                               // on close
//
// A handler owned by a component ends with that component.  Needs: engine.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Runtime;
}

namespace ui {

class BackStack {
public:
    // Handlers of a higher order are asked first; screens use kScreen.
    static constexpr int kScreen = 0;
    static constexpr int kOverlay = 100;

    explicit BackStack(engine::Runtime& runtime);
    ~BackStack();
    BackStack(const BackStack&) = delete;
    BackStack& operator=(const BackStack&) = delete;

    // onBack returns true when it used the key.  Owned by `owner` when given: skipped
    // and dropped once that component is destroyed.  Returns the id for Remove.
    int Push(std::function<bool()> onBack, const engine::Component* owner = nullptr, int order = kScreen);
    void Remove(int id);
    // Offers the key to the handlers, topmost first; true when one used it.  Called by
    // the frame when the key was pressed, and by tests and bots.
    bool HandleBack();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int id;
        int order;
        bool owned;
        engine::Handle<engine::Component> owner;
        std::function<bool()> onBack;
    };
    engine::Runtime& runtime_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int stageId_ = 0;
};

}  // namespace ui
