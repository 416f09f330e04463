// Bodies and their objects: poses both ways, activation, type switching, forces, mirroring.
#include "engine/core/game_object.h"
#include "tests/engine/physics/physics_fixture.h"

#include <functional>

namespace mv::testing {
namespace {

using BodiesTest = PhysicsTest;

// The body drives its object: the simulated pose shows up in the transform, and the child, which
// has no body of its own, follows through plain parenting.
TEST_F(BodiesTest, ObjectFollowsItsBodyAndChildrenFollowTheObject) {
    Rigidbody2D* box = Box("box", {0.f, 10.f}, {1.f, 1.f}, 1.f);
    GameObject* child = Object("child", {0.f, 0.f}, &box->transform());
    child->transform().SetLocalPosition(Vec3(1.f, 0.f, 0.f));
    // Drag would slow the spin, and the turn has to reach 90 degrees/s · 50 · 0.02 s = 90 degrees.
    box->SetAngularDrag(0.f);
    box->SetAngularVelocity(90.f);
    Steps(50);  // one second of free fall: 9.81 · 0.02² · (50 · 51 / 2) with Box2D's integrator
    EXPECT_NEAR(Pos(box).y, 10.f - 5.003f, 0.01f);
    EXPECT_NEAR(box->rotation(), 90.f, 0.5f);
    EXPECT_NEAR(Pos(child).x, 0.f, 0.02f);  // turned a quarter: the child is above its parent
    EXPECT_NEAR(Pos(child).y, Pos(box).y + 1.f, 0.02f);
}

// A pose written from outside is taken over at the next step, which then moves the body on from
// there: 10 + 3 · 0.02 = 10.06.
TEST_F(BodiesTest, CodeThatMovesAnObjectTeleportsItsBody) {
    GameObject* cart = Object("cart", {0.f, 0.f});
    Rigidbody2D* box = Box("box", {0.f, 0.f}, {1.f, 1.f}, 0.f, &cart->transform());
    box->SetVelocity({3.f, 0.f});
    Steps(5);
    box->transform().SetPosition(Vec3(10.f, 5.f, 0.f));
    Steps(1);
    EXPECT_NEAR(Pos(box).x, 10.06f, 1e-3f);
    EXPECT_NEAR(Pos(box).y, 5.f, 1e-3f);
    EXPECT_NEAR(box->velocity().x, 3.f, 1e-4f);  // motion is kept

    cart->transform().SetPosition(Vec3(-20.f, 0.f, 0.f));  // moving the parent moves it too
    // The box was at local x 10.06, so it starts this step at -9.94 and moves 0.06 to -9.88. Its
    // own transform was not written, only its parent's.
    Steps(1);
    EXPECT_NEAR(Pos(box).x, -20.f + 10.12f, 1e-3f);
    EXPECT_TRUE(box->GetComponent<Collider2D>()->OverlapPoint(Pos(box)));
}

TEST_F(BodiesTest, BodyTakenOutOfTheWorldComesBackWhereItWasWithItsMotion) {
    const struct {
        const char* way;
        std::function<void(Rigidbody2D*, bool)> set;  // in the world or not
    } ways[] = {
        {"object deactivated", [](Rigidbody2D* rb, bool in) { rb->gameObject()->SetActive(in); }},
        {"body not simulated", [](Rigidbody2D* rb, bool in) { rb->SetSimulated(in); }},
        {"body disabled", [](Rigidbody2D* rb, bool in) { rb->SetEnabled(in); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // gtest has run SetUp already and will run TearDown at the end, so calling them in this
        // order gives each case a fresh world and keeps the calls paired.
        TearDown();
        SetUp();
        Rigidbody2D* block = Box("block", {0.f, 0.f}, {1.f, 1.f}, 1.f);
        Steps(10);
        const Vec2 before = Pos(block);
        const float fallSpeed = block->velocity().y;
        w.set(block, false);
        // Placed at the block's height and sent across its spot: 30 steps take it from -3 by 10 ·
        // 0.6 = 6 units to about 3.
        Rigidbody2D* ball = Box("ball", {-3.f, before.y}, {0.4f, 0.4f});
        ball->SetVelocity({10.f, 0.f});
        auto* rec = ball->gameObject()->AddComponent<Recorder>();
        Steps(30);
        EXPECT_FALSE(block->inWorld());
        EXPECT_EQ(Pos(block), before);  // no gravity while out
        EXPECT_TRUE(rec->log.empty());  // the ball went through where it stood
        EXPECT_GT(Pos(ball).x, 1.f);

        w.set(block, true);
        Steps(1);
        EXPECT_TRUE(block->inWorld());
        // The velocity from before the removal is restored and one step of gravity is added: -1.96
        // - 0.196 = about -2.16. A body put back at rest would show only -0.196.
        EXPECT_NEAR(block->velocity().y, fallSpeed - 9.81f * 0.02f, 1e-3f);
        EXPECT_LT(Pos(block).y, before.y);
    }
}

TEST_F(BodiesTest, SwitchingKinematicAndBackKeepsThePose) {
    Rigidbody2D* box = Box("box", {0.f, 0.f}, {1.f, 1.f}, 1.f);
    box->SetAngularVelocity(45.f);
    Steps(10);
    const Vec2 at = Pos(box);
    const float angle = box->rotation();
    box->SetIsKinematic(true);
    Steps(10);
    EXPECT_NEAR(Pos(box).x, at.x, 1e-5f);
    EXPECT_NEAR(Pos(box).y, at.y, 1e-5f);
    EXPECT_NEAR(box->rotation(), angle, 1e-4f);
    EXPECT_EQ(box->velocity(), Vec2(0.f));  // made kinematic, it comes to rest

    box->SetIsKinematic(false);
    Steps(1);
    // One step from rest drops 0.0039. Had the old fall speed of about 1.96 come back, the drop
    // would be about 0.043, far outside the tolerance.
    EXPECT_NEAR(Pos(box).y, at.y - 9.81f * 0.02f * 0.02f, 1e-5f);  // falls on from where it was
    EXPECT_NEAR(box->rotation(), angle, 1e-4f);
}

TEST_F(BodiesTest, ImpulsesActAtOnceForcesOverTheNextStepKinematicIgnoresBoth) {
    Rigidbody2D* body = Box("body", {0.f, 0.f});
    body->SetMass(2.f);
    Rigidbody2D* still = Box("still", {5.f, 0.f});
    still->SetIsKinematic(true);
    Steps(1);
    body->AddForce({10.f, 0.f}, ForceMode2D::Impulse);
    // Read before another step runs: an impulse changes the velocity inside the call, by 10 / 2 =
    // 5.
    EXPECT_NEAR(body->velocity().x, 5.f, 1e-5f);
    body->AddForce({20.f, 0.f});
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 5.f + 20.f / 2.f * 0.02f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 5.2f, 1e-4f);  // a force lasts one step

    still->AddForce({10.f, 0.f}, ForceMode2D::Impulse);
    still->AddForce({10.f, 0.f});
    Steps(1);
    EXPECT_EQ(still->velocity(), Vec2(0.f));
}

// One shape and two probes. The mirrored shape has to cover inside. In the box and circle rows
// outside is the spot an unmirrored shape would cover; in the polygon row it lies in the mirrored
// notch, so filling the shape up to its convex hull fails.
struct MirrorCase {
    const char* name;
    std::function<void(GameObject*)> add;
    Vec2 inside, outside;  // world points, for an object at the origin with x scale -1
};

TEST_F(BodiesTest, MirroredObjectGetsMirroredShapesAndKeepsItsRightAxis) {
    const MirrorCase cases[] = {
        {"box with offset",
         [](GameObject* g) {
             auto* c = g->AddComponent<BoxCollider2D>();
             c->SetSize({0.5f, 0.5f});
             c->SetOffset({1.f, 0.f});
         },
         {-1.f, 0.f},
         {1.f, 0.f}},
        {"circle with offset",
         [](GameObject* g) {
             auto* c = g->AddComponent<CircleCollider2D>();
             c->SetRadius(0.3f);
             c->SetOffset({2.f, 1.f});
         },
         {-2.f, 1.f},
         {2.f, 1.f}},
        {"concave polygon",
         [](GameObject* g) {  // an L: the notch at the top right before mirroring
             g->AddComponent<PolygonCollider2D>()->SetPoints(
                 {{0.f, 0.f}, {2.f, 0.f}, {2.f, 1.f}, {1.f, 1.f}, {1.f, 2.f}, {0.f, 2.f}});
         },
         {-1.8f, 0.5f},
         {-1.5f, 1.5f}},
        {"horizontal capsule with offset",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider2D>();
             c->SetSize({2.f, 0.5f});
             c->SetDirection(CapsuleDirection2D::Horizontal);
             // Unmirrored it spans x 0.5 to 2.5, mirrored -2.5 to -0.5, so the probe at -2.3 is
             // inside the rounded left end.
             c->SetOffset({1.5f, 0.f});
         },
         {-2.3f, 0.f},
         {0.f, 0.3f}},
    };
    for (const MirrorCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        TearDown();
        SetUp();
        GameObject* g = Object("mirrored", {0.f, 0.f});
        g->transform().SetLocalScale(Vec3(-1.f, 1.f, 1.f));
        mc.add(g);
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0.f);
        Steps(1);
        const Collider2D* c = g->GetComponent<Collider2D>();
        EXPECT_TRUE(c->OverlapPoint(mc.inside));
        EXPECT_FALSE(c->OverlapPoint(mc.outside));
        EXPECT_EQ(Physics2D::OverlapPoint(mc.inside), c);
        // A negative x scale points the matrix's first column to -x, which read as an angle would
        // give 180 degrees. The mirror has to stay in the scale and the rotation at 0.
        EXPECT_NEAR(rb->rotation(), 0.f, 1e-5f);
        EXPECT_NEAR(g->transform().right().x, 1.f, 1e-6f);
    }
}

TEST_F(BodiesTest, TurningPieceOfAMirroredCartIsWhereItsObjectShowsIt) {
    GameObject* cart = Object("cart", {0.f, 0.f});
    cart->transform().SetLocalScale(Vec3(-1.f, 1.f, 1.f));
    Rigidbody2D* piece = Box("piece", {0.f, 0.f}, {0.4f, 0.4f}, 0.f, &cart->transform());
    // Under the mirrored parent a local 30 degrees shows as -30 in the world, so while the body
    // turns counter-clockwise its local angle has to go down.
    piece->transform().SetLocalEulerAngles(Vec3(0.f, 0.f, 30.f));
    auto* box = piece->GetComponent<BoxCollider2D>();
    box->SetOffset({1.f, 0.f});
    piece->SetAngularVelocity(60.f);
    for (int i = 0; i < 4; ++i) {
        Steps(7);
        // The collider sits where the object's own matrix puts its offset.
        const Vec3 shown = piece->transform().TransformPoint(Vec3(1.f, 0.f, 0.f));
        EXPECT_TRUE(box->OverlapPoint({shown.x, shown.y})) << "after " << (i + 1) * 7 << " steps";
        // Two units from where the shape belongs and far beyond its half size of 0.2; a lost
        // mirror would put the shape here.
        const Vec3 opposite = piece->transform().TransformPoint(Vec3(-1.f, 0.f, 0.f));
        EXPECT_FALSE(box->OverlapPoint({opposite.x, opposite.y}));
    }
}

TEST_F(BodiesTest, EditedColliderIsRebuiltAtTheNextStep) {
    Rigidbody2D* body = Box("body", {0.f, 0.f});
    auto* box = body->GetComponent<BoxCollider2D>();
    Steps(1);
    EXPECT_FALSE(box->OverlapPoint({1.2f, 0.f}));
    // The half width goes from 0.5 to 1.5, then to 0.75 with the x scale of 0.5, so the probe at
    // 1.2 is out, in and out again.
    box->SetSize({3.f, 1.f});
    Steps(1);
    EXPECT_TRUE(box->OverlapPoint({1.2f, 0.f}));
    body->transform().SetLocalScale(Vec3(0.5f, 1.f, 1.f));
    Steps(1);
    EXPECT_FALSE(box->OverlapPoint({1.2f, 0.f}));
    // The body stays in the world without a shape; losing its collider doesn't remove it.
    engine->Destroy(box);
    Steps(2);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}), nullptr);
    EXPECT_TRUE(body->inWorld());
}

}  // namespace
}  // namespace mv::testing
