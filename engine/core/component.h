#pragma once
// Components: behaviour attached to a game object. The engine calls the hooks in the frame
// order documented in engine.h; a component overrides the ones it needs.

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

class Engine;
class GameObject;
class Transform;
class TypeInfo;

using RoutineId = uint64_t;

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
    bool isActiveAndEnabled() const;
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
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool startQueued_ = false;
};

}  // namespace mv
