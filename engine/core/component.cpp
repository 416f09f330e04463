/*
 * Gives components their link to the owner and the engine. Delayed calls and routines are not kept
 * here: they go into the engine's lists, tagged with the component, and are found again by that
 * tag.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace mv {

// Numbers types from 1 in the order they are first asked for. Once the range below kComponentKinds
// is used up, further types share 0. The lock lets several threads ask at once.
uint16_t detail::ComponentKindOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint16_t> kinds;
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = kinds.emplace(type, uint16_t{0});
    if (added && kinds.size() < kComponentKinds) it->second = static_cast<uint16_t>(kinds.size());
    return it->second;
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
Engine& Component::engine() const {
    return owner_->engine();
}

// On an inactive object only the flag changes.
void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!owner_->activeInHierarchy()) return;
    if (enabled)
        engine().Activate(this);
    else
        engine().Deactivate(this);
}

const TypeInfo* Component::type() const {
    return TypeRegistry::Of(*this);
}

bool Component::CallOperation(std::string_view operation, const std::string& arg) {
    const TypeInfo* t = type();
    const OperationInfo* op = t ? t->FindOperation(operation) : nullptr;
    if (!op) return false;
    op->call(*this, arg);
    return true;
}

void Component::Invoke(std::string_view operation, float delay) {
    Engine& e = engine();
    e.invokes_.push_back({Ref<Component>(this), std::string(operation), e.time_.time + delay, 0.f});
}

// Invoke stores a rate of 0 for a single call, so the floor keeps a repeating call distinct from
// it.
void Component::InvokeRepeating(std::string_view operation, float delay, float rate) {
    Engine& e = engine();
    e.invokes_.push_back({Ref<Component>(this), std::string(operation), e.time_.time + delay,
                          std::max(rate, 1e-4f)});
}

// Entries are disowned, not erased, so the engine's list keeps its size and order during a cancel;
// IsInvoking no longer matches them.
void Component::CancelInvoke() {
    for (auto& t : engine().invokes_)
        if (t.owner == this) t.owner.Reset();
}

void Component::CancelInvoke(std::string_view operation) {
    for (auto& t : engine().invokes_)
        if (t.owner == this && t.operation == operation) t.owner.Reset();
}

bool Component::IsInvoking(std::string_view operation) const {
    for (const auto& t : engine().invokes_)
        if (t.owner == this && t.operation == operation) return true;
    return false;
}

// Release hands over the coroutine handle, so from here it must be destroyed or given to the
// engine. The result is 0 when nothing was started.
RoutineId Component::StartRoutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (destroying_ || !owner_->activeInHierarchy()) {
        // Like a routine started on an inactive object: it never runs.
        h.destroy();
        return 0;
    }
    return engine().AddRoutine(this, h);
}

void Component::StopRoutine(RoutineId id) {
    if (id) engine().StopRoutines(this, id);
}

void Component::StopAllRoutines() {
    engine().StopRoutines(this);
}

}  // namespace mv
