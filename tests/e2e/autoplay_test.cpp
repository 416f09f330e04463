// The built-in player, run as `--autoplay` runs it: it plays through what a person meets at
// start-up, such as the offline earnings dialog after a long time away.
#include "engine/platform/device_clock.h"
#include "engine/platform/preferences.h"
#include "game/economy/last_time_opened.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Autoplay, TakesTheOfflineEarningsAndPlaysOn) {
    const fs::path dir =
        fs::temp_directory_path() / ("mossvale-autoplay-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        // A player with two wins who was away for five hours.
        auto store = mv::OpenSqlitePreferences((dir / "data").string());
        store->SetString("MySettings",
                         R"({"Coins":20,"muted":false,"gamesWin":2,"gamesPlayed":4,"lvlInk":1,)"
                         R"("lvlSpeed":1,"lvlHealth":1,"lvlOffline":2,"enemyData":null})");
        mv::DeviceTime away = mv::DeviceClock::Now();
        away.utc -= std::chrono::hours(5);
        away.utcOffset = mv::DeviceClock::UtcOffsetAt(away.utc);
        store->SetString("lastTimeOpened", mv::EncodeLastTimeOpened(away));
        store->Save();
    }
    const std::string command =
        std::string(MOSSVALE_BINARY) + " --headless --autoplay 1 --seed 1 --data-dir " +
        (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "out.txt");
    std::stringstream out;
    out << in.rdbuf();
    // The Parts' diagnostic lines are in the log file, not on the terminal.
    std::ifstream logFile(dir / "data" / "mossvale.log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_TRUE(std::regex_search(log.str(), std::regex("checked, reward [1-9]")))
        << "the dialog should have shown";
    EXPECT_NE(out.str().find("1 levels: 1 won"), std::string::npos) << out.str().substr(0, 4000);
    fs::remove_all(dir);
}

}  // namespace
