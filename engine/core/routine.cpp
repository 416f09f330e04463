/*
 * Connects coroutines to the engine: a wait becomes a condition stored in the suspended routine's
 * promise, and awaiting a routine hands it to the engine as one of its own. The timed waits fix
 * their due time when they are created, not when they are awaited.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

#include <exception>

namespace mv {

void Routine::promise_type::unhandled_exception() {
    // Rethrowing is how the current exception's type is recovered. Nothing escapes, so the
    // coroutine goes on to final_suspend and counts as done.
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("routine of \"{0}\" threw: {1}", owner ? owner->name() : "?", e.what());
    } catch (...) {
        log::Error("routine of \"{0}\" threw", owner ? owner->name() : "?");
    }
}

void Routine::await_suspend(Handle parent) {
    Handle child = Release();
    // Shared between both promises, so the parent's condition can still read it after the child's
    // frame is destroyed.
    auto finished = std::make_shared<bool>(false);
    child.promise().finished = finished;
    parent.promise().ready = [finished] { return *finished; };
    // The child's handle was released above, so this Routine's destructor leaves the frame alone.
    // It runs under the parent's owner.
    Engine::Current().AdoptRoutine(parent.promise().owner, child);
}

WaitUntil NextFrame() {
    const int64_t frame = Engine::Current().time().frameCount;
    return {[frame] { return Engine::Current().time().frameCount > frame; }};
}

WaitUntil WaitSeconds(float seconds) {
    const double due = Engine::Current().time().time + seconds;
    return {[due] { return Engine::Current().time().time >= due; }};
}

WaitUntil WaitRealSeconds(float seconds) {
    const double due = Engine::Current().time().unscaledTime + seconds;
    return {[due] { return Engine::Current().time().unscaledTime >= due; }};
}

}  // namespace mv
