#pragma once
// What every part of the engine's frame does around a component's hook; shared by the files that
// make up Engine, not part of its interface.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <exception>

namespace mv::detail {

// A hook that throws is logged and changes nothing else: one bad component must not stop a frame.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("{0}.{1} on \"{2}\" threw: {3}", c->type() ? c->type()->name : "Component", hook,
                   c->name(), e.what());
    }
}

inline bool Runs(const Component* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroying();
}

// A slot whose component is gone or on its way out.
inline bool Removed(const Component* c) {
    return !c || !c->IsAlive();
}

}  // namespace mv::detail
