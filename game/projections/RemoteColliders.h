// Relays: forward the contact and trigger reports of a child volume to public
// operations of a projection.  Each event holds bindings set in the template, as
// {"target": {"ref": id, "component": Type}, "method": Name}; the bindable operations
// are registered by name with RegisterRemoteCall.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace engine {
class Collider;
}

namespace douse {

// One binding: an operation of a component of the same tree.
template <class Arg>
struct RemoteBinding {
    engine::Handle<engine::Component> target;
    std::string method;
};

// The operations a binding may name, by argument type: name -> one call per class
// that has an operation of that name; each call returns whether the target was its class.
template <class Arg>
using RemoteCall = std::function<bool(engine::Component&, Arg&)>;
template <class Arg>
std::map<std::string, std::vector<RemoteCall<Arg>>>& RemoteCalls() {
    static std::map<std::string, std::vector<RemoteCall<Arg>>> calls;
    return calls;
}

// Makes `T::*op` bindable under `method`.  A binding whose target has no operation of
// that name is skipped.
template <class T, class Arg>
void RegisterRemoteCall(const std::string& method, void (T::*op)(Arg&)) {
    RemoteCalls<Arg>()[method].push_back([op](engine::Component& c, Arg& a) {
        T* t = dynamic_cast<T*>(&c);
        if (t) (t->*op)(a);
        return t != nullptr;
    });
}

// A serialised event: raising it calls every binding in order with the argument.
template <class Arg>
struct RemoteEvent {
    std::vector<RemoteBinding<Arg>> bindings;
    void Invoke(Arg& a) const {
        auto& calls = RemoteCalls<Arg>();
        for (const RemoteBinding<Arg>& b : bindings) {
            engine::Component* c = b.target.get();
            auto it = calls.find(b.method);
            if (!c || it == calls.end()) continue;
            for (const RemoteCall<Arg>& call : it->second)
                if (call(*c, a)) break;
        }
    }
    bool empty() const { return bindings.empty(); }
};

using MyColliderEvent = RemoteEvent<engine::GameObject>;
using MyColliderTriggerEvent = RemoteEvent<engine::Collider>;

// Raises its event with the other object of every particle collision on its object.
class RemoteCollider : public engine::Component {
public:
    MyColliderEvent _eventOnCollisionEnter;

protected:
    void OnParticleCollision(engine::GameObject& other) override {
        if (!_eventOnCollisionEnter.empty()) _eventOnCollisionEnter.Invoke(other);
    }
};

// Raises its events with every shape entering and leaving its object's trigger volume.
class RemoteTriggerCollider : public engine::Component {
public:
    MyColliderTriggerEvent _eventOnTriggerEnter;
    MyColliderTriggerEvent _eventOnTriggerExit;

protected:
    void OnTriggerEnter(engine::Collider& other) override {
        if (!_eventOnTriggerEnter.empty()) _eventOnTriggerEnter.Invoke(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (!_eventOnTriggerExit.empty()) _eventOnTriggerExit.Invoke(other);
    }
};

}  // namespace douse

namespace engine {
// Bindings decode as a list of {"target", "method"}; an unregistered method is a content error.
template <class Arg>
struct FieldCodec<douse::RemoteEvent<Arg>> {
    static Applier<douse::RemoteEvent<Arg>> Decode(const Json& j, LoadContext& ctx) {
        if (!j.is_array()) { ctx.Error(ctx.path, "a list of bindings {\"target\", \"method\"}"); return {}; }
        std::vector<std::pair<Applier<Handle<Component>>, std::string>> items;
        const std::string base = ctx.path;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path = base + "[" + std::to_string(i) + "]";
            const Json& b = j[i];
            if (!b.is_object() || !b.contains("target") || !b.contains("method") || !b["method"].is_string()) {
                ctx.Error(ctx.path, "a binding {\"target\", \"method\"}");
                continue;
            }
            std::string method = b["method"].get<std::string>();
            if (!douse::RemoteCalls<Arg>().count(method)) {
                ctx.Error(ctx.path + ".method", "a bindable operation");
                continue;
            }
            std::string path = ctx.path;
            ctx.path = path + ".target";
            Applier<Handle<Component>> target = FieldCodec<Handle<Component>>::Decode(b["target"], ctx);
            if (target) items.emplace_back(std::move(target), std::move(method));
        }
        ctx.path = base;
        return [items](douse::RemoteEvent<Arg>& f, const InstanceContext& ic) {
            f.bindings.clear();
            for (auto& [target, method] : items) {
                douse::RemoteBinding<Arg> b;
                target(b.target, ic);
                b.method = method;
                f.bindings.push_back(std::move(b));
            }
        };
    }
};
}  // namespace engine
