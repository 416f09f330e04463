#pragma once
// The engine system that advances tweens and delayed calls in the frame's tween phase
// (AfterUpdate): engine.AddSystem<TweenSystem>(). Game code uses the Tween façade.

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"

#include <memory>
#include <vector>

namespace mv {

namespace detail {

// One running tween. The kinds differ only in the closures that read and write their values.
struct TweenState {
    enum class Bound { None, Object, GameObject, Component };

    float duration = 0.f;
    float delay = 0.f;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool relative = false;

    Bound bound = Bound::None;
    Ref<Object> target;

    double waited = 0.0;   // delay seconds counted so far
    double elapsed = 0.0;  // seconds since the start, over all loops
    bool started = false;
    bool done = false;
    int64_t bornFrame = 0;

    std::function<void(const TweenState&)> begin;  // reads the start values
    std::function<void(float eased)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    void Bind(Object* object);
    // The bound object is destroyed or on its way out.
    bool TargetGone() const;
};

}  // namespace detail

class TweenSystem : public EngineSystem {
public:
    TweenSystem() = default;

    // Takes a configured tween; it gets its first step in this frame's tween phase (without
    // time, when made during this frame) or, when made during that phase, in the next one.
    TweenRef Add(std::shared_ptr<detail::TweenState> tween);

    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    int ActiveCount() const;
    // For shakes, apart from the game's generator so a shake never changes a match.
    Rng& random() { return random_; }

    void AfterUpdate() override;

    // Jumps to the end value, runs OnComplete and ends the tween.
    static void Complete(detail::TweenState& tween);

private:
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    Rng random_{0x7733};
};

}  // namespace mv
