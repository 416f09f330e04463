// The world hears of edits instead of looking at everything each step: moves, scales and
// reparenting through any parent, destruction before the flush, and bodies that come back.
#include "engine/core/game_object.h"
#include "tests/engine/physics/physics_fixture.h"

namespace mv::testing {
namespace {

using EditsTest = PhysicsTest;

TEST_F(EditsTest, StaticColliderFollowsAParentMovedByCode) {
    GameObject* stand = Object("stand", {0.f, 0.f});
    BoxCollider2D* floor = StaticBox("floor", {0.f, 0.f}, {4.f, 1.f});
    floor->transform().SetParent(&stand->transform());
    Steps(1);
    ASSERT_EQ(physics->OverlapPoint({0.f, 0.f}), floor);
    stand->transform().SetPosition(Vec3(30.f, 0.f, 0.f));
    Steps(1);
    EXPECT_EQ(physics->OverlapPoint({0.f, 0.f}), nullptr);
    EXPECT_EQ(physics->OverlapPoint({30.f, 0.f}), floor);
}

TEST_F(EditsTest, ScalingAParentRebuildsTheShapesBelowIt) {
    GameObject* cart = Object("cart", {0.f, 0.f});
    Rigidbody2D* box = Box("box", {0.f, 0.f}, {1.f, 1.f}, 0.f, &cart->transform());
    Steps(1);
    const Collider2D* c = box->GetComponent<Collider2D>();
    EXPECT_FALSE(c->OverlapPoint({0.8f, 0.f}));
    cart->transform().SetLocalScale(Vec3(2.f, 1.f, 1.f));
    Steps(1);
    EXPECT_TRUE(c->OverlapPoint({0.8f, 0.f}));
}

TEST_F(EditsTest, ReparentedBodyFollowsItsNewParentOnly) {
    GameObject* first = Object("first", {0.f, 0.f});
    GameObject* second = Object("second", {0.f, 0.f});
    Rigidbody2D* box = Box("box", {0.f, 0.f}, {1.f, 1.f}, 0.f, &first->transform());
    Steps(1);
    box->transform().SetParent(&second->transform());
    Steps(1);
    first->transform().SetPosition(Vec3(-50.f, 0.f, 0.f));
    Steps(1);
    EXPECT_NEAR(Pos(box).x, 0.f, 1e-4f);
    second->transform().SetPosition(Vec3(7.f, 0.f, 0.f));
    Steps(1);
    EXPECT_NEAR(Pos(box).x, 7.f, 1e-4f);
    EXPECT_TRUE(box->GetComponent<Collider2D>()->OverlapPoint({7.f, 0.f}));
}

TEST_F(EditsTest, BodyDisabledAndEnabledAgainStillHearsItsMoves) {
    Rigidbody2D* box = Box("box", {0.f, 0.f});
    Steps(1);
    box->SetEnabled(false);
    Steps(1);
    box->SetEnabled(true);
    Steps(1);
    box->transform().SetPosition(Vec3(5.f, 2.f, 0.f));
    Steps(1);
    EXPECT_TRUE(box->GetComponent<Collider2D>()->OverlapPoint({5.f, 2.f}));
    EXPECT_NEAR(Pos(box).x, 5.f, 1e-4f);
}

TEST_F(EditsTest, ObjectMarkedForDestructionIsOutBeforeItIsFreed) {
    BoxCollider2D* floor = StaticBox("floor", {0.f, 0.f}, {4.f, 1.f});
    Rigidbody2D* box = Box("box", {0.f, 3.f});
    Steps(1);
    ASSERT_EQ(physics->OverlapPoint({0.f, 0.f}), floor);
    ASSERT_TRUE(box->inWorld());
    engine->Destroy(floor->gameObject());
    engine->Destroy(box->gameObject());
    // Not yet freed: the queries already leave them out, and so does the next step.
    EXPECT_EQ(physics->OverlapPoint({0.f, 0.f}), nullptr);
    EXPECT_EQ(physics->OverlapPoint({0.f, 3.f}), nullptr);
    EXPECT_EQ(physics->boxBodyCount(), 0);
}

}  // namespace
}  // namespace mv::testing
