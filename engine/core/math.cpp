/*
 * Rotation, angle, smoothing and colour helpers that work on plain values. Angles are in degrees
 * at the interface and radians only inside the trigonometry. The one state carried between calls
 * is the velocity that SmoothDamp updates, which the caller must keep and pass back on the next
 * step.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace mv {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& d) {
    // Applied z, then x, then y: the rightmost factor acts first.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0.f) a += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which this folds to 0 to keep the
    // result below 360.
    if (a >= 360.f) a -= 360.f;
    return a;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // Inverse of R = Ry * Rx * Rz: m[2][1] (column 2, row 1) holds -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Rounding can push the element just past 1, where asin would give NaN.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        // Both atan2 arguments carry a factor cos(x), which is positive here and cancels. Near x =
        // 90 or -90 degrees it vanishes, hence the other branch.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

// Signed shortest turn, from -180 to 180: 350 to 10 gives -340, then 20.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by shortening the gap: with maxSpeed 10 and smoothTime 0.5, a gap of 20 is
    // treated as 5, and target moves to match.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTarget - current > 0.f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = dt > 0.f ? (output - originalTarget) / dt : 0.f;
    }
    return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    // Each axis is smoothed alone, so maxSpeed limits each axis and not the length of the move.
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

Color LerpColor(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void RGBToHSV(const Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    s = mx > 0.f ? d / mx : 0.f;
    // Grey has no hue, so it gets 0, which also avoids dividing by zero.
    if (d <= 0.f) {
        h = 0.f;
        return;
    }
    if (mx == c.r)
        h = (c.g - c.b) / d;
    else if (mx == c.g)
        h = 2.f + (c.b - c.r) / d;
    else
        h = 4.f + (c.r - c.g) / d;
    h /= 6.f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, stored as 0.917.
    if (h < 0.f) h += 1.f;
}

Color HSVToRGB(float h, float s, float v) {
    if (s <= 0.f) return {v, v, v, 1.f};
    h = std::fmod(h, 1.f);
    if (h < 0.f) h += 1.f;
    const float hh = h * 6.f;
    // The remainder matters when a tiny negative h was rounded up to 1: hh is then 6 and wraps to
    // sector 0. For h = 0.5 with s and v at 1, the sector is 3 and f is 0, giving (0, 1, 1).
    const int i = static_cast<int>(hh) % 6;
    const float f = hh - std::floor(hh);
    const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.f};
        case 1:
            return {q, v, p, 1.f};
        case 2:
            return {p, v, t, 1.f};
        case 3:
            return {p, q, v, 1.f};
        case 4:
            return {t, p, v, 1.f};
        default:
            return {v, p, q, 1.f};
    }
}

}  // namespace mv
