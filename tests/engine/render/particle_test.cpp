// Particle emitters: rates, bursts, stop and lifetime, loops, gravity.
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Steps particle systems by hand and counts what is alive. Make builds an object whose emission
// over time is off, so a test sees only the rate, bursts or Emit calls it sets up itself. Time
// passes only in Simulate, as no test runs an engine frame, which is what makes exact counts
// possible.
class ParticleTest : public ::testing::Test {
protected:
    ParticleSystem* Make(bool playOnAwake) {
        GameObject* g = engine.CreateSuspended("Fx");
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 0.f;
        // playOnAwake has to be set before this call, since finishing the object is what starts a
        // system that plays on awake.
        engine.FinishCreation(g);
        return ps;
    }
    Engine engine;
};

TEST_F(ParticleTest, RateEmitsOverTimeAndStopLetsParticlesLiveOut) {
    ParticleSystem* ps = Make(true);
    ps->rateOverTime = 20.f;
    ps->startLifetime = 0.5f;
    EXPECT_TRUE(ps->isPlaying());
    // Each step is worth 0.2 of a particle, so 2 come out only if the fraction carries over
    // between calls.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.01f);  // 0.1 s at 20 a second
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 2);  // still alive, none new
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAndANonLoopingSystemEnds) {
    ParticleSystem* ps = Make(false);
    ps->bursts = {{0.f, 5.f}, {0.5f, 3.f}};
    ps->duration = 1.f;
    ps->loop = false;
    ps->startLifetime = 10.f;
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "not playing yet";
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);
    // The clock goes from 0.6 to 1.1 s, past the duration of 1, and the burst at 0 must not fire
    // again.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_FALSE(ps->isPlaying());

    ps->Clear();
    ps->loop = true;
    ps->Play();
    for (int i = 0; i < 23; ++i) ps->Simulate(0.1f);  // 2.3 cycles
    EXPECT_EQ(ps->particleCount(), 3 * 5 + 2 * 3);
}

TEST_F(ParticleTest, EmitRespectsTheCapAndGravityPullsDown) {
    ParticleSystem* ps = Make(false);
    ps->maxParticles = 4;
    ps->startSpeed = 0.f;
    ps->shapeRadius = 0.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 2.f;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(1.f);
    // One step of 1 s has to add gravity to the velocity before moving; the exact fall would be
    // half as far, 4.905.
    for (const Particle& p : ps->particles()) EXPECT_NEAR(p.position.y, -9.81f, 1e-3f);
    // Colour and size move from start to end over the lifetime.
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(0, 0, 1, 0);
    const Color c = ps->ColorAt(ps->particles()[0]);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, ShapesSendParticlesWhereTheySay) {
    ParticleSystem* ps = Make(false);
    ps->startLifetime = 5.f;
    ps->startSpeed = 1.f;
    ps->shapeRadius = 0.f;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 20.f;
    ps->Emit(50);
    // At speed 1, z is the cosine of the angle to the axis, at least 0.94 for 20 degrees.
    for (const Particle& p : ps->particles())
        EXPECT_GT(p.velocity.z, std::cos(20.f * kDeg2Rad) - 1e-4f);  // within the cone
    ps->Clear();
    ps->shape = ParticleShape::Circle;
    ps->Emit(50);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.z, 0.f, 1e-5f);
        EXPECT_NEAR(glm::length(p.velocity), 1.f, 1e-4f);
    }
}

}  // namespace
}  // namespace mv
