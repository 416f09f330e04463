#pragma once
// Components: behaviour attached to a game object. The engine calls the hooks in the frame
// order documented in engine.h; a component overrides the ones it needs.

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mv {

class Engine;
class GameObject;
class Transform;
class TypeInfo;

using RoutineId = uint64_t;

namespace detail {
// Each component type gets a small number the first time one is attached, so that whether it is
// a T is answered by a table rather than by dynamic_cast (which compares type names). 0: none
// left (the casts then fall back to dynamic_cast).
inline constexpr size_t kComponentKinds = 1024;
uint16_t ComponentKindOf(const std::type_info& type);
template <class T>
uint16_t ComponentKind() {
    static const uint16_t kind = ComponentKindOf(typeid(T));
    return kind;
}
}  // namespace detail

// The per-frame hooks a component type overrides: each frame walks only the components that
// have the hook, not every component there is.
enum FrameHooks : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kAllFrameHooks = 7,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;
    Engine& engine() const;

    // Hooks. Awake and OnEnable run at once when the component becomes active; Start runs
    // before its first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledCalled_; }
    bool isDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    // Invoke-by-name after a delay in game seconds, once or repeating; the operation comes from
    // the type's method table.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    // Runs the routine to its first wait at once, then once a frame.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Calls an operation of this component's type by name; false when there is none.
    bool CallOperation(std::string_view operation, const std::string& arg = {});
    const TypeInfo* type() const;

private:
    friend class Engine;
    friend class GameObject;
    template <class T>
    friend T* KindCast(Component* c);
    GameObject* owner_ = nullptr;
    uint16_t kind_ = 0;                    // its type's detail::ComponentKind, once attached
    uint8_t frameHooks_ = kAllFrameHooks;  // a type nobody told us about gets every hook
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool startQueued_ = false;
};

// A hook a type leaves alone still names Component's own, so the type of its address tells.
template <class T>
constexpr uint8_t FrameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    using Hook = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) hooks |= kLateUpdateHook;
    return hooks;
}

// dynamic_cast for lookups that ask many components, often (GetComponent, FindObjectOfType, the
// contact handlers): the answer for each component type is remembered, so a cast costs a table
// read. For a given type every base sits at the same offset, which a cast to a type that is no
// Component (an interface) keeps.
template <class T>
T* KindCast(Component* c) {
    const uint16_t kind = c->kind_;
    if (kind == 0) return dynamic_cast<T*>(c);
    if constexpr (std::is_base_of_v<Component, T>) {
        static std::atomic<uint8_t> known[detail::kComponentKinds];  // 0 not yet, 1 a T, 2 not
        uint8_t is = known[kind].load(std::memory_order_relaxed);
        if (is == 0) {
            is = dynamic_cast<T*>(c) ? 1 : 2;
            known[kind].store(is, std::memory_order_relaxed);
        }
        return is == 1 ? static_cast<T*>(c) : nullptr;
    } else {
        // 0 not yet, 1 not a T, else 2 + the T's offset from the Component (times two: even).
        static std::atomic<int64_t> known[detail::kComponentKinds];
        int64_t at = known[kind].load(std::memory_order_relaxed);
        if (at == 0) {
            T* cast = dynamic_cast<T*>(c);
            at = cast ? 2 + 2 * (reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c)) : 1;
            known[kind].store(at, std::memory_order_relaxed);
        }
        return at == 1 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (at - 2) / 2);
    }
}

}  // namespace mv
