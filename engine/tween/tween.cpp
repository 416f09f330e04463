/*
 * Builds tweens as shared TweenState objects, hands them to the engine's TweenSystem and lets game
 * code adjust them through weak handles. A factory fills in two closures: `begin`, run once after
 * the delay, reads the start value, and `apply` writes the value for an eased progress on each
 * step. Data the closures need between calls lives behind a shared_ptr. Transform tweens capture a
 * raw pointer and depend on being bound to the game object, because the system checks that binding
 * before it steps a tween.
 */
#include "engine/tween/tween.h"

#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mv {

using detail::TweenState;

// ---- the handle ------------------------------------------------------------------------------

TweenRef& TweenRef::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (auto s = state_.lock()) {
        // Any negative count means forever and 0 means one play: -5 is stored as -1, 0 as 1.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

TweenRef& TweenRef::SetRealTime(bool realTime) {
    if (auto s = state_.lock()) s->realTime = realTime;
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    // The delay is compared with the waited time only until the start, so a later change is
    // dropped.
    if (auto s = state_.lock(); s && !s->started) s->delay = std::max(seconds, 0.f);
    return *this;
}

TweenRef& TweenRef::SetRelative(bool relative) {
    if (auto s = state_.lock(); s && !s->started) s->relative = relative;
    return *this;
}

TweenRef& TweenRef::SetTarget(Object* target) {
    if (auto s = state_.lock()) s->Bind(target);
    return *this;
}

TweenRef& TweenRef::OnUpdate(std::function<void()> callback) {
    if (auto s = state_.lock()) s->onUpdate = std::move(callback);
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
    if (auto s = state_.lock()) s->onComplete = std::move(callback);
    return *this;
}

void TweenRef::Kill(bool complete) {
    // The lock also keeps the state alive while Complete runs callbacks, whatever they do to the
    // system's list.
    auto s = state_.lock();
    if (!s) return;
    if (complete)
        TweenSystem::Complete(*s);
    else
        s->done = true;
}

bool TweenRef::IsActive() const {
    auto s = state_.lock();
    // `done` is set for a dead target only when the system next visits the tween, so the target is
    // checked here as well.
    return s && !s->done && !s->TargetGone();
}

// ---- the façade ------------------------------------------------------------------------------

namespace {

TweenSystem* System() {
    Engine* engine = Engine::CurrentOrNull();
    TweenSystem* system = engine ? engine->GetSystem<TweenSystem>() : nullptr;
    if (!system) log::Error("no TweenSystem in the engine; the tween is ignored");
    return system;
}

std::shared_ptr<TweenState> NewTween(float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = std::max(duration, 0.f);
    return s;
}

TweenRef Add(std::shared_ptr<TweenState> s) {
    TweenSystem* system = System();
    // With no system the state dies here, and settings chained onto the empty handle do nothing.
    return system ? system->Add(std::move(s)) : TweenRef{};
}

template <class T>
T Mix(const T& a, const T& b, float e) {
    return a + (b - a) * e;  // not clamped: Back and Elastic overshoot
}
template <>
Color Mix(const Color& a, const Color& b, float e) {
    return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}
// ValueTween adds two values of its type for a relative tween, so this has to be declared above
// it.
Color operator+(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// A tween from a start value read at the start to `to` (or to start + `to` when relative).
template <class T, class Get, class Set>
TweenRef ValueTween(Object* bindTo, Get get, Set set, T to, float duration) {
    auto s = NewTween(duration);
    // Null must not reach Bind, which would take it for a target already gone and end the tween at
    // once.
    if (bindTo) s->Bind(bindTo);
    struct Span {
        T from{}, to{};
    };
    // Shared because `begin` fills it and `apply` reads it, and the two are separate closures.
    auto span = std::make_shared<Span>();
    span->to = to;
    s->begin = [span, get](const TweenState& st) {
        span->from = get();
        // `to` turns from an offset into an end value here, once, so loops don't pile up: from 2
        // with offset 5 gives 7 on every loop.
        if (st.relative) span->to = span->from + span->to;
    };
    s->apply = [span, set](float e) { set(Mix(span->from, span->to, e)); };
    return Add(std::move(s));
}

// Positions of a punch: whole swings of falling size, back-swings scaled by the elasticity.
float PunchCurve(float t, int swings, float elasticity) {
    // With 4 swings and elasticity 0.5, t = 0.375 gives phase 1.5: the middle of swing 1, of size
    // 0.75 and side -0.5, so -0.375. At t = 1, k equals `swings` and the size is 0, which lands on
    // the rest value whatever the sine's rounding. The clamp keeps overshooting eases within the
    // swings.
    const float phase = std::clamp(t, 0.f, 1.f) * static_cast<float>(swings);
    const int k = std::min(static_cast<int>(phase), swings);
    const float size = static_cast<float>(swings - k) / static_cast<float>(swings);
    const float side = (k % 2 == 0) ? 1.f : -elasticity;
    return std::sin((phase - static_cast<float>(k)) * 3.14159265f) * size * side;
}

int SwingCount(int vibrato, float duration) {
    // At least 2, so PunchCurve never divides by zero and a shake has at least one jolt between
    // its two zero ends. 10 a second over 0.25 s is 2.5, rounded to 3.
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

// Draws points in a cube and keeps those inside the unit ball, since normalizing the corners too
// would favour the diagonals. Very short vectors are redrawn, as their direction is mostly
// rounding. `mask` must have a non-zero axis, or the fallback would normalize a zero vector.
Vec3 RandomDirection(Rng& rng, const Vec3& mask) {
    for (int tries = 0; tries < 64; ++tries) {
        Vec3 v(rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f));
        v *= mask;
        const float len = glm::length(v);
        if (len > 1e-3f && len <= 1.f) return v / len;
    }
    return glm::normalize(mask);
}

// The jolts of a shake as offsets from the rest value, starting and ending at zero.
std::vector<Vec3> ShakePoints(Rng& rng, int count, const Vec3& strength, float randomness,
                              bool fadeOut) {
    const Vec3 mask(strength.x != 0.f, strength.y != 0.f, strength.z != 0.f);
    std::vector<Vec3> points{Vec3(0.f)};
    // Two equal points still make a segment for SamplePoints, and RandomDirection is spared an
    // all-zero mask.
    if (mask == Vec3(0.f)) {
        points.push_back(Vec3(0.f));
        return points;
    }
    Vec3 dir = RandomDirection(rng, mask);
    for (int i = 1; i < count; ++i) {
        if (i > 1) {
            // Turn the reverse of the last jolt by up to `randomness` degrees about an axis
            // across it, staying in the axes that shake.
            const Vec3 axis = glm::cross(dir, RandomDirection(rng, Vec3(1.f)));
            Vec3 next = -dir;
            if (glm::length(axis) > 1e-3f)
                next = AngleAxis(rng.Range(-randomness, randomness), axis) * next;
            next *= mask;
            // Masking can flatten the turned vector to almost nothing; the exact reverse then
            // stands in, as it already lies in the shaking axes.
            dir = glm::length(next) > 1e-3f ? glm::normalize(next) : -dir;
        }
        // Falls in even steps: with a count of 5, the four jolts have 0.8, 0.6, 0.4 and 0.2 of the
        // strength.
        const float fade =
            fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.f;
        points.push_back(dir * strength * fade);
    }
    points.push_back(Vec3(0.f));
    return points;
}

// Needs at least two points. Five points make 4 segments, so e = 0.625 gives phase 2.5, halfway
// between points 2 and 3. Capping k at the last segment lets e = 1 read the final point without
// running past the end.
Vec3 SamplePoints(const std::vector<Vec3>& points, float e) {
    const int segments = static_cast<int>(points.size()) - 1;
    const float phase = std::clamp(e, 0.f, 1.f) * static_cast<float>(segments);
    const int k = std::min(static_cast<int>(phase), segments - 1);
    return glm::mix(points[k], points[k + 1], phase - static_cast<float>(k));
}

}  // namespace

// A tween with nothing to apply: its duration is the wait and `fn` its OnComplete, so killing it
// without `complete` cancels the call.
TweenRef Tween::DelayedCall(float seconds, std::function<void()> fn) {
    auto s = NewTween(seconds);
    s->realTime = true;
    s->ease = Ease::Linear;
    s->onComplete = std::move(fn);
    return Add(std::move(s));
}

TweenRef Tween::DelayedCall(Object* owner, float seconds, std::function<void()> fn) {
    TweenRef ref = DelayedCall(seconds, std::move(fn));
    // Binding after Add is early enough, since Add only queues the tween. A null owner counts as
    // gone, so `fn` never runs.
    ref.SetTarget(owner);
    return ref;
}

TweenRef Tween::Move(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vec3>(
        t.gameObject(), [tr] { return tr->position(); },
        [tr](const Vec3& p) { tr->SetPosition(p); }, to, duration);
}

TweenRef Tween::LocalMove(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vec3>(
        t.gameObject(), [tr] { return tr->localPosition(); },
        [tr](const Vec3& p) { tr->SetLocalPosition(p); }, to, duration);
}

TweenRef Tween::Scale(Transform& t, Vec3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vec3>(
        t.gameObject(), [tr] { return tr->localScale(); },
        [tr](const Vec3& v) { tr->SetLocalScale(v); }, to, duration);
}

TweenRef Tween::BlendableMove(Transform& t, Vec3 by, float duration) {
    auto s = NewTween(duration);
    s->Bind(t.gameObject());
    Transform* tr = &t;
    // Only this tween's own step goes onto the position, so whatever else moved the object
    // since the last step stays.
    auto applied = std::make_shared<Vec3>(0.f);
    // For `by` = 10, progress 0.2 and then 0.5 adds 2 and then 3. When a loop restarts, e falls
    // back and the negative step takes the earlier offset away again.
    s->apply = [tr, by, applied](float e) {
        const Vec3 offset = by * e;
        tr->SetPosition(tr->position() + (offset - *applied));
        *applied = offset;
    };
    return Add(std::move(s));
}

namespace {

TweenRef RotateTween(Transform& t, Vec3 eulerTo, float duration, bool local) {
    auto s = NewTween(duration);
    s->Bind(t.gameObject());
    Transform* tr = &t;
    struct Span {
        Quat from = QuatIdentity(), to = QuatIdentity();
    };
    auto span = std::make_shared<Span>();
    s->begin = [tr, span, eulerTo, local](const TweenState& st) {
        span->from = local ? tr->localRotation() : tr->rotation();
        const Quat target = QuatFromEuler(eulerTo);
        // Multiplying on the right turns about the object's own axes as they stand at the start;
        // swapping the factors would turn about the parent's or the world's.
        span->to = st.relative ? span->from * target : target;
    };
    s->apply = [tr, span, local](float e) {
        // glm::slerp takes the shorter arc and carries on past the ends for overshooting eases.
        const Quat q = glm::slerp(span->from, span->to, e);
        if (local)
            tr->SetLocalRotation(q);
        else
            tr->SetRotation(q);
    };
    return Add(std::move(s));
}

}  // namespace

TweenRef Tween::Rotate(Transform& t, Vec3 eulerTo, float duration) {
    return RotateTween(t, eulerTo, duration, false);
}

TweenRef Tween::LocalRotate(Transform& t, Vec3 eulerTo, float duration) {
    return RotateTween(t, eulerTo, duration, true);
}

TweenRef Tween::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato,
                           float elasticity) {
    auto s = NewTween(duration);
    s->Bind(t.gameObject());
    // The default OutQuad would crowd the swings into the early part of the duration.
    s->ease = Ease::Linear;  // the curve brings its own decay
    Transform* tr = &t;
    const int swings = SwingCount(vibrato, duration);
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    auto rest = std::make_shared<Vec3>(1.f);
    s->begin = [tr, rest](const TweenState&) { *rest = tr->localScale(); };
    s->apply = [tr, rest, punch, swings, elasticity](float e) {
        // Written from the rest scale, not added to the current one, so other changes to the scale
        // during the punch are overwritten.
        tr->SetLocalScale(*rest + punch * PunchCurve(e, swings, elasticity));
    };
    return Add(std::move(s));
}

TweenRef Tween::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato,
                              float randomness, bool fadeOut) {
    // Fetched up front because the jolts are drawn from the system's random generator.
    TweenSystem* system = System();
    if (!system) return {};
    auto s = NewTween(duration);
    s->Bind(t.gameObject());
    s->ease = Ease::Linear;
    Transform* tr = &t;
    // Drawn at creation and kept, so every loop replays the same jolts; only the rest position
    // waits for the start.
    auto points = std::make_shared<std::vector<Vec3>>(ShakePoints(
        system->random(), SwingCount(vibrato, duration), strength, randomness, fadeOut));
    auto rest = std::make_shared<Vec3>(0.f);
    s->begin = [tr, rest](const TweenState&) { *rest = tr->localPosition(); };
    s->apply = [tr, rest, points](float e) {
        tr->SetLocalPosition(*rest + SamplePoints(*points, e));
    };
    return system->Add(std::move(s));
}

template <TweenValue T>
TweenRef Tween::To(std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
    if constexpr (std::same_as<T, int>) {
        // Tweened as a float so the steps between whole numbers are not lost.
        return ValueTween<float>(
            nullptr, [getter] { return static_cast<float>(getter()); },
            [setter](float v) { setter(static_cast<int>(std::lround(v))); }, static_cast<float>(to),
            duration);
    } else {
        return ValueTween<T>(nullptr, std::move(getter), std::move(setter), to, duration);
    }
}

// The template's body is visible only in this file, so a type added to TweenValue also needs an
// instantiation here.
template TweenRef Tween::To<float>(std::function<float()>, std::function<void(float)>, float,
                                   float);
template TweenRef Tween::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenRef Tween::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenRef Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color,
                                   float);

// Looks the system up itself, because System() would log an error, while having nothing to kill is
// no failure.
int Tween::Kill(Object* target, bool complete) {
    Engine* engine = Engine::CurrentOrNull();
    TweenSystem* system = engine ? engine->GetSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

int Tween::Kill(Transform& t, bool complete) {
    // Transform tweens are bound to the game object, so this also ends tweens other code bound to
    // that object.
    return Kill(t.gameObject(), complete);
}

int Tween::KillAll(bool complete) {
    Engine* engine = Engine::CurrentOrNull();
    TweenSystem* system = engine ? engine->GetSystem<TweenSystem>() : nullptr;
    return system ? system->KillAll(complete) : 0;
}

}  // namespace mv
