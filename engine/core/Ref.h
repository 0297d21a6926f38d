#pragma once
// Ref<T>: a handle to a scene object or component that reads as null once its
// target has been destroyed. It never dangles.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Base of everything a Ref can point to (scene objects and components).
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once the engine has destroyed the object (at the end of the frame
    // in which destroy was asked for).
    bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()) {}

    void reset(T* target = nullptr) {
        if (!target) {
            ptr_.reset();
            return;
        }
        std::shared_ptr<Object> base = const_cast<Object*>(static_cast<const Object*>(target))->weak_from_this().lock();
        ptr_ = base ? std::shared_ptr<T>(base, target) : std::shared_ptr<T>();
    }

    T* get() const {
        std::shared_ptr<T> p = ptr_.lock();
        if (!p || static_cast<const Object*>(p.get())->destroyed()) return nullptr;
        return p.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    const std::weak_ptr<T>& weak() const { return ptr_; }

    // Converts to a handle of a derived type; null when the target is not one.
    template <class U>
    Ref<U> as() const {
        Ref<U> r;
        if (T* p = get()) r.reset(dynamic_cast<U*>(p));
        return r;
    }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
