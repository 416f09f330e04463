#pragma once
// Weak handles. Everything a callback, routine or tween holds on to is a Ref: it reads as null
// once its target has been destroyed, so late callbacks find nothing to touch.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace mv {

struct Liveness {
    bool alive = true;
};

// Base of every engine object that can be referred to weakly (game objects and components).
class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Liveness>& life() const { return life_; }
    bool IsAlive() const { return life_->alive; }

private:
    std::shared_ptr<Liveness> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? target->life() : nullptr), target_(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // A Ref whose target is gone compares equal to null, like the target itself would.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    void Reset() {
        life_.reset();
        target_ = nullptr;
    }

private:
    std::shared_ptr<Liveness> life_;
    T* target_ = nullptr;
};

}  // namespace mv
