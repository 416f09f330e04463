// Driving: the drag steering, the wheel forces, and the opponent's mirrored reactions.

#include "engine/physics/physics_system.h"
#include "tests/game/combat/fight_fixture.h"

namespace mv::test {
namespace {

using States = GameController::States;

class DrivingTest : public FightFixture {
protected:
    explicit DrivingTest(const std::string& cohort = {}) : FightFixture(cohort) {}

    void SetUp() override {
        MakeController();
        // Wheels at -3 (back), 0 and +3 (front) from the root.
        player = MakeCart("Player", {-2.f, 0.f, 0.f}, {0.f, -3.f, 3.f});
        pc = player.root()->AddComponent<PlayerController>();
        enemy = MakeCart("Enemy", {17.f, 0.f, 0.f}, {-3.f, 3.f}, 10);
        enemy.root()->transform().SetLocalScale({-1.f, 1.f, 1.f});
        ec = enemy.root()->AddComponent<EnemyController>();
        lm->player = player.cart;
        lm->enemy = enemy.cart;
        player.cart->backWheel = player.wheels[1];
        player.cart->frontWheel = player.wheels[2];
        Frames(1);
        SetState(States::play);
    }

    // Pointer events in pixels, one frame each.
    void Press(float x) {
        InputFeed::PointerDown({x, 400.f});
        Frames(1);
    }
    void DragTo(float x) {
        InputFeed::PointerMove({x, 400.f});
        Frames(1);
    }
    void Release() {
        InputFeed::PointerUp({pc->prevMousePos.x, 400.f});
        Frames(1);
    }

    // The velocity each wheel gains in one physics step from rest: force × 0.02 for mass 1.
    std::vector<float> StepForces(const TestCart& cart) {
        for (Piece* w : cart.wheels) w->GetComponent<Rigidbody2D>()->SetVelocity({0.f, 0.f});
        for (Component* c : cart.root()->GetComponents<Component>()) c->FixedUpdate();
        engine.GetSystem<PhysicsSystem>()->PhysicsStep(0.02f);
        std::vector<float> out;
        for (Piece* w : cart.wheels) out.push_back(Velocity(w).x / 0.02f);
        return out;
    }

    static void ExpectForces(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3f) << "wheel " << i;
    }

    TestCart player, enemy;
    PlayerController* pc = nullptr;
    EnemyController* ec = nullptr;
};

TEST_F(DrivingTest, WheelForcesByDirection) {
    struct Case {
        int goDir;
        float speed;
        std::vector<float> force;  // middle, back, front
    };
    const Case cases[] = {
        {1, 1.f, {15.f, -5.f, 35.f}},
        {-1, 1.f, {-15.f, -35.f, 5.f}},
        {1, 0.5f, {7.5f, -2.5f, 17.5f}},
        {0, 1.f, {0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "goDir " << c.goDir << " speed " << c.speed);
        pc->goDir = c.goDir;
        pc->speed = c.speed;
        ExpectForces(StepForces(player), c.force);
    }
}

TEST_F(DrivingTest, DeadWheelsAndWheelsWithoutBodiesGetNothing) {
    pc->goDir = 1;
    pc->speed = 1.f;
    player.wheels[2]->hp = 0.f;
    ExpectForces(StepForces(player), {15.f, -5.f, 0.f});
    engine.DestroyImmediate(player.wheels[0]->gameObject());
    player.cart->wheels.erase(player.cart->wheels.begin());
    player.wheels.erase(player.wheels.begin());
    ExpectForces(StepForces(player), {-5.f, 0.f});
}

TEST_F(DrivingTest, DragSetsDirectionAndThrottle) {
    // 540 px wide: the turn threshold is 8 px.
    ASSERT_FLOAT_EQ(PlayerController::TurnThreshold(), 8.f);
    Press(100.f);
    EXPECT_EQ(pc->goDir, 0);
    EXPECT_EQ(pc->speed, 0.f);
    DragTo(108.f);  // within the threshold: still idle
    EXPECT_EQ(pc->goDir, 0);
    DragTo(109.f);  // the turn: the throttle counts from here
    EXPECT_EQ(pc->goDir, 1);
    EXPECT_EQ(pc->speed, 0.f);
    DragTo(159.f);
    EXPECT_FLOAT_EQ(pc->speed, 0.5f);
    DragTo(359.f);  // 250 px since the turn: capped at 1
    EXPECT_FLOAT_EQ(pc->speed, 1.f);
    Frames(3);  // holding still changes nothing
    EXPECT_EQ(pc->goDir, 1);
    EXPECT_FLOAT_EQ(pc->speed, 1.f);
    DragTo(351.f);  // 8 px back from the furthest point: a tremble, not a turn
    EXPECT_EQ(pc->goDir, 1);
    DragTo(350.f);  // one pixel more reverses, from throttle 0
    EXPECT_EQ(pc->goDir, -1);
    EXPECT_FLOAT_EQ(pc->speed, 0.f);
    DragTo(300.f);
    EXPECT_FLOAT_EQ(pc->speed, 0.5f);
    DragTo(308.f);  // the threshold holds from the furthest point back as well
    EXPECT_EQ(pc->goDir, -1);
    DragTo(291.f);
    DragTo(300.f);  // 9 px forward of the furthest point (291)
    EXPECT_EQ(pc->goDir, 1);
    Release();
    EXPECT_EQ(pc->goDir, 0);
    EXPECT_EQ(pc->speed, 0.f);
}

// A finger held on the glass after a forward drag trembles by ±3 px every frame; the cart keeps
// driving forward at the throttle of the drag, and the opponent hears of one turn only.
TEST_F(DrivingTest, AJitteringHoldKeepsDrivingForward) {
    for (int width : {540, 1080}) {
        SCOPED_TRACE(width);
        InputFeed::SetScreenSize(width, width * 16 / 9);
        const float k = width / 540.f;
        Press(100.f * k);
        for (int x = 1; x <= 15; ++x) DragTo((100.f + 10.f * x) * k);
        ASSERT_EQ(pc->goDir, 1);
        ASSERT_FLOAT_EQ(pc->speed, 1.f);
        const int jitter[] = {0, 3, -3, 2, -1, -3, 3, 1, -2, 3};
        for (int f = 0; f < 600; ++f) {
            DragTo((250.f + jitter[f % 10]) * k);
            ASSERT_EQ(pc->goDir, 1) << "frame " << f;
        }
        EXPECT_FLOAT_EQ(pc->speed, 1.f);
        EXPECT_EQ(ec->goDir, -1.f);
        Release();
    }
}

TEST_F(DrivingTest, NoSteeringOutsidePlay) {
    SetState(States::draw);
    Press(100.f);
    DragTo(300.f);
    EXPECT_EQ(pc->goDir, 0);
    pc->goDir = 1;
    pc->speed = 1.f;
    ExpectForces(StepForces(player), {0.f, 0.f, 0.f});
}

TEST_F(DrivingTest, ArrowKeysAndAStickDriveWithThrottle) {
    InputFeed::KeyDown("Right");
    Frames(1);
    EXPECT_EQ(pc->goDir, 1);
    EXPECT_GT(pc->speed, 0.f);
    EXPECT_LT(pc->speed, 0.1f) << "a key opens the throttle up gradually";
    Seconds(PlayerController::kKeyThrottleSeconds);
    EXPECT_FLOAT_EQ(pc->speed, pc->maxSpeed);
    Seconds(0.6f);
    EXPECT_EQ(ec->goDir, -1.f) << "the opponent answers a key's turn like a drag's";
    InputFeed::KeyDown("Left");
    Frames(1);
    EXPECT_EQ(pc->goDir, -1);  // left wins when both are held
    EXPECT_LT(pc->speed, 0.1f) << "a reversal starts the throttle again";
    InputFeed::KeyUp("Left");
    InputFeed::KeyUp("Right");
    Frames(1);
    EXPECT_EQ(pc->goDir, 0);
    EXPECT_EQ(pc->speed, 0.f);

    // A stick's deflection is the throttle itself.
    InputFeed::GamepadStick(0.5f);
    Frames(1);
    EXPECT_EQ(pc->goDir, 1);
    EXPECT_FLOAT_EQ(pc->speed, 0.5f);
    InputFeed::GamepadStick(0.f);
    Frames(1);
    EXPECT_EQ(pc->goDir, 0);
    EXPECT_EQ(pc->speed, 0.f);
}

TEST_F(DrivingTest, OpponentStandsStillBeforeTheFirstTurn) {
    Seconds(1.f);
    EXPECT_EQ(ec->goDir, 0.f);
    ExpectForces(StepForces(enemy), {0.f, 0.f});
    EXPECT_EQ(ec->mult, 0.5f);
    EXPECT_EQ(ec->playerController.Get(), pc);
    EXPECT_EQ(pc->enemyController.Get(), ec);
}

TEST_F(DrivingTest, OpponentMirrorsAfterItsReactionTime) {
    Press(100.f);
    DragTo(200.f);
    Frames(5);  // under 0.1 s: not yet
    EXPECT_EQ(ec->goDir, 0.f);
    Seconds(0.45f);
    EXPECT_EQ(ec->goDir, -1.f);
    // Mirrored by scale, its right axis is the player's: -1 pushes it toward the player.
    ExpectForces(StepForces(enemy), {-7.5f, -7.5f});
    DragTo(150.f);
    Seconds(0.55f);
    EXPECT_EQ(ec->goDir, 1.f);
}

TEST_F(DrivingTest, ATurnReleasedWithinTheReactionLeavesTheOpponentStanding) {
    Press(100.f);
    DragTo(200.f);
    Release();
    Seconds(0.6f);
    EXPECT_EQ(ec->goDir, 0.f);
}

TEST_F(DrivingTest, OpponentTurnsAtTheEdges) {
    struct Case {
        float seatX, goDir, after;
        bool logs;
    };
    const Case cases[] = {{21.f, 1.f, -1.f, true},
                          {19.f, 1.f, 1.f, false},
                          {-5.f, -1.f, 1.f, false},
                          {-3.f, -1.f, -1.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seatX);
        logs.Clear();
        enemy.seat->transform().SetPosition({c.seatX, 1.f, 0.f});
        ec->goDir = c.goDir;
        ec->FixedUpdate();
        EXPECT_EQ(ec->goDir, c.after);
        EXPECT_EQ(logs.Count("close to rightedge"), c.logs ? 1 : 0);
    }
}

class HighSpeedTest : public DrivingTest {
protected:
    HighSpeedTest() : DrivingTest("highSpeed") {}
};

TEST_F(HighSpeedTest, HalfTheDragForTwiceTheCap) {
    EXPECT_EQ(pc->maxSpeed, 2.f);
    EXPECT_EQ(pc->controlMultiplier, 50.f);
    Press(100.f);
    DragTo(109.f);
    DragTo(159.f);
    EXPECT_FLOAT_EQ(pc->speed, 1.f);
    DragTo(209.f);
    EXPECT_FLOAT_EQ(pc->speed, 2.f);
    DragTo(309.f);
    EXPECT_FLOAT_EQ(pc->speed, 2.f);
}

}  // namespace
}  // namespace mv::test
