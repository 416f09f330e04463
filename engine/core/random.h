#pragma once
// The one seeded generator. Integer ranges exclude their maximum, float ranges include both
// ends. The algorithm (xoshiro256**) is fixed so a seed gives the same run everywhere.

#include "engine/core/math.h"

#include <cstdint>

namespace mv {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // [min, max); min when max <= min.
    int Range(int min, int max);
    // [min, max].
    float Range(float min, float max);
    float Value() { return Range(0.f, 1.f); }
    Vec2 InsideUnitCircle();

private:
    uint64_t s_[4];
};

// The engine's generator, for game code: Random::Range(0, 234).
struct Random {
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static Vec2 insideUnitCircle();
    static Rng& Generator();
};

}  // namespace mv
