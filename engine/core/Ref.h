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

// Throws std::logic_error: a handle whose target is gone was dereferenced.
[[noreturn]] void throwEmptyRef();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : weak_(other.weak()), raw_(other.raw()) {}

    void reset(T* target = nullptr) {
        raw_ = nullptr;
        weak_.reset();
        if (!target) return;
        std::shared_ptr<Object> base = const_cast<Object*>(static_cast<const Object*>(target))->weak_from_this().lock();
        if (!base) return;
        weak_ = base;
        raw_ = target;
    }

    // Scene objects live and die on the main thread only, so a handle need
    // not take a share of its target to read it: the control block tells
    // whether the target is still there, and the engine's mark whether it
    // has been destroyed.
    T* get() const {
        if (!raw_ || weak_.expired() || static_cast<const Object*>(raw_)->destroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    // Never a null reference: reading a handle whose target is gone throws.
    T& operator*() const {
        T* p = get();
        if (!p) throwEmptyRef();
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    const std::weak_ptr<const Object>& weak() const { return weak_; }
    T* raw() const { return raw_; }

    // Converts to a handle of a derived type; null when the target is not one.
    template <class U>
    Ref<U> as() const {
        Ref<U> r;
        if (T* p = get()) r.reset(dynamic_cast<U*>(p));
        return r;
    }

private:
    std::weak_ptr<const Object> weak_;
    T* raw_ = nullptr;
};

}  // namespace engine
