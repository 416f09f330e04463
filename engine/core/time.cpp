/*
 * Supplies seconds from a steady clock or from a counter moved by Advance, and gives game code its
 * view of the current engine's TimeState. During a fixed step, deltaTime and time switch to the
 * fixed values, so the same game code can run in either phase.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace mv {

FrameClock FrameClock::Real() {
    return FrameClock();
}

FrameClock FrameClock::Virtual(double frameSeconds) {
    FrameClock c;
    c.frameSeconds_ = frameSeconds;
    return c;
}

double FrameClock::Now() const {
    // A positive frame length is what marks the clock as virtual; with 0 it reads the steady
    // clock.
    if (frameSeconds_ > 0.0) return virtualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

static TimeState& State() {
    return Engine::Current().time();
}

float Time::deltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::time() {
    const TimeState& t = State();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so -1 pauses game time instead of running it backwards.
    State().timeScale = scale < 0.f ? 0.f : scale;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
int64_t Time::frameCount() {
    return State().frameCount;
}

}  // namespace mv
