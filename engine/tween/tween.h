#pragma once
// Tweens and delayed calls, for game code: Tween::Move(t, to, 0.5f).SetEase(Ease::InQuad).
//
// Every tween is driven by the engine's TweenSystem (the app adds it with
// engine.AddSystem<TweenSystem>()) in the frame's tween phase, on the main thread.
//  - Time: delayed calls count real seconds by default, every other tween game seconds
//    (scaled by timeScale); SetRealTime switches either.
//  - Start values are read when the tween starts, that is after its delay. A tween made during
//    a frame counts time from the end of that frame; one of zero length lands in that frame's
//    tween phase, before LateUpdate and rendering.
//  - A tween bound to an object (a transform's game object, a delayed call's owner, a SetTarget)
//    ends silently, without callbacks, once that object is destroyed. Tweens outlive scene
//    loads; those bound to objects of the old scene end with them.
//  - Callbacks run on the main thread from the tween phase; an exception they throw is logged.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace mv {

class Transform;
namespace detail {
struct TweenState;
}

enum class LoopType {
    Restart,  // every loop plays from the start value again
    Yoyo,     // every second loop plays backwards
};

// A weak handle on a tween: every call on a tween that has ended (or on an empty handle) does
// nothing. Settings meant for the start (delay, relative) are ignored once the tween runs.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    TweenRef& SetEase(Ease ease);
    // `loops` plays in all; -1 loops forever (and never completes). A zero-length tween plays
    // once whatever its loops.
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Counts real seconds, unaffected by timeScale (or, with false, game seconds).
    TweenRef& SetRealTime(bool realTime = true);
    // Seconds before the tween starts, counted in the tween's own time.
    TweenRef& SetDelay(float seconds);
    // The end value is an offset from the start value (moves, rotations, value tweens).
    TweenRef& SetRelative(bool relative = true);
    // Binds the tween to an object: it ends silently when that object is destroyed (at once
    // for a null one), and Tween::Kill(object) finds it.
    TweenRef& SetTarget(Object* target);
    // After every step, once the new value is set.
    TweenRef& OnUpdate(std::function<void()> callback);
    // Once, after the last loop; never for a killed tween or one whose target died.
    TweenRef& OnComplete(std::function<void()> callback);

    // Stops the tween; with `complete`, first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);
    // Running or waiting for its delay; false once completed, killed or its target is gone.
    bool IsActive() const;

private:
    std::weak_ptr<detail::TweenState> state_;
};

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec3> ||
    std::same_as<T, Color>;

// The façade over the current engine's TweenSystem. Without one, it logs an error and returns
// an empty handle.
struct Tween {
    // Calls `fn` after `seconds` of real time. With an owner, does nothing once the owner is gone.
    static TweenRef DelayedCall(float seconds, std::function<void()> fn);
    static TweenRef DelayedCall(Object* owner, float seconds, std::function<void()> fn);

    // Transform tweens are bound to the transform's game object.
    static TweenRef Move(Transform& t, Vec3 to, float duration);       // world position
    static TweenRef LocalMove(Transform& t, Vec3 to, float duration);  // local position
    // Adds `by` to the world position over the duration, step by step, so several blendable
    // moves (and code that sets other axes meanwhile) add up.
    static TweenRef BlendableMove(Transform& t, Vec3 by, float duration);
    // To Euler angles in degrees (z, x, y order), the shortest way round.
    static TweenRef Rotate(Transform& t, Vec3 eulerTo, float duration);
    static TweenRef LocalRotate(Transform& t, Vec3 eulerTo, float duration);
    static TweenRef Scale(Transform& t, Vec3 to, float duration);  // local scale
    // Swings the local scale away from its rest value by `punch` and back, `vibrato` swings a
    // second, each smaller than the last; `elasticity` (0..1) is how far the back-swings go
    // past the rest value. Ends exactly at the rest value. Linear unless an ease is set.
    static TweenRef PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.f);
    // Jolts the local position around its rest value: `vibrato` jolts a second of up to
    // `strength` per axis (axes of strength 0 stay still), each turned away from the opposite
    // of the last by up to `randomness` degrees, shrinking to nothing with `fadeOut`. Ends
    // exactly at the rest value. Linear unless an ease is set.
    static TweenRef ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                  float randomness = 90.f, bool fadeOut = true);

    // A value over a getter and a setter (a camera's field of view, a counter shown as text):
    // float, int (rounded to nearest), Vec3 or Color. Bind it with SetTarget when the getter
    // or setter touches an object.
    template <TweenValue T>
    static TweenRef To(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T to, float duration);

    // Kills the tweens bound to `target` (for a transform, to its game object); the count.
    static int Kill(Object* target, bool complete = false);
    static int Kill(Transform& t, bool complete = false);
    static int KillAll(bool complete = false);
};

}  // namespace mv
