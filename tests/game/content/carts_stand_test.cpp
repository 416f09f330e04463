// Every cart the game scene offers holds up on the arena floor: a blueprint with the frame a
// player draws through its seat and wheels, and every boss as it comes out of its template.
// They stand for 3 s, keep their wheels and roll when pushed.

#include "engine/data/instantiate.h"
#include "engine/physics/rigidbody2d.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/level_choice.h"
#include "game/flow/level_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mv {
namespace {

using testing::GameWorld;

float Tilt(const Piece& p) {
    const float a = std::remainder(p.rb->rotation(), 360.f);
    return std::fabs(a);
}

Vec2 At(const Ref<Piece>& p) {
    return Vec2(p->transform().position());
}

void DrawThrough(GameWorld& world, Draw& draw, const std::vector<Vec2>& corners) {
    TraceStroke(draw, corners);
    world.Seconds(0.5f);  // the pieces appear one by one
}

// Three seconds alone, then a push backwards.
void ExpectStandsAndRolls(GameWorld& world, Cart& cart) {
    ASSERT_TRUE(cart.seat && cart.seat->rb);
    const float seatY = cart.seat->rb->position().y;
    world.Seconds(3.f);
    for (const Ref<Piece>& w : cart.wheels) EXPECT_TRUE(w && w->alive) << "lost a wheel";
    EXPECT_LT(Tilt(*cart.seat), 35.f);
    EXPECT_GT(cart.seat->rb->position().y, seatY - 0.5f) << "the seat sank";
    const float x0 = cart.seat->rb->position().x;
    const float push = cart.transform().localScale().x < 0.f ? 4.f : -4.f;
    for (Piece* p : cart.gameObject()->GetComponentsInChildren<Piece>())
        if (p->rb) p->rb->SetVelocity({push, 0.f});
    world.Seconds(1.f);
    EXPECT_GT(std::fabs(cart.seat->rb->position().x - x0), 1.f) << "does not roll";
    EXPECT_LT(Tilt(*cart.seat), 35.f) << "tips when pushed";
}

struct CartsStandTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        lm = world.engine->FindObjectOfType<LevelManager>();
        draw = world.engine->FindObjectOfType<Draw>();
        ASSERT_TRUE(lm && draw && lm->player && lm->enemy);
        // The level's own carts make room for the one under trial.
        world.engine->Destroy(lm->player->gameObject());
        world.engine->Destroy(lm->enemy->gameObject());
        world.Frames(1);
    }
    GameWorld world;
    LevelManager* lm = nullptr;
    Draw* draw = nullptr;
};

TEST_F(CartsStandTest, EveryBlueprintWithAFrameThroughSeatAndWheels) {
    ASSERT_FALSE(lm->blueprints.empty());
    for (const Ref<Cart>& blueprint : lm->blueprints) {
        ASSERT_TRUE(blueprint);
        SCOPED_TRACE(blueprint->gameObject()->name);
        Cart* cart = Instantiate(blueprint->gameObject(), kPlayerCartPosition, QuatIdentity())
                         ->GetComponent<Cart>();
        ASSERT_TRUE(cart && cart->seat && cart->wheels.size() >= 2);
        draw->cart = cart;
        draw->Init();
        Vec2 back = At(cart->wheels[0]), front = At(cart->wheels[1]);
        if (back.x > front.x) std::swap(back, front);
        const Vec2 lift(0.f, 0.3f);
        DrawThrough(world, *draw, {back + lift, At(cart->seat), front + lift});
        ASSERT_GT(cart->pieces.size(), 2u) << "the frame became no pieces";
        // Nothing holds a built-in piece before the fight: it must wait where the player sees it.
        for (const Ref<Piece>& b : draw->builtinPieces) {
            const Transform* authored = blueprint->transform().Find(b->gameObject()->name);
            ASSERT_TRUE(authored);
            EXPECT_LT(glm::distance(b->transform().localPosition(), authored->localPosition()),
                      0.01f)
                << b->gameObject()->name << " moved while drawing";
        }
        draw->Activate();
        cart->Activate();
        ExpectStandsAndRolls(world, *cart);
        world.engine->Destroy(cart->gameObject());
        world.Frames(1);
    }
}

TEST_F(CartsStandTest, EveryBoss) {
    ASSERT_FALSE(lm->bosses.empty());
    for (const Ref<Cart>& boss : lm->bosses) {
        ASSERT_TRUE(boss);
        SCOPED_TRACE(boss->gameObject()->name);
        Cart* cart = Instantiate(boss->gameObject(), Vec3(17.f, 0.f, 1.f), QuatIdentity())
                         ->GetComponent<Cart>();
        ASSERT_TRUE(cart);
        cart->transform().SetLocalScale({-1.f, 1.f, 1.f});
        cart->Activate();
        ExpectStandsAndRolls(world, *cart);
        world.engine->Destroy(cart->gameObject());
        world.Frames(1);
    }
}

}  // namespace
}  // namespace mv
