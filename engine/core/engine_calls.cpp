// Engine: calls that run later than they are made: invokes by name, routines, host messages.
#include "engine/core/engine.h"

#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace mv {

// ---- invoke by name --------------------------------------------------------------------------

void Engine::RunInvokes() {
    // Timers that an operation adds land past this count and are first looked at next frame.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeTimer& t = invokes_[i];
        Component* c = t.owner.Get();
        // Neither enabled nor active state is asked here, so timers of a disabled component still
        // fire.
        if (!c || c->destroying_ || time_.time < t.due) continue;
        // Copied, and the timer updated before the call, because the operation may add timers and
        // move the vector, which would leave t dangling.
        const std::string op = t.operation;
        // Counts from the due time, not from now, so a repeat does not drift. At most one call is
        // made per frame: with due 1.0, rate 0.1 and time 1.25 it fires, becomes due at 1.1 and
        // fires again next frame.
        if (t.rate > 0.f)
            t.due += t.rate;
        else
            t.owner.Reset();
        if (!c->CallOperation(op)) log::Warn("Invoke: {0} has no operation \"{1}\"", c->name(), op);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeTimer& t) { return !t.owner; }),
                   invokes_.end());
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Engine::AddRoutine(Component* owner, Routine::Handle h) {
    h.promise().owner = owner;
    const RoutineId id = nextRoutineId_++;
    // Listed before its first run, so that a stop made from inside the body finds the entry.
    routines_.push_back({id, Ref<Component>(owner), h});
    ResumeRoutine(h);
    // Look it up again: the first run may have started others.
    for (auto& e : routines_)
        if (e.id == id && e.handle && e.handle.promise().done) ReleaseRoutine(e);
    return id;
}

void Engine::AdoptRoutine(Component* owner, Routine::Handle child) {
    AddRoutine(owner, child);
}

void Engine::ReleaseRoutine(RoutineEntry& e) {
    if (!e.handle) return;
    // Only the slot is emptied; RunRoutines erases the entry later, so the walks that call this
    // keep their place.
    Routine::Handle h = std::exchange(e.handle, {});
    // Set for a stopped routine as well as for one that ran to its end.
    if (auto finished = h.promise().finished) *finished = true;
    if (std::find(resuming_.begin(), resuming_.end(), h) != resuming_.end()) {
        releasedWhileRunning_.push_back(h);
        return;
    }
    h.destroy();
}

void Engine::ResumeRoutine(Routine::Handle h) {
    // Used as a stack: a running routine may start another, which resumes inside this call.
    resuming_.push_back(h);
    h.resume();
    resuming_.pop_back();
    auto it = std::find(releasedWhileRunning_.begin(), releasedWhileRunning_.end(), h);
    if (it != releasedWhileRunning_.end()) {
        releasedWhileRunning_.erase(it);
        h.destroy();
    }
}

void Engine::StopRoutines(Component* owner, RoutineId only) {
    for (auto& e : routines_)
        if (e.handle && e.owner == owner && (only == 0 || e.id == only)) ReleaseRoutine(e);
}

// Entries whose owner no longer exists are released too, whichever object is asked for.
void Engine::StopRoutinesOf(GameObject* object) {
    for (auto& e : routines_)
        if (e.handle)
            if (Component* c = e.owner.Get(); !c || c->owner_ == object) ReleaseRoutine(e);
}

void Engine::RunRoutines() {
    // Routines started during this pass already had their first run in AddRoutine and resume from
    // the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Taken by index and copied, since a resumed body may start routines and make the vector
        // grow.
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        Component* owner = routines_[i].owner.Get();
        // An inactive object ends its routines rather than pausing them. Disabling just the
        // component does not stop them here.
        if (!owner || owner->destroying_ || !owner->owner_->activeInHierarchy_) {
            ReleaseRoutine(routines_[i]);
            continue;
        }
        auto& ready = h.promise().ready;
        if (ready && !ready()) continue;
        // The met condition is dropped before the body continues, leaving the slot free for its
        // next wait.
        ready = nullptr;
        ResumeRoutine(h);
        // The slot is compared first: if the routine was stopped while running, its frame is
        // already destroyed and the promise must not be read.
        if (routines_[i].handle == h && h.promise().done) ReleaseRoutine(routines_[i]);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

// ---- messages --------------------------------------------------------------------------------

void Engine::SendMessage(std::string objectName, std::string operation, std::string arg) {
    std::lock_guard lock(messageMutex_);
    messages_.push_back({std::move(objectName), std::move(operation), std::move(arg)});
}

void Engine::DeliverMessages() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(messageMutex_);
        // Handlers run outside the lock, so they can send messages without deadlocking on it;
        // those wait for the next batch.
        batch.swap(messages_);
    }
    for (const Message& m : batch) DeliverMessage(m.object, m.operation, m.arg);
}

void Engine::DeliverMessage(const std::string& objectName, const std::string& operation,
                            const std::string& arg) {
    GameObject* target = Find(objectName);
    if (!target) {
        log::Warn("message {0} for \"{1}\": no such object", operation, objectName);
        return;
    }
    bool handled = false;
    // Each component with the operation receives the message. The index walk tolerates a handler
    // that adds components.
    for (size_t i = 0; i < target->components_.size(); ++i) {
        Component* c = target->components_[i].get();
        const TypeInfo* type = c->type();
        const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
        if (!op) continue;
        // Set before the call, so a handler that throws still counts as a receiver and only its
        // error is logged.
        handled = true;
        try {
            op->call(*c, arg);
        } catch (const std::exception& e) {
            log::Error("message {0} on \"{1}\" failed: {2}", operation, objectName, e.what());
        }
    }
    if (!handled) log::Warn("message {0} for \"{1}\": no receiver", operation, objectName);
}

}  // namespace mv
