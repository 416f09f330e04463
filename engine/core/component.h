#pragma once
// Components: behaviour attached to a game object. The engine calls the hooks in the frame
// order documented in engine.h; a component overrides the ones it needs.

#include "engine/core/ref.h"
#include "engine/core/routine.h"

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
    GameObject* owner_ = nullptr;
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

// dynamic_cast for walks that ask every component of many objects, often: whether a type is a
// T is remembered per type, so the components that are not (most of them) cost no cast.
template <class T>
T* KindCast(Component* c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, is] : known)
        if (t == type) return is ? dynamic_cast<T*>(c) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    known.emplace_back(type, cast != nullptr);
    return cast;
}

}  // namespace mv
