#pragma once
// Counting a match in the live record and reporting it to analytics, in the order the
// controller needs: counters first, then (after the result screen is asked for) the
// game-finished report and the custom event.

#include "game/flow/save_game.h"

#include <string>

namespace mv {

// gamesWin and gamesPlayed + 1 (held at the 32-bit limit). Nothing is saved.
void CountWin(SaveGame& live);
// gamesPlayed + 1; gamesWin unchanged. Nothing is saved.
void CountLoss(SaveGame& live);

// Game finished (level complete, score 0), then "win_event" with "gamesplayed", "gameswin" and
// "playerwin" (the player cart's object name).
void ReportWin(const SaveGame& live, const std::string& playerCartName);
// Game finished (not complete, score 0), then "lose_event" with "gamesplayed", "gameswin" and
// "playerlose".
void ReportLose(const SaveGame& live, const std::string& playerCartName);

// "rvWatched" with the single property "type" ("addCannon", "tripleCoinWin", …), raised after
// the reward has been applied.
void ReportRewardedVideo(const std::string& type);

}  // namespace mv
