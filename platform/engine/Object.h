// Object: the common base of game objects and components: a name, an instance id
// and a liveness anchor that weak handles share, so a destroyed object reads as "none".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct Anchor {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const = 0;
    // False once destroyed (immediately, or at the end of the frame for a deferred destroy).
    bool alive() const { return anchor_->object != nullptr; }
    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

protected:
    void MarkDead() { anchor_->object = nullptr; }

private:
    int instanceId_;
    std::shared_ptr<Anchor> anchor_;
};

// A weak reference: reads as null once its object has been destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : anchor_(p ? p->anchor() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(o.get()) {}

    T* get() const {
        if (!anchor_ || !anchor_->object) return nullptr;
        return static_cast<T*>(anchor_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the object still lives; unlike the conversion above, T may be incomplete.
    bool alive() const { return anchor_ && anchor_->object; }
    operator T*() const { return get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }
    template <class U>
    bool operator==(const Handle<U>& o) const { return static_cast<const void*>(get()) == static_cast<const void*>(o.get()); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { anchor_.reset(); }
    template <class U>
    Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(get())); }

private:
    std::shared_ptr<Anchor> anchor_;
};

// True when the pointer is null or names a destroyed object.
inline bool IsNone(const Object* o) { return o == nullptr || !o->alive(); }

}  // namespace engine
