/*
 * Expands one seed into four 64-bit state words and turns steps of that state into integers,
 * floats and points in a circle. The derived draws go through Next, so the number and order of
 * calls decide what later calls return. The Random functions forward to the current engine's
 * generator and share its one sequence.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace mv {

// Advances x through the reference, so four calls give four different words; even seed 0 cannot
// leave the state all zero, where Next would stay stuck.
static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

void Rng::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Rng::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because max - min can overflow an int. For min -3 and max 4 the span is 7, the
    // offsets 0 to 6 and the results -3 to 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Rng::Range(float min, float max) {
    // 24 random bits over [0, 2^24] inclusive so both ends can come up.
    const double u = static_cast<double>(Next() % ((1ull << 24) + 1)) / (1ull << 24);
    return static_cast<float>(min + (max - min) * u);
}

// Draws from the square and rejects the corners, which keeps the points evenly spread; the number
// of draws used therefore varies.
Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Rng& Random::Generator() {
    return Engine::Current().random();
}
int Random::Range(int min, int max) {
    return Generator().Range(min, max);
}
float Random::Range(float min, float max) {
    return Generator().Range(min, max);
}
float Random::value() {
    return Generator().Value();
}
Vec2 Random::insideUnitCircle() {
    return Generator().InsideUnitCircle();
}

}  // namespace mv
