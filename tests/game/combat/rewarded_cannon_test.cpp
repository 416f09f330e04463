// The rewarded cannon as the game scene carries it: mounted on the player's cart, riding on it
// through a whole fight and firing at the opponent.

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "game/combat/cannon_launcher_script.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv {
namespace {

// Takes the cannon through the order a real match has: it is mounted before anything is drawn,
// then a frame is drawn, then the fight starts and a held finger drives the cart.
TEST(RewardedCannon, RidesOnTheCartThroughAFightAndFires) {
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    GameController& gc = *GameController::Instance();
    LevelManager& lm = *gc.levelManager;
    ASSERT_TRUE(lm.RVCannon) << "the scene has no cannon to reward";
    ASSERT_TRUE(lm.cannonButton && lm.player && lm.player->seat && lm.player->seat->body);
    // Switched on by hand, so finding it off after AddCannon shows that the call hid it.
    lm.cannonButton->SetActive(true);

    lm.AddCannon();
    Piece& cannon = *lm.RVCannon;
    Cart& cart = *lm.player;
    EXPECT_TRUE(cannon.gameObject()->activeInHierarchy());
    EXPECT_EQ(cannon.transform().parent(), &cart.transform());
    EXPECT_NEAR(cannon.transform().position().y, cart.seat->body->transform().position().y + 2.f,
                1e-3f);
    EXPECT_NE(std::find(cart.pieces.begin(), cart.pieces.end(), lm.RVCannon), cart.pieces.end());
    EXPECT_FALSE(lm.cannonButton->activeSelf());

    ASSERT_TRUE(cannon.rb);
    auto* launcher = cannon.GetComponent<CannonLauncherScript>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(launcher->projectile && launcher->shootingPoint);

    // A frame through the seat and both wheels, then the fight, driven forward to its end.
    Draw& draw = *gc.drawSystem;
    Vec2 back(cart.wheels[0]->transform().position()),
        front(cart.wheels[1]->transform().position());
    // The wheel list need not run from left to right, so the two are swapped to make the stroke go
    // back, seat, front.
    if (back.x > front.x) std::swap(back, front);
    const Vec2 seat(cart.seat->transform().position()), lift(0.f, 0.3f);
    TraceStroke(draw, {back + lift, seat, front + lift});
    world.Seconds(0.5f);
    // Kept in the seat's own space, so each frame can work out where a rigidly carried cannon
    // belongs. A mount of (0, 2) on an unscaled seat at (5, 1) turned 90 degrees counterclockwise
    // gives (3, 1).
    const Vec3 mount = cart.seat->transform().InverseTransformPoint(cannon.transform().position());
    gc.StartFight();
    InputFeed::PointerDown({150.f, 500.f});
    world.Frames(1);
    // The finger moves 10 pixels a frame for 15 frames and then stays down through the fight.
    for (int x = 160; x <= 300; x += 10) {
        InputFeed::PointerMove({static_cast<float>(x), 500.f});
        world.Frames(1);
    }
    float worst = 0.f;
    bool fired = false, flewForward = false;
    int frames = 0;
    for (; frames < 60 * 20 && gc.State == GameController::States::play; ++frames) {
        world.Frames(1);
        const Vec3 should = cart.seat->transform().TransformPoint(mount);
        worst = std::max(worst, glm::distance(Vec2(should), Vec2(cannon.transform().position())));
        // Only the first ball is measured, in the frame it appears, before a hit or a long flight
        // can change its speed.
        if (launcher->rb && !fired) {
            fired = true;
            flewForward = launcher->rb->velocity().x > 5.f;
            EXPECT_TRUE(launcher->rb->GetComponent<Piece>() &&
                        launcher->rb->gameObject()->layer == 11)
                << "a ball strikes like the player's weapons";
        }
    }
    InputFeed::PointerUp({300.f, 500.f});
    EXPECT_LT(worst, 0.5f) << "the cannon left its mount";
    // The launcher waits 1.5 s before its first shot, about 90 frames, so a shorter fight could
    // not show whether it fires.
    EXPECT_GT(frames, 90) << "the fight ended before the first shot";
    EXPECT_TRUE(fired);
    EXPECT_TRUE(flewForward) << "balls fly toward the opponent";
    EXPECT_TRUE(cannon.alive);
}

}  // namespace
}  // namespace mv
