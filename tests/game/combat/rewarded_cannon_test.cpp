// The rewarded cannon as the game scene carries it: mounted on the player's cart, then firing
// at the opponent once the fight is on.

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "game/combat/cannon_launcher_script.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv {
namespace {

TEST(RewardedCannon, MountsAboveTheSeatAndFiresTowardTheOpponent) {
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    GameController& gc = *GameController::Instance();
    LevelManager& lm = *gc.levelManager;
    ASSERT_TRUE(lm.RVCannon) << "the scene has no cannon to reward";
    ASSERT_TRUE(lm.cannonButton && lm.player && lm.player->seat && lm.player->seat->body);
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

    // Held on the seat as a drawn link would hold it, so it points where the cart points.
    cannon.transform().SetPosition(cart.seat->transform().position() + Vec3(0.f, 1.3f, 0.f));
    cannon.transform().SetRotation(QuatIdentity());
    cannon.Join(cart.seat.Get());
    auto* launcher = cannon.GetComponent<CannonLauncherScript>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(launcher->projectile && launcher->shootingPoint);

    gc.State = GameController::States::play;
    world.Seconds(1.4f);
    EXPECT_FALSE(launcher->rb) << "nothing is fired before 1.5 s";
    world.Seconds(0.2f);
    ASSERT_TRUE(launcher->rb) << "the first ball leaves at 1.5 s";
    const Vec2 v = launcher->rb->velocity();
    EXPECT_GT(v.x, 5.f) << "balls fly toward the opponent";
    EXPECT_TRUE(launcher->rb->GetComponent<Piece>() && launcher->rb->gameObject()->layer == 11)
        << "a ball strikes like the player's weapons";
}

}  // namespace
}  // namespace mv
