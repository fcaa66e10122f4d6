#include "platform/ui/BackStack.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"

namespace ui {

BackStack::BackStack(engine::Runtime& runtime) : runtime_(runtime) {
    // Before the event system and the per-frame hooks, so a screen closed by the key
    // takes no touches in the same frame.
    stageId_ = runtime_.AddStageCallback(engine::Stage::PollEvents, [this] {
        auto& input = runtime_.Service<engine::InputQueue>();
        if (!input.backPressed) return;
        input.backPressed = false;
        HandleBack();
    });
}

BackStack::~BackStack() { runtime_.RemoveStageCallback(stageId_); }

int BackStack::Push(std::function<bool()> onBack, const engine::Component* owner, int order) {
    int id = nextId_++;
    Entry e{id, order, owner != nullptr, engine::Handle<engine::Component>(const_cast<engine::Component*>(owner)), std::move(onBack)};
    // Kept sorted by order, the latest of an order last: the back of the vector is the top.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), order, [](int o, const Entry& x) { return o < x.order; });
    entries_.insert(at, std::move(e));
    return id;
}

void BackStack::Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool BackStack::HandleBack() {
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    // A handler may push or remove entries: walk a copy of the ids.
    std::vector<int> ids;
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto found = std::find_if(entries_.begin(), entries_.end(), [id = *it](const Entry& e) { return e.id == id; });
        if (found == entries_.end() || (found->owned && !found->owner)) continue;
        std::function<bool()> fn = found->onBack;
        if (fn && fn()) return true;
    }
    return false;
}

}  // namespace ui
