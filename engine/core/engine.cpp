// Engine: its lifetime and the frame.
#include "engine/core/engine.h"

#include "engine/core/detail/engine_hooks.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <exception>

namespace mv {

using detail::Guarded;
using detail::Removed;
using detail::Runs;

namespace {

// What Current() returns. Engines chain through previous_, so destroying the newest one brings
// back the one before it.
Engine* current = nullptr;

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(options),
      clock_(options.virtualClock ? FrameClock::Virtual(options.frameSeconds) : FrameClock::Real()),
      random_(options.seed),
      previous_(current) {
    current = this;
    // Starts from the present reading, so the first frame's delta covers only the time since
    // construction.
    lastClock_ = clock_.Now();
}

Engine::~Engine() {
    // Roots are enough, since marking walks down to the children. The flush runs the last hooks
    // while systems_ and current are still in place, so those hooks can use both.
    for (auto& o : objects_)
        if (!o->transform_.parent_) MarkDestroying(o.get());
    for (auto& o : templates_)
        if (!o->transform_.parent_) MarkDestroying(o.get());
    FlushDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    systems_.clear();
    current = previous_;
}

Engine& Engine::Current() {
    return *current;
}
Engine* Engine::CurrentOrNull() {
    return current;
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n && !quitRequested_; ++i) Frame();
}

void Engine::Frame() {
    // A hook may run another engine's frame; the outer engine becomes current again at the end.
    Engine* outer = current;
    current = this;
    inFrame_ = true;

    clock_.Advance();
    const double now = clock_.Now();
    // A clock that steps back gives a delta of zero, not a negative one.
    const double raw = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    time_.unscaledDeltaTime = static_cast<float>(raw);
    time_.unscaledTime += raw;
    // With a maximum of 0.1 and a time scale of 0.5, a stall of 0.4 s moves game time by 0.05 but
    // unscaledTime by 0.4.
    time_.deltaTime =
        static_cast<float>(std::min(raw, static_cast<double>(time_.maximumDeltaTime))) *
        time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    for (auto& s : systems_) s->BeginFrame();
    DeliverMessages();
    StepPhysics();
    RunStarts();
    RunHook(updaters_, "Update", &Component::Update);
    RunRoutines();
    RunInvokes();
    // The index advances only past an entry that stays, because an erase slides the next entry
    // into its place.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
        } else if (time_.time >= delayedDestroys_[i].due) {
            GameObject* g = delayedDestroys_[i].object.Get();
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
            Destroy(g);
        } else {
            ++i;
        }
    }
    for (auto& s : systems_) s->AfterUpdate();
    RunHook(lateUpdaters_, "LateUpdate", &Component::LateUpdate);
    for (auto& s : systems_) s->Render();
    for (auto& s : systems_) s->EndFrame();
    FlushDestroyed();
    if (sceneRequested_) {
        // Cleared before the load, so a request raised during it is not wiped out here.
        sceneRequested_ = false;
        std::string error;
        if (!LoadSceneNow(pendingScene_, error)) {
            log::Error("scene load failed: {0}", error);
            failedSceneLoad_ = error;
        }
    }
    inFrame_ = false;
    current = outer;
}

void Engine::StepPhysics() {
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // With a step of 0.02, an accumulator of 0.05 runs two steps and carries 0.01 over. The
    // tolerance lets a sum that rounding left just under a step count as a full one.
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        RunHook(fixedUpdaters_, "FixedUpdate", &Component::FixedUpdate);
        for (auto& s : systems_) s->PhysicsStep(static_cast<float>(step));
        time_.inFixedStep = false;
    }
}

void Engine::RunStarts() {
    // Held in a member so that ForgetRemoved can empty its slots during the walk. Components
    // enabled by a Start go to pendingStarts_ and wait for the next frame.
    starting_ = std::exchange(pendingStarts_, {});
    for (size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        // A hook earlier in this loop may have destroyed it at once (its slot is empty then).
        if (Removed(c)) continue;
        // Cleared even if Start is skipped below, so that Activate can queue the component again
        // later.
        c->startQueued_ = false;
        if (c->started_ || !Runs(c)) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    starting_.clear();
}

void Engine::RunHook(const std::vector<Component*>& list, const char* hook,
                     void (Component::*fn)()) {
    // Components made by these hooks wait for the next frame.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        // A component enabled after RunStarts has not started yet, so it gets no frame hook until
        // the next frame.
        if (!Runs(c) || !c->started_) continue;
        Guarded(c, hook, [c, fn] { (c->*fn)(); });
    }
}

}  // namespace mv
