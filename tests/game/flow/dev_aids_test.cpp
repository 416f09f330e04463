// The development aids of --dev in the game scene: with them, Space joins the drawing to the
// cart's parts, the camera tryout keys move the view and the upgrade panel has its test input;
// in normal play none of them does anything.
#include "game/dev_aids.h"

#include "engine/input/input.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/render/camera.h"
#include "game/drawing/cart.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

size_t Joints(const Cart& cart) {
    return cart.gameObject()->GetComponentsInChildren<FixedJoint2D>().size();
}

TEST(DevAids, OnlyADevelopmentRunHasThem) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "normal play");
        testing::GameWorld world;
        SetDevAids(dev);
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        GameController& gc = *GameController::Instance();
        ASSERT_EQ(gc.State, GameController::States::draw);
        const Cart& player = *gc.levelManager->player;
        const size_t joints = Joints(player);
        Camera* drawing = gc.drawingCamera.Get();
        ASSERT_NE(drawing, nullptr);
        const Vec3 view = drawing->transform().position();

        InputFeed::KeyDown("Space");
        world.Frames(2);
        InputFeed::KeyUp("Space");
        world.Seconds(1.f);
        EXPECT_EQ(Joints(player) > joints, dev) << "Space joins the lance to the seat";
        EXPECT_EQ(drawing->transform().position() != view, dev) << "the camera tryout";

        UIManager::instance->DisallowFight();  // shows the upgrade panel
        world.Frames(1);
        const Transform* input =
            UIManager::instance->upgradePanel->transform().Find("TESTUpgradeInput");
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->gameObject()->activeInHierarchy(), dev);
    }
    SetDevAids(false);
}

}  // namespace
}  // namespace mv
