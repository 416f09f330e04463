/*
 * Moves a set of world-space particles and feeds it from a timed emission cycle. Awake seeds the
 * generator and may start the cycle; after that Update drives Simulate, which ages and drops old
 * particles before adding new ones through Emit. The cycle time, the next burst and the fraction
 * of a particle still owed carry over from frame to frame until Play resets them.
 */
#include "engine/render/particle_system.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace mv {

void ParticleSystem::Awake() {
    // Emitters differ from each other but repeat from run to run.
    static uint64_t emitterCount = 0;
    rng_.Seed(0x51ed270b27b0c4f3ULL + ++emitterCount);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0.f;
    emitCarry_ = 0.f;
    nextBurst_ = 0;
    // Simulate walks the bursts with one index and stops at the first not yet due, so they must be
    // in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
}

void ParticleSystem::Stop() {
    playing_ = false;
}

// Particles beyond maxParticles are dropped, not queued for later.
void ParticleSystem::Emit(int n) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vec3 dir, offset(0.f);
        switch (shape) {
            case ParticleShape::Cone: {
                // A point in a disc of radius tan(angle), one unit ahead, gives the direction: 25
                // degrees makes the radius about 0.466. The clamp stops short of 90, where the
                // tangent blows up.
                const float spread = std::tan(std::clamp(shapeAngle, 0.f, 89.f) * kDeg2Rad);
                const Vec2 d = rng_.InsideUnitCircle() * spread;
                dir = glm::normalize(Vec3(d.x, d.y, 1.f));
                const Vec2 o = rng_.InsideUnitCircle() * shapeRadius;
                offset = Vec3(o.x, o.y, 0.f);
                break;
            }
            case ParticleShape::Circle: {
                const float a = rng_.Range(0.f, 6.2831853f);
                dir = Vec3(std::cos(a), std::sin(a), 0.f);
                offset = dir * rng_.Range(0.f, shapeRadius);
                break;
            }
            case ParticleShape::Sphere: {
                Vec3 v;
                // Draws outside the unit ball are repeated so that directions do not crowd towards
                // the cube's corners; those near zero cannot be normalised.
                do {
                    v = Vec3(rng_.Range(-1.f, 1.f), rng_.Range(-1.f, 1.f), rng_.Range(-1.f, 1.f));
                } while (glm::dot(v, v) > 1.f || glm::dot(v, v) < 1e-6f);
                dir = glm::normalize(v);
                offset = dir * rng_.Range(0.f, shapeRadius);
                break;
            }
        }
        Particle p;
        p.position = origin + rot * offset;
        p.velocity = rot * dir * startSpeed;
        // The floor keeps ColorAt and SizeAt from dividing by zero.
        p.lifetime = std::max(startLifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    // Most systems sit idle most of the time: nothing out and nothing to emit.
    if (particles_.empty() && !playing_) return;
    // Age and move what is out, then emit, so a new particle starts at the emitter.
    const Vec3 gravity(0.f, -9.81f * gravityModifier, 0.f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    const float before = cycleTime_;
    cycleTime_ += dt;
    while (nextBurst_ < static_cast<int>(bursts.size()) && bursts[nextBurst_].x <= cycleTime_) {
        Emit(static_cast<int>(bursts[nextBurst_].y));
        ++nextBurst_;
    }
    // Only the part of dt inside the cycle counts: at 4.9 s of 5, a step of 0.2 s adds 0.1 s
    // worth.
    emitCarry_ += rateOverTime * std::min(dt, std::max(0.f, duration - before));
    // The small allowance keeps 20 a second for 0.1 s from coming out as 1.9999 particles.
    const int n = static_cast<int>(emitCarry_ + 1e-4f);
    emitCarry_ = std::max(0.f, emitCarry_ - static_cast<float>(n));
    Emit(n);
    if (cycleTime_ >= duration) {
        if (loop) {
            // The overshoot is kept: 5.1 s of 5 wraps to 0.1, and a burst set at 0.05 fires on the
            // next step.
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() {
    if (IsAlive()) Simulate(Time::deltaTime());
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return LerpColor(startColor, endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    return Lerp(startSize, endSize, p.age / p.lifetime);
}

}  // namespace mv
