#pragma once
// Frame time. Headless runs use a virtual clock that advances a fixed frame each frame, so runs
// are fast and repeat exactly; windowed runs use the real clock.

#include <chrono>
#include <cstdint>

namespace mv {

struct TimeState {
    float deltaTime = 0.f;          // scaled, seconds
    float unscaledDeltaTime = 0.f;  // seconds
    double time = 0.0;              // scaled seconds since start
    double unscaledTime = 0.0;      // real seconds since start
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;  // the physics step
    float maximumDeltaTime = 1.f / 3.f;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Seconds since an arbitrary start; either a steady wall clock or a virtual one.
class FrameClock {
public:
    static FrameClock Real();
    // Each frame lasts exactly `frameSeconds`.
    static FrameClock Virtual(double frameSeconds = 1.0 / 60.0);

    double Now() const;
    bool isVirtual() const { return frameSeconds_ > 0.0; }
    double frameSeconds() const { return frameSeconds_; }
    void Advance() {
        if (frameSeconds_ > 0.0) virtualNow_ += frameSeconds_;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double frameSeconds_ = 0.0;
    double virtualNow_ = 0.0;
};

// Reads the current engine's time, for game code: Time::deltaTime().
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static int64_t frameCount();
};

}  // namespace mv
