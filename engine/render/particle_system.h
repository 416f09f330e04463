#pragma once
// A simple particle emitter: particles leave the object's position from a shape, fly at
// startSpeed, fall by gravityModifier × 9.81, and fade from startColor/startSize to
// endColor/endSize over their lifetime. Particles live in world space, so a moving emitter
// leaves a trail.
//
// Emission draws from the emitter's own generator: effects never shift the game's random
// sequence.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

#include <string>
#include <vector>

namespace mv {

enum class ParticleShape {
    Cone = 0,    // along the object's +z, spread by shapeAngle
    Circle = 1,  // outward in the object's xy plane
    Sphere = 2,  // in every direction
};

struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.f;  // seconds of one emission cycle
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 0.2f;  // world units
    float endSize = 0.2f;
    Color startColor = Color::White();
    Color endColor = Color(1.f, 1.f, 1.f, 0.f);
    float gravityModifier = 0.f;
    float rateOverTime = 10.f;  // particles a second while playing
    // Bursts as (time into the cycle in seconds, count).
    std::vector<Vec2> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.f;  // degrees, cone half-angle
    float shapeRadius = 0.5f;
    int maxParticles = 1000;
    std::string sprite = "circle";
    int sortingOrder = 0;

    void Play();
    // Stops emitting; particles already out live out their lifetime.
    void Stop();
    void Clear() { particles_.clear(); }
    // Emits n particles at once, playing or not.
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    // Still playing or still has particles out.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by dt seconds (the frame does this with the scaled frame time).
    void Simulate(float dt);

    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    void Awake() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.f;
    float emitCarry_ = 0.f;
    int nextBurst_ = 0;
    Rng rng_{0x9e3779b97f4a7c15ULL};
};

}  // namespace mv
