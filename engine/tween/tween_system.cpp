#include "engine/tween/tween_system.h"

#include "engine/core/game_object.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace mv {
namespace detail {

void TweenState::Bind(Object* object) {
    target = Ref<Object>(object);
    if (dynamic_cast<GameObject*>(object))
        bound = Bound::GameObject;
    else if (dynamic_cast<Component*>(object))
        bound = Bound::Component;
    else
        bound = Bound::Object;  // also a null owner: gone from the start
}

bool TweenState::TargetGone() const {
    if (bound == Bound::None) return false;
    Object* o = target.Get();
    if (!o) return true;
    // Destroy takes effect at the end of the frame, but the object is already out of play.
    if (bound == Bound::GameObject) return static_cast<GameObject*>(o)->isDestroying();
    if (bound == Bound::Component) return static_cast<Component*>(o)->isDestroying();
    return false;
}

}  // namespace detail

namespace {

using detail::TweenState;

// Time sums drift by a few ulps; a tween due "now" should not wait another frame for them.
constexpr double kEpsilon = 1e-6;

template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("tween {0} failed: {1}", what, e.what());
    } catch (...) {
        log::Error("tween {0} failed", what);
    }
}

void Begin(TweenState& s) {
    s.started = true;
    if (s.begin) Guarded("start", [&] { s.begin(s); });
}

// Applies the value of loop `loop` at progress `t` within it.
void ApplyAt(TweenState& s, int64_t loop, float t) {
    const bool backwards = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float eased = Evaluate(s.ease, backwards ? 1.f - t : t);
    if (s.apply) Guarded("step", [&] { s.apply(eased); });
}

void RunOnComplete(TweenState& s) {
    if (s.onComplete && !s.TargetGone()) Guarded("OnComplete", [&] { s.onComplete(); });
}

void Finish(TweenState& s) {
    s.done = true;  // first, so an OnComplete that kills or completes it again is harmless
    RunOnComplete(s);
}

// Advances one tween by `dt` seconds of its own time.
void Step(TweenState& s, double dt) {
    if (!s.started) {
        s.waited += dt;
        if (s.waited + kEpsilon < s.delay) return;
        dt = std::max(0.0, s.waited - s.delay);
        Begin(s);
        if (s.TargetGone()) {
            s.done = true;
            return;
        }
    }
    s.elapsed += dt;

    int64_t loop;
    float t;
    bool last = false;
    if (s.duration <= 0.f) {
        loop = std::max(s.loops, 1) - 1;
        t = 1.f;
        last = true;
    } else if (s.loops >= 0 && s.elapsed + kEpsilon >= double(s.duration) * std::max(s.loops, 1)) {
        loop = std::max(s.loops, 1) - 1;
        t = 1.f;
        last = true;
    } else {
        loop = static_cast<int64_t>(std::floor(s.elapsed / s.duration));
        t = static_cast<float>((s.elapsed - double(loop) * s.duration) / s.duration);
    }
    ApplyAt(s, loop, t);
    // A callback may have killed or completed this very tween meanwhile.
    if (s.done) return;
    if (s.onUpdate && !s.TargetGone()) Guarded("OnUpdate", [&] { s.onUpdate(); });
    if (last && !s.done) Finish(s);
}

}  // namespace

TweenRef TweenSystem::Add(std::shared_ptr<TweenState> tween) {
    if (Engine* e = Engine::CurrentOrNull()) tween->bornFrame = e->time().frameCount;
    TweenRef ref{tween};
    tweens_.push_back(std::move(tween));
    return ref;
}

void TweenSystem::AfterUpdate() {
    const TimeState& time = Engine::Current().time();
    // Tweens made during this pass wait for the next one, so a callback that schedules
    // another zero-length tween cannot keep the pass going forever.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // a callback may add tweens and reallocate
        if (s->done) continue;
        if (s->TargetGone()) {
            s->done = true;
            continue;
        }
        // A tween made earlier in this frame did not exist for the time the frame covers.
        double dt = s->realTime ? time.unscaledDeltaTime : time.deltaTime;
        if (s->bornFrame == time.frameCount) dt = 0.0;
        Step(*s, dt);
    }
    std::erase_if(tweens_, [](const auto& s) { return s->done; });
}

void TweenSystem::Complete(TweenState& s) {
    if (s.done) return;
    if (s.TargetGone()) {
        s.done = true;
        return;
    }
    s.done = true;  // before any callback, so one that kills or completes it again is harmless
    if (!s.started) Begin(s);
    if (s.TargetGone()) return;
    int64_t loop;
    if (s.loops >= 0 || s.duration <= 0.f)
        loop = std::max(s.loops, 1) - 1;
    else  // forever: the end of the loop it is in
        loop = static_cast<int64_t>(std::floor(s.elapsed / s.duration));
    ApplyAt(s, loop, 1.f);
    if (s.onUpdate && !s.TargetGone()) Guarded("OnUpdate", [&] { s.onUpdate(); });
    RunOnComplete(s);
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // By index and by copy: OnComplete of one may start or kill others.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->done || s->bound == TweenState::Bound::None || s->target.Get() != target) continue;
        ++count;
        if (complete)
            Complete(*s);
        else
            s->done = true;
    }
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->done) continue;
        ++count;
        if (complete)
            Complete(*s);
        else
            s->done = true;
    }
    return count;
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) {
        return !s->done && !s->TargetGone();
    }));
}

}  // namespace mv
