#pragma once
// Routines: C++20 coroutines owned by a component. They resume in the frame's routine phase and
// end with their component (destroyed or deactivated) or with StopAllRoutines.
//
//   Routine Blink() { while (true) { co_await WaitSeconds(0.5f); Toggle(); } }
//   StartRoutine(Blink());

#include "engine/platform/coroutine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace mv {

class Component;

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // while suspended: may it resume?
        bool done = false;
        Component* owner = nullptr;      // set by the scheduler
        std::shared_ptr<bool> finished;  // set when a parent routine waits on it

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await of a routine inside a routine runs it to its end first.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// The general wait: resume once the condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const { h.promise().ready = condition; }
    void await_resume() const noexcept {}
};

// Resume in the next frame.
WaitUntil NextFrame();
// Game time: scaled by the time scale, stops at scale 0.
WaitUntil WaitSeconds(float seconds);
// Real time: unaffected by the time scale.
WaitUntil WaitRealSeconds(float seconds);

// Work finished elsewhere (a worker thread); a routine co_awaits it and gets the value on the
// main thread.
template <class T>
class Job {
public:
    Job() : state_(std::make_shared<State>()) {}

    void Complete(T value) {
        {
            std::lock_guard lock(state_->mutex);
            state_->value = std::move(value);
        }
        state_->done.store(true, std::memory_order_release);
    }
    bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
    T Take() {
        std::lock_guard lock(state_->mutex);
        return std::move(*state_->value);
    }

    bool await_ready() const { return IsDone(); }
    void await_suspend(Routine::Handle h) const {
        auto s = state_;
        h.promise().ready = [s] { return s->done.load(std::memory_order_acquire); };
    }
    T await_resume() { return Take(); }

private:
    struct State {
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace mv
