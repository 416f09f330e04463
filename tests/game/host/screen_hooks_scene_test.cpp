// The screens of the game scene tell the host when they are shown, from the first frame on.

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/flow/game_controller.h"
#include "game/ui/ui_manager.h"
#include "services/geo/geo_client.h"
#include "services/host/desktop_host.h"
#include "services/host/scripted_host.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace mv {
namespace {

TEST(ScreenHooksInTheGame, TheDrawingAndLoseScreensCallTheHost) {
    // Installed before the world loads, so that calls made in the first frame are recorded. The
    // empty endpoint keeps the location check off the network.
    auto host = std::make_shared<ScriptedHost>();
    HostActivity::Install(host);
    geo::SetEndpoint("");
    {
        // The world lives in an inner block so that it is destroyed while the host is still
        // installed.
        testing::GameWorld world;
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        EXPECT_EQ(host->Count("OnSelectLevel"), 1) << "the drawing screen starts the bridge";
        EXPECT_EQ(host->Count("OnGameOver"), 0);

        GameController& gc = *GameController::Instance();
        gc.State = GameController::States::play;
        gc.Lose();
        // The lose screen opens about 2 s after the loss, so 3 s leaves a margin.
        world.Seconds(3.f);
        EXPECT_EQ(host->Count("OnGameOver"), 1);
        EXPECT_EQ(host->Count("OnFloatWindow"), 0) << "the win screen was never shown";
    }
    HostActivity::Install(nullptr);
}

// The desktop host answers "JudgeChannel" with the channel of --channel, as a phone's host would.
TEST(ChannelButtonsInTheGame, TheChannelDecidesWhichButtonsTheSettingsOffer) {
    geo::SetEndpoint("");
    struct Case {
        const char* channel;
        bool privacy, service, moreGames, quit;
    };
    for (const Case& c :
         {Case{"HUAWEI", true, false, false, true}, Case{"OPPO", true, true, true, false},
          Case{"NONE", false, false, false, false}}) {
        SCOPED_TRACE(c.channel);
        testing::GameWorld world;
        // The desktop host needs the engine, so it follows the world's construction, but it must
        // come before Load() so that the channel is known when the scene sets up its buttons.
        InstallDesktopHost(*world.engine, HostMode::Auto, c.channel);
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        ASSERT_TRUE(UIManager::instance && UIManager::instance->SettingsLayer);
        Transform& settings = UIManager::instance->SettingsLayer->transform();
        // A missing button fails the test here instead of passing for one that the channel hides.
        // activeSelf() ignores the parents, so the answer holds while the settings are closed.
        auto shown = [&](const char* path) {
            const Transform* t = settings.Find(path);
            EXPECT_NE(t, nullptr) << path;
            return t && t->gameObject()->activeSelf();
        };
        EXPECT_EQ(shown("ChannelButtons/PrivacyBtn"), c.privacy);
        EXPECT_EQ(shown("ChannelButtons/ServiceBtn"), c.service);
        EXPECT_EQ(shown("ChannelButtons/MoreGamesBtn"), c.moreGames);
        EXPECT_EQ(shown("ChannelButtons/QuitBtn"), c.quit);
        if (c.quit) {
            UIManager::instance->ShowSettings();
            // Press() goes through the button's own handler, so this covers the path from the
            // button through the host to the engine's quit request.
            settings.Find("ChannelButtons/QuitBtn")->gameObject()->GetComponent<Button>()->Press();
            EXPECT_TRUE(world.engine->quitRequested()) << "the quit button asks the host";
        }
    }
    HostActivity::Install(nullptr);
}

}  // namespace
}  // namespace mv
