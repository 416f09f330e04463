// The record survives the game being killed at any moment: a child plays level after level and
// saves after each; the parent kills it at random moments. Every time, the stored record must
// parse and be the one saved before the interrupted save or the one that save was writing.
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/flow/save_game.h"
#include "tests/engine/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <thread>

namespace mv {
namespace {

// The record after `games` levels; each differs from the last in every member a save writes.
SaveGame RecordAfter(int games) {
    SaveGame live;
    live.gamesPlayed = games;
    live.gamesWin = games / 2;
    live.muted = games % 2 == 1;
    PairPlayerEnemy pairing;
    pairing.playerIndex = games % 7;
    pairing.enemyName = "Opponent " + std::to_string(games);
    pairing.enemyIndex = games % 234;
    pairing.flag = games % 3;
    return MakeSaveRecord(games * 50, live,
                          {1 + games % 5, 1 + games % 4, 1 + games % 3, 1 + games % 6}, &pairing);
}

// Plays on from the stored record, saving after each level; tells the parent when it has opened
// the store (-1) and then each level it has saved. Never returns.
[[noreturn]] void PlayAndSave(const std::string& dir, int reportFd) {
    log::Capture quiet;
    PlayerPrefs::Install(OpenSqlitePreferences(dir));
    const std::optional<SaveGame> stored = LoadSaveRecord();
    const int ready = -1;
    if (write(reportFd, &ready, sizeof ready) != sizeof ready) _exit(3);
    for (int games = stored ? stored->gamesPlayed : 0;;) {
        StoreSaveRecord(RecordAfter(++games));
        if (write(reportFd, &games, sizeof games) != sizeof games) _exit(3);
    }
}

TEST(SaveCrash, TheRecordIsTheOneBeforeOrAfterTheSaveAKillInterrupts) {
    test::TempDir dir;
    Rng rng(12);
    int saved = 0;  // levels in the stored record; 0 before the first save
    int roundsThatSaved = 0;
    // A busy machine saves slower: the kill window widens after a round that saved nothing, so
    // kills keep landing during saves however long one takes.
    int windowUs = 4000;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayAndSave(dir.path(), fds[1]);
        }
        close(fds[1]);
        // The moment is counted from the store being open, so that a slow start-up on a busy
        // machine does not leave the kills before the first save.
        int games = 0;
        ASSERT_EQ(read(fds[0], &games, sizeof games), static_cast<ssize_t>(sizeof games));
        ASSERT_EQ(games, -1);
        std::this_thread::sleep_for(std::chrono::microseconds(rng.Range(0, windowUs)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child stopped by itself, status " << status;

        int reported = saved;
        while (read(fds[0], &games, sizeof games) == sizeof games) reported = games;
        close(fds[0]);
        if (reported > saved) {
            ++roundsThatSaved;
            windowUs = std::max(4000, windowUs * 3 / 4);
        } else {
            windowUs = std::min(windowUs * 2, 256000);
        }

        auto prefs = OpenSqlitePreferences(dir.path());
        const std::string text = prefs->GetString(kSaveKey, "");
        if (reported == 0 && text.empty()) continue;  // killed before its first save finished
        const std::optional<SaveGame> record = SaveGame::FromJsonText(text);
        ASSERT_TRUE(record) << "round " << round << ": unreadable record: " << text;
        const bool before = *record == RecordAfter(reported);
        const bool after = *record == RecordAfter(reported + 1);
        ASSERT_TRUE(before || after)
            << "round " << round << ": stored " << text << " after level " << reported;
        saved = record->gamesPlayed;
    }
    // Kills must land while levels are being saved, or the test proves nothing.
    EXPECT_GT(roundsThatSaved, 20);
}

}  // namespace
}  // namespace mv
