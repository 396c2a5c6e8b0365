#pragma once
#include <memory>

namespace engine {

// A weak reference to an engine object: reads as null once its target is destroyed, so a
// destroyed object can never be reached through a stale pointer.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    template <class U>
    Handle(const std::shared_ptr<U>& p) : ptr_(p) {}
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.weak()) {}
    // From a raw pointer to an engine object (which knows its own shared owner).
    Handle(T* raw) {
        if (raw) ptr_ = std::static_pointer_cast<T>(raw->SharedFromThis());
    }

    T* get() const {
        auto p = ptr_.lock();
        if (!p || p->IsDestroyed()) return nullptr;
        return p.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    const std::weak_ptr<T>& weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
