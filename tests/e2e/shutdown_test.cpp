// How the game ends when it is not asked nicely: killed, it leaves the moment it was last seen
// on disk, so the next launch counts no time played as time away; terminated, it flushes and
// exits as a quit would.
#include "engine/platform/device_clock.h"
#include "engine/platform/preferences.h"
#include "game/economy/last_time_opened.h"
#include "game/economy/offline_earnings_view.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The game on the real content, headless, until a signal ends it.
pid_t StartGame(const fs::path& dataDir) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string data = dataDir.string();
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(MOSSVALE_BINARY, MOSSVALE_BINARY, "--headless", "--seed", "1", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// How long before now the stored moment is; a huge value when there is none.
std::chrono::seconds StoredMomentAge(const fs::path& dataDir) {
    auto store = mv::OpenSqlitePreferences(dataDir.string());
    const auto stored =
        mv::DecodeLastTimeOpened(store->GetString(mv::OfflineEarningsView::kLastTimeOpenedKey, ""));
    const auto now = mv::DecodeLastTimeOpened(mv::EncodeLastTimeOpened(mv::DeviceClock::Now()));
    if (!stored || !now) return std::chrono::hours(1000);
    return std::chrono::duration_cast<std::chrono::seconds>(*now - *stored);
}

TEST(Shutdown, AKilledGameLeftTheMomentOnDiskAndATerminatedOneFlushes) {
    const fs::path dir =
        fs::temp_directory_path() / ("mossvale-shutdown-" + std::to_string(getpid()));
    fs::remove_all(dir);
    for (const int sig : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(sig == SIGKILL ? "SIGKILL" : "SIGTERM");
        const pid_t game = StartGame(dir);
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::seconds(4));  // past start-up, playing on
        kill(game, sig);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        if (sig == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        }
        // Stored once a second while running, so never more than a moment old.
        EXPECT_LE(StoredMomentAge(dir).count(), 3);
    }
    fs::remove_all(dir);
}

}  // namespace
