// The screens of the game scene tell the host when they are shown, from the first frame on.

#include "game/flow/game_controller.h"
#include "services/geo/geo_client.h"
#include "services/host/scripted_host.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace mv {
namespace {

TEST(ScreenHooksInTheGame, TheDrawingAndLoseScreensCallTheHost) {
    auto host = std::make_shared<ScriptedHost>();
    HostActivity::Install(host);
    geo::SetEndpoint("");
    {
        testing::GameWorld world;
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        EXPECT_EQ(host->Count("OnSelectLevel"), 1) << "the drawing screen starts the bridge";
        EXPECT_EQ(host->Count("OnGameOver"), 0);

        GameController& gc = *GameController::Instance();
        gc.State = GameController::States::play;
        gc.Lose();
        world.Seconds(3.f);
        EXPECT_EQ(host->Count("OnGameOver"), 1);
        EXPECT_EQ(host->Count("OnFloatWindow"), 0) << "the win screen was never shown";
    }
    HostActivity::Install(nullptr);
}

}  // namespace
}  // namespace mv
