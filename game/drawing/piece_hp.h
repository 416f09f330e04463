#pragma once
// The rules that rescale a piece's hit points from the upgrades and the win count, and the boss
// level test of the coin rule, as plain functions.

namespace mv {

// Every tenth level (gamesWin 9, 19, ...) while the bosses cohort is on.
bool IsBossLevel(bool bossesFlag, int gamesWin);

// h + (m/100)·h·lvlHealth − (r/100)·(gamesWin div 5)·h, at least 1.
float PlayerHp(float h, int m, int r, int lvlHealth, int gamesWin);
// h + (m/100)·(gamesWin div 5)·h − (r/100)·h·lvlSpeed, at least 1.
float EnemyHp(float h, int m, int r, int lvlSpeed, int gamesWin);

struct HpInputs {
    int lvlHealth = 1;
    int lvlSpeed = 1;
    int gamesWin = 0;
};
// The live upgrade levels and win count (defaults without a match controller).
HpInputs CurrentHpInputs();

}  // namespace mv
