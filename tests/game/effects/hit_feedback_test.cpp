// The feel of a hit: the freeze gives the time scale back, the jolt leaves the camera where the
// camera put itself, and the knock-out word comes and goes.

#include "game/effects/hit_feedback.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/effects/hit_stop.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(HitStop, GivesBackTheTimeScaleItFoundUnlessSomeoneElseTookIt) {
    struct Case {
        const char* story;
        float before;     // the time scale when the hit lands
        float setMidway;  // < 0: nobody touches it during the freeze
        float after;      // once the freeze is over
    };
    for (const Case& c :
         {Case{"normal play", 1.f, -1.f, 1.f}, Case{"slow motion", 0.5f, -1.f, 0.5f},
          Case{"paused during the freeze", 1.f, 0.f, 0.f},
          Case{"already paused: no freeze", 0.f, -1.f, 0.f}}) {
        SCOPED_TRACE(c.story);
        HitStop stop;
        float scale = c.before;
        stop.Start(scale, 0.06f);
        if (c.before > HitStop::kScale) {
            EXPECT_FLOAT_EQ(scale, HitStop::kScale);
        }
        stop.Tick(scale, 0.03f);
        if (c.setMidway >= 0.f) scale = c.setMidway;
        // A second hit during the freeze lengthens it without taking the frozen scale as the
        // one to give back.
        if (c.setMidway < 0.f) stop.Start(scale, 0.06f);
        for (int i = 0; i < 10; ++i) stop.Tick(scale, 0.02f);
        EXPECT_FLOAT_EQ(scale, c.after);
        EXPECT_FALSE(stop.active);
    }
}

TEST(CameraShake, StaysWithinItsReachAndSettlesAtRest) {
    CameraShake shake;
    shake.Add(0.7f);
    shake.Add(0.7f);  // trauma is capped at 1
    EXPECT_FLOAT_EQ(shake.trauma, 1.f);
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        const Vec3 o = shake.Step(1.f / 60.f, 0.5f);
        EXPECT_LE(std::abs(o.x), 0.5f);
        EXPECT_LE(std::abs(o.y), 0.5f);
        EXPECT_EQ(o.z, 0.f);
        moved = moved || o != Vec3(0.f);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(shake.Step(1.f / 60.f, 0.5f), Vec3(0.f)) << "a second of draining ends it";
}

TEST(SparksOfAHit, GrowWithItsStrength) {
    EXPECT_LT(SparkScale(0.2f), SparkScale(0.9f));
    EXPECT_LT(SparkCount(0.2f), SparkCount(0.9f));
    EXPECT_EQ(SparkCount(5.f), SparkCount(1.f)) << "strength is clamped";
}

class HitFeedbackInTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.Load("Game", 5, error)) << error;
        // Still drawing: nothing else moves the camera, so any move is the jolt's.
        ASSERT_NE(HitFeedback::inst.Get(), nullptr) << "the scene has its hit feedback";
    }
    float TimeScale() { return world.engine->time().timeScale; }

    testing::GameWorld world;
};

TEST_F(HitFeedbackInTheGame, AStrongHitFreezesAndJoltsThenEverythingIsAsBefore) {
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 rest = cam->transform().position();

    HitFeedback::Hit(rest + Vec3(0.f, 0.f, 10.f), 0.3f);  // a light knock
    EXPECT_FLOAT_EQ(TimeScale(), 1.f) << "light hits only spark";
    world.Frames(1);

    HitFeedback::Hit(rest + Vec3(0.f, 0.f, 10.f), 1.f);
    EXPECT_FLOAT_EQ(TimeScale(), HitStop::kScale);
    bool jolted = false;
    for (int i = 0; i < 90; ++i) {
        world.Frames(1);
        jolted = jolted || cam->transform().position() != rest;
    }
    EXPECT_TRUE(jolted);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    const Vec3 now = cam->transform().position();
    EXPECT_NEAR(now.x, rest.x, 1e-4f);
    EXPECT_NEAR(now.y, rest.y, 1e-4f);
    EXPECT_NEAR(now.z, rest.z, 1e-4f);
}

TEST_F(HitFeedbackInTheGame, TheKnockOutWordComesAndGoesAndAReloadEndsAFreeze) {
    GameObject* word = HitFeedback::inst->knockOut.Get();
    ASSERT_NE(word, nullptr);
    EXPECT_FALSE(word->activeSelf());
    HitFeedback::KnockOut(Vec3(0.f));
    EXPECT_TRUE(word->activeSelf());
    EXPECT_FLOAT_EQ(TimeScale(), HitStop::kScale);
    world.Seconds(1.4f);
    EXPECT_FALSE(word->activeSelf());

    // The next level must not start in slow motion, whenever the reload comes.
    HitFeedback::KnockOut(Vec3(0.f));
    ASSERT_FLOAT_EQ(TimeScale(), HitStop::kScale);
    world.engine->ReloadScene();
    world.Frames(2);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
}

}  // namespace
}  // namespace mv
