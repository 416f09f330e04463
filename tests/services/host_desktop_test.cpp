/*
 * Runs the game's systems with a desktop host in each of its modes and checks what the game gets
 * back for videos, placeholders, the channel and quitting. Start builds a fresh engine and
 * installs the host on it, then requests go through AndroidTool and frames are run by hand to let
 * answers arrive. Rewards are counted by callbacks, so both a missing and a double payment would
 * show. The last test covers the parsing of mode names and the defaults without an engine.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "game/game_setup.h"
#include "game/host/android_tool.h"
#include "services/host/desktop_host.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void Start(HostMode mode, const std::string& channel = "HUAWEI") {
        // A new store for each start, so nothing saved under one mode carries over into the next.
        PlayerPrefs::Install(MakeMemoryPreferences());
        engine = std::make_unique<Engine>();
        AddGameSystems(*engine);
        host = &InstallDesktopHost(*engine, mode, channel);
        tool = &AndroidTool::Instance();
        tool->TestMode = true;  // no geolocation check in these tests
        engine->Frame();
        tool->TestMode = false;
    }
    void TearDown() override {
        // The engine goes first, while the host that was installed on it is still in place.
        engine.reset();
        HostActivity::Install(nullptr);
    }
    std::unique_ptr<Engine> engine;
    DesktopHost* host = nullptr;
    AndroidTool* tool = nullptr;
};

TEST_F(DesktopHostTest, SimPaysAVideoOnlyWhenWatchedToTheEnd) {
    Start(HostMode::Sim);
    int paid = 0;
    tool->CallAdEvent(AndroidToolEnum::Triple, [&] { ++paid; });
    EXPECT_TRUE(host->videoShowing());
    ASSERT_NE(engine->Find("HostVideo/Close"), nullptr);
    // Ends ten frames before the video does at 60 frames a second; the 15 frames further down then
    // carry it five past the end.
    engine->RunFrames(static_cast<int>(DesktopHost::videoSeconds * 60) - 10);
    EXPECT_EQ(paid, 0);
    EXPECT_GT(host->videoRemaining(), 0.f);
    engine->RunFrames(15);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(host->videoShowing());

    // Closed early through its close control: no reward.
    tool->CallAdEvent(AndroidToolEnum::Triple, [&] { ++paid; });
    engine->RunFrames(30);
    engine->Find("HostVideo/Close")->GetComponent<Button>()->Press();
    // Runs on after the closing, so a reward that came late would still be caught.
    engine->RunFrames(300);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(host->videoShowing());
}

TEST_F(DesktopHostTest, SimShowsPlaceholdersAnswersTheChannelAndQuits) {
    Start(HostMode::Sim, "OPPO");
    tool->ShieldAddress = false;
    tool->ChaPing();
    EXPECT_TRUE(host->interstitialShowing());
    EXPECT_TRUE(host->bannerShowing());
    tool->DeleteAllAD();
    EXPECT_FALSE(host->bannerShowing());
    tool->AddBtn(nullptr, nullptr, nullptr, nullptr);
    engine->Frame();
    // The channel name given to Start as text comes back as a platform value, within one frame of
    // the request.
    EXPECT_EQ(tool->currentPlatform, AndroidTool::Platform::OPPO);
    tool->QuitGame();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(DesktopHostTest, DesktopRunsVideosButShowsNoPlaceholders) {
    Start(HostMode::Desktop);
    tool->ShieldAddress = false;
    int paid = 0;
    tool->CallAdEvent(AndroidToolEnum::Triple, [&] { ++paid; });
    EXPECT_TRUE(host->videoShowing());
    engine->RunFrames(static_cast<int>(DesktopHost::videoSeconds * 60) + 10);
    EXPECT_EQ(paid, 1);
    tool->ChaPing();
    tool->AddBtn(nullptr, nullptr, nullptr, nullptr);
    engine->Frame();
    // Both requests were made and a frame has passed, so neither placeholder is merely late.
    EXPECT_FALSE(host->interstitialShowing());
    EXPECT_FALSE(host->bannerShowing());
    tool->QuitGame();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(DesktopHostTest, AutoPaysAtOnceAndOffNeverAnswers) {
    Start(HostMode::Auto);
    int paid = 0;
    tool->CallAdEvent(AndroidToolEnum::Cannon, [&] { ++paid; });
    engine->Frame();
    EXPECT_EQ(paid, 1);
    tool->ChaPing();
    EXPECT_FALSE(host->interstitialShowing());
    // Called by hand so that a second mode can be started in the same test. The fixture calls it
    // again at the end, which is harmless because the engine pointer is then simply reset.
    TearDown();

    Start(HostMode::Off);
    tool->CallAdEvent(AndroidToolEnum::Cannon, [&] { ++paid; });
    tool->AddBtn(nullptr, nullptr, nullptr, nullptr);
    tool->QuitGame();
    // Ten seconds at 60 frames a second. The count stays at the 1 paid under Auto, so this mode
    // added nothing.
    engine->RunFrames(600);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(tool->currentPlatform, AndroidTool::Platform::NONE);
    EXPECT_FALSE(engine->quitRequested());
}

TEST(HostMode, ParsesTheSwitchAndPicksDefaults) {
    EXPECT_EQ(ParseHostMode("sim"), HostMode::Sim);
    EXPECT_EQ(ParseHostMode("auto"), HostMode::Auto);
    EXPECT_EQ(ParseHostMode("off"), HostMode::Off);
    EXPECT_EQ(ParseHostMode("desktop"), HostMode::Desktop);
    // Names are matched with their case, and an unknown one gives no value instead of a default.
    EXPECT_EQ(ParseHostMode("Sim"), std::nullopt);
    EXPECT_EQ(DefaultHostMode(false, false), HostMode::Desktop);
    // Either flag alone is enough to choose Auto; with neither set the choice is Desktop.
    EXPECT_EQ(DefaultHostMode(true, false), HostMode::Auto);
    EXPECT_EQ(DefaultHostMode(false, true), HostMode::Auto);
}

}  // namespace
}  // namespace mv
