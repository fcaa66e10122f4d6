// Event: listeners called synchronously in subscription order.  A listener tied to
// an object that has been destroyed is skipped (and dropped).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

using ListenerId = int;

template <class... Args>
class Event {
public:
    // owner: when given, the listener stops once that object is destroyed.
    ListenerId AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Listener l;
        l.id = nextId_++;
        l.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        if (owner) l.owner = owner->anchor();
        l.owned = owner != nullptr;
        listeners_.push_back(std::move(l));
        return listeners_.back().id;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) { listeners_.erase(it); return; }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        // Listeners added while raising wait for the next raise; removed ones are not called.
        std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void(Args...)>>>> snapshot;
        snapshot.reserve(listeners_.size());
        for (auto& l : listeners_)
            if (!l.owned || (l.owner && l.owner->object)) snapshot.emplace_back(l.id, l.fn);
        for (auto& [id, fn] : snapshot) {
            if (!Contains(id)) continue;
            if (!StillOwned(id)) continue;
            (*fn)(args...);
        }
        std::erase_if(listeners_, [](const Listener& l) { return l.owned && (!l.owner || !l.owner->object); });
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Listener {
        ListenerId id = 0;
        std::shared_ptr<std::function<void(Args...)>> fn;
        std::shared_ptr<Anchor> owner;
        bool owned = false;
    };
    bool Contains(ListenerId id) const {
        for (auto& l : listeners_)
            if (l.id == id) return true;
        return false;
    }
    bool StillOwned(ListenerId id) const {
        for (auto& l : listeners_)
            if (l.id == id) return !l.owned || (l.owner && l.owner->object);
        return false;
    }
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
