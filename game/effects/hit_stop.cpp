/*
 * Holds the arithmetic of the freeze, the camera shake and the spark sizes, working only on values
 * passed in and its own fields.
 */
#include "game/effects/hit_stop.h"

#include <algorithm>
#include <cmath>

namespace mv {

void HitStop::Start(float& timeScale, float seconds) {
    if (!active) {
        // restoreTo is saved only on the first start; saving it again mid-freeze would record the
        // slowed scale as the normal one.
        if (timeScale <= kScale) return;
        restoreTo = timeScale;
        active = true;
        left = 0.f;
    }
    // The longer time wins, not the sum: 0.06 left and a new 0.14 give 0.14.
    left = std::max(left, seconds);
    timeScale = kScale;
}

void HitStop::Tick(float& timeScale, float realDt) {
    if (!active) return;
    if (timeScale != kScale) {  // someone else set it: theirs now
        active = false;
        return;
    }
    left -= realDt;
    if (left <= 0.f) Release(timeScale);
}

void HitStop::Release(float& timeScale) {
    if (!active) return;
    active = false;
    if (timeScale == kScale) timeScale = restoreTo;
}

void CameraShake::Add(float amount) {
    trauma = std::clamp(trauma + amount, 0.f, 1.f);
}

Vec3 CameraShake::Step(float realDt, float maxOffset) {
    // Full trauma drains in 0.4 seconds.
    trauma = std::max(trauma - kDrainPerSecond * realDt, 0.f);
    if (trauma <= 0.f) return Vec3(0.f);
    phase += realDt * kFrequency;
    // Two incommensurate sines per axis: irregular, but smooth from frame to frame.
    const float amount = trauma * trauma * maxOffset;
    // The weights add up to 1, so neither axis exceeds amount.
    const float x = std::sin(phase * 6.2832f) * 0.6f + std::sin(phase * 3.7f + 1.3f) * 0.4f;
    const float y = std::sin(phase * 5.1f + 0.7f) * 0.6f + std::sin(phase * 2.9f + 2.1f) * 0.4f;
    return Vec3(x * amount, y * amount, 0.f);
}

float SparkScale(float strength) {
    return 0.6f + 1.4f * std::clamp(strength, 0.f, 1.f);
}

// Runs from 4 to 32 sparks; strength 0.5 gives 18.
int SparkCount(float strength) {
    return 4 + static_cast<int>(std::lround(28.f * std::clamp(strength, 0.f, 1.f)));
}

}  // namespace mv
