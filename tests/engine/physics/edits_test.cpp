// The world hears of edits instead of looking at everything each step: moves, scales and
// reparenting through any parent, destruction before the flush, and bodies that come back. And
// a body's pose, worked out only when read, comes out as if written at the step.
#include "engine/core/game_object.h"

#include <functional>
#include <utility>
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

// Whatever happens to a body or its parents between a step and the first read of its pose, the
// transform ends as it would had the pose been read (so written) right after the step.
TEST_F(EditsTest, PoseReadLateIsThePoseOfTheStep) {
    const struct {
        const char* what;
        std::function<void(Transform& cart, Transform& other, Rigidbody2D& body)> edit;
    } cases[] = {
        {"nothing", [](Transform&, Transform&, Rigidbody2D&) {}},
        {"parent moved",
         [](Transform& cart, Transform&, Rigidbody2D&) { cart.SetPosition(Vec3(-4.f, 9.f, 0.f)); }},
        {"parent turned and scaled",
         [](Transform& cart, Transform&, Rigidbody2D&) {
             cart.SetEulerAngles(Vec3(0.f, 0.f, -75.f));
             cart.SetLocalScale(Vec3(2.f, -1.f, 1.f));
         }},
        {"reparented", [](Transform&, Transform& other,
                          Rigidbody2D& body) { body.transform().SetParent(&other); }},
        {"own scale set",
         [](Transform&, Transform&, Rigidbody2D& body) {
             body.transform().SetLocalScale(Vec3(3.f, 1.f, 1.f));
         }},
        {"body switched off",
         [](Transform&, Transform&, Rigidbody2D& body) { body.SetEnabled(false); }},
        {"body destroyed",
         [this](Transform&, Transform&, Rigidbody2D& body) {
             engine->Destroy(&body);
             Steps(1);
         }},
    };
    const auto run = [&](const auto& c, bool readFirst) {
        SetUp();
        GameObject* cart = Object("cart", {2.f, 1.f});
        cart->transform().SetEulerAngles(Vec3(0.f, 0.f, 30.f));
        GameObject* other = Object("other", {-3.f, 5.f});
        other->transform().SetEulerAngles(Vec3(0.f, 0.f, 110.f));
        Rigidbody2D* box = Box("box", {3.f, 1.f}, {1.f, 1.f}, 0.f, &cart->transform());
        Steps(1);
        box->SetVelocity({1.5f, -0.5f});
        box->SetAngularVelocity(2.f);
        Steps(5);
        Transform& t = box->transform();
        if (readFirst) (void)t.localPosition();
        c.edit(cart->transform(), other->transform(), *box);
        const std::pair<Vec3, Quat> pose{t.localPosition(), t.localRotation()};
        engine.reset();
        return pose;
    };
    for (const auto& c : cases) {
        const auto written = run(c, true);
        const auto late = run(c, false);
        EXPECT_EQ(late.first, written.first) << c.what;
        EXPECT_EQ(late.second, written.second) << c.what;
    }
}

}  // namespace
}  // namespace mv::testing
