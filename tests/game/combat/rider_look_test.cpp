// The riders as the game scene dresses them: faces that follow what happens to the rider, arms
// on the lance, a shadow under each cart, and an opponent who never looks like the player.

#include "game/combat/rider_look.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/player_controller.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_shadow.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mv {
namespace {

std::string FaceOf(const Cart& cart) {
    Transform* face = cart.seat->transform().Find("GameObject/Head/Face");
    if (!face) return "(none)";
    return face->gameObject()->GetComponent<SpriteRenderer>()->sprite;
}

TEST(RiderLookTest, FacesFollowTheRiderArmsHoldTheLanceAndCartsCastShadows) {
    testing::GameWorld world;
    std::string error;
    ASSERT_TRUE(world.Load("Game", 3, error)) << error;
    LevelManager& lm = *GameController::Instance()->levelManager;
    ASSERT_TRUE(lm.player && lm.player->seat && lm.enemy && lm.enemy->seat);
    Cart& player = *lm.player;
    Cart& enemy = *lm.enemy;

    EXPECT_EQ(FaceOf(player), "Face_Calm");
    EXPECT_EQ(FaceOf(enemy), "Foe_Calm") << "the opponent's rider is not the player's";
    EXPECT_TRUE(player.GetComponent<CartShadow>());
    // A copy, as a cart saved with its shadow comes back: the shadow still follows its seat.
    GameObject* copy = Instantiate(player.gameObject());
    Cart& twin = *copy->GetComponent<Cart>();
    twin.seat->transform().SetPosition(twin.seat->transform().position() + Vec3(3.f, 0.f, 0.f));
    world.Frames(1);
    Transform* shadow = copy->transform().Find("Shadow");
    ASSERT_TRUE(shadow);
    EXPECT_NEAR(shadow->position().x, twin.seat->transform().position().x, 1e-3f);
    world.engine->Destroy(copy);
    world.Frames(1);

    // The hand is on the lance: on its shaft's line, within its length.
    ASSERT_FALSE(player.weapons.empty());
    const Piece& lance = *player.weapons[0];
    Transform* arm = player.seat->transform().Find("ArmBack");
    ASSERT_TRUE(arm);
    const Vec3 onLance =
        lance.transform().InverseTransformPoint(arm->TransformPoint(Vec3(0.f, 1.f, 0.f)));
    EXPECT_NEAR(onLance.y, 0.f, 1e-3f);
    EXPECT_LE(std::abs(onLance.x), 1.1f);
    // An arm moved by anything else is back on the lance at the next frame, though the hand
    // itself has not moved.
    const Vec3 placed = arm->localPosition();
    arm->SetLocalPosition(placed + Vec3(5.f, 0.f, 0.f));
    world.Frames(1);
    EXPECT_LT(glm::distance(arm->localPosition(), placed), 1e-3f);

    auto* drive = player.GetComponent<PlayerController>();
    ASSERT_TRUE(drive);
    drive->goDir = 1;
    world.Frames(1);
    EXPECT_EQ(FaceOf(player), "Face_Strain") << "pushing";
    drive->goDir = 0;
    player.seat->Hit(1.f);
    world.Frames(1);
    EXPECT_EQ(FaceOf(player), "Face_Dizzy") << "hit";
    world.Seconds(RiderLook::kDizzySeconds + 0.1f);
    EXPECT_EQ(FaceOf(player), "Face_Calm") << "recovered";
    player.seat->alive = false;
    world.Frames(1);
    EXPECT_EQ(FaceOf(player), "Face_Dizzy") << "out";

    // A cart made as the player's and stored as an opponent: dressed again as the opponent's.
    Transform* head = player.seat->transform().Find("GameObject/Head");
    ASSERT_TRUE(head && head->Find("Cap"));
    RiderLook::Dress(*player.seat->gameObject(), true);
    world.Frames(1);
    EXPECT_TRUE(head->Find("Helmet"));
    EXPECT_FALSE(head->Find("Cap"));
    EXPECT_EQ(FaceOf(player), "Foe_Dizzy");
}

}  // namespace
}  // namespace mv
