// Moves, rotations, punches and shakes on transforms, and value tweens.
#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mv {
namespace {

// The engine is declared first because the other two members are made from it, and members are
// initialised in the order of their declaration.
struct TransformTweenTest : ::testing::Test {
    Engine engine;  // virtual clock, 60 frames a second
    TweenSystem* tweens = engine.AddSystem<TweenSystem>();
    Transform& t = engine.CreateGameObject("object")->transform();
};

TEST_F(TransformTweenTest, EaseShapesTheMoveAndOutQuadIsTheDefault) {
    struct Case {
        bool setEase;
        Ease ease;
        float halfway;  // of a move from 0 to 10
    };
    const Case cases[] = {
        {false, Ease::Linear, 7.5f},
        {true, Ease::OutQuad, 7.5f},
        {true, Ease::Linear, 5.f},
        {true, Ease::InQuad, 2.5f},
        {true, Ease::InOutQuad, 5.f},
        {true, Ease::OutCubic, 8.75f},
        {true, Ease::OutBack, 10.f * Evaluate(Ease::OutBack, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        t.SetPosition(Vec3(0.f));
        TweenRef move = Tween::Move(t, Vec3(10, 0, 0), 1.f);
        // The first case skips this call, so its 7.5 shows the default: OutQuad at half time is 1
        // - 0.5² = 0.75 of the way to 10.
        if (c.setEase) move.SetEase(c.ease);
        // 30 frames of 1/60 s are half of the one-second move; the next 30 finish it, so no move
        // is left over when the following case puts the object back at 0.
        engine.RunFrames(30);
        EXPECT_NEAR(t.position().x, c.halfway, 1e-3f);
        engine.RunFrames(30);
        EXPECT_FLOAT_EQ(t.position().x, 10.f);
    }
}

TEST_F(TransformTweenTest, MoveIsWorldAndLocalMoveIsLocal) {
    Transform& parent = engine.CreateGameObject("parent")->transform();
    parent.SetPosition(Vec3(100, 0, 0));
    Transform& t = engine.CreateGameObject("child", &parent)->transform();
    // The target is in world space, so under a parent at x = 100 the child's local x ends at -99.
    Tween::Move(t, Vec3(1, 2, 3), 0.25f);
    engine.RunFrames(15);
    EXPECT_NEAR(glm::distance(t.position(), Vec3(1, 2, 3)), 0.f, 1e-4f);
    Tween::LocalMove(t, Vec3(1, 2, 3), 0.25f);
    engine.RunFrames(15);
    // The same numbers taken as local are added to the parent's position: 100 + 1 = 101.
    EXPECT_NEAR(glm::distance(t.position(), Vec3(101, 2, 3)), 0.f, 1e-4f);
}

// The closing shot sinks the camera with a blendable move while its own code keeps setting x.
class SetsX : public Component {
public:
    void Update() override {
        // Reading the position back first keeps the y and z that the tweens have reached; x alone
        // is overwritten.
        Vec3 p = transform().position();
        p.x = 7.f;
        transform().SetPosition(p);
    }
};

TEST_F(TransformTweenTest, BlendableMovesAddUpWithEachOtherAndWithOtherCode) {
    t.SetPosition(Vec3(1, 10, 0));
    t.gameObject()->AddComponent<SetsX>();
    Tween::BlendableMove(t, Vec3(0, -8, 0), 1.f);
    // Both tweens drive the same position, so each has to add its own share of change instead of
    // writing an absolute place.
    Tween::BlendableMove(t, Vec3(0, 2, 4), 0.5f).SetEase(Ease::Linear);
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(t.position().x, 7.f);
    // Halfway, the default OutQuad has done 0.75 of -8, and the half-second move is complete: 10 -
    // 6 + 2 = 6.
    EXPECT_NEAR(t.position().y, 10.f - 8.f * 0.75f + 2.f, 1e-4f);
    EXPECT_NEAR(t.position().z, 4.f, 1e-4f);
    engine.RunFrames(40);
    EXPECT_NEAR(glm::distance(t.position(), Vec3(7, 4, 4)), 0.f, 1e-4f);
}

TEST_F(TransformTweenTest, RotationGoesTheShortWay) {
    struct Case {
        Vec3 from, to, halfway;
    };
    // From 350 to 10 degrees the short way is 20 degrees through 0; plain interpolation of the
    // angles would pass through 180.
    const Case cases[] = {
        {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
        {{0, 0, 10}, {0, 0, 350}, {0, 0, 0}},
        {{0, 170, 0}, {0, 190, 0}, {0, 180, 0}},
        {{0, 0, 0}, {15, 0, 0}, {7.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.z + c.from.y);
        t.SetEulerAngles(c.from);
        Tween::Rotate(t, c.to, 1.f).SetEase(Ease::Linear);
        engine.RunFrames(30);
        const Quat halfway = QuatFromEuler(c.halfway);
        // A quaternion and its negative are the same rotation, so the dot product is compared
        // without its sign; 1 means equal.
        EXPECT_GT(std::abs(glm::dot(t.rotation(), halfway)), 0.9999f);
        engine.RunFrames(30);
        EXPECT_GT(std::abs(glm::dot(t.rotation(), QuatFromEuler(c.to))), 0.99999f);
    }
}

TEST_F(TransformTweenTest, PunchSwingsAndEndsExactlyAtItsStart) {
    struct Case {
        float elasticity;
        bool swingsBelowRest;
    };
    for (const Case& c : {Case{1.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.elasticity);
        const Vec3 rest(2.f, 1.3f, 0.7f);
        t.SetLocalScale(rest);
        int completes = 0;
        Tween::PunchScale(t, Vec3(0.25f), 0.5f, 10, c.elasticity).OnComplete([&] { ++completes; });
        // Both start beyond the offsets expected here, so the first frame replaces them.
        float highest = -1.f, lowest = 1.f;
        for (int i = 0; i < 30; ++i) {
            engine.Frame();
            const float offset = t.localScale().x - rest.x;
            highest = std::max(highest, offset);
            lowest = std::min(lowest, offset);
        }
        EXPECT_GT(highest, 0.2f);
        EXPECT_LE(highest, 0.25f + 1e-6f);
        if (c.swingsBelowRest) {
            EXPECT_LT(lowest, -0.1f);
        } else {
            EXPECT_GE(lowest, -1e-6f);
        }
        // Exact equality, since a remainder left by each punch would add up over repeated ones.
        EXPECT_EQ(t.localScale(), rest);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TransformTweenTest, ShakeStaysWithinItsStrengthAndEndsAtItsStart) {
    const Vec3 rest(3, 4, -2);
    t.SetLocalPosition(rest);
    const Vec3 strength(50, 20, 0);
    Tween::ShakePosition(t, 0.25f, strength, 20, 90.f, true);
    float farthestX = 0.f, farthestY = 0.f;
    for (int i = 0; i < 15; ++i) {
        engine.Frame();
        const Vec3 d = t.localPosition() - rest;
        farthestX = std::max(farthestX, std::abs(d.x));
        farthestY = std::max(farthestY, std::abs(d.y));
        EXPECT_LE(std::abs(d.x), strength.x + 1e-3f);
        EXPECT_LE(std::abs(d.y), strength.y + 1e-3f);
        EXPECT_EQ(d.z, 0.f) << "an axis of strength 0 stays still";
    }
    // A shake that did not move at all would pass the limits above, so some real movement is
    // required too.
    EXPECT_GT(farthestX + farthestY, 10.f);
    EXPECT_EQ(t.localPosition(), rest);
}

TEST_F(TransformTweenTest, ValueTweensReachTheirEndAndIntsRound) {
    float fov = 3.f;
    int coins = 10;
    Vec3 v(0.f);
    Color c = Color::Black();
    Tween::To<float>([&] { return fov; }, [&](float x) { fov = x; }, 60.f, 0.5f);
    Tween::To<int>([&] { return coins; }, [&](int x) { coins = x; }, 13, 1.f).SetEase(Ease::Linear);
    Tween::To<Vec3>([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3(1, 2, 3), 0.5f);
    // Relative adds the given colour to the start value: black (0, 0, 0, 1) plus (1, 0, 0, 0) is
    // opaque red, where an absolute end would have alpha 0.
    Tween::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0, 0, 0), 0.5f)
        .SetRelative();
    engine.RunFrames(30);
    EXPECT_EQ(coins, 12) << "11.5 rounds to 12";
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(fov, 60.f);
    EXPECT_EQ(coins, 13);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace mv
