/*
 * Computes hit points from percentages, upgrade levels and wins, with the inputs gathered
 * separately so that the formulas depend on their arguments alone.
 */
#include "game/drawing/piece_hp.h"

#include "game/economy/upgrade_manager.h"
#include "game/flow/game_controller.h"

#include <algorithm>

namespace mv {

bool IsBossLevel(bool bossesFlag, int gamesWin) {
    return bossesFlag && gamesWin > 0 && (gamesWin + 1) % 10 == 0;
}

float PlayerHp(float h, int m, int r, int lvlHealth, int gamesWin) {
    const int w = gamesWin / 5;
    // With h 100, m 10, r 5, level 3 and 12 wins, w is 2: 100 + 30 - 10 = 120. The floor of 1
    // keeps a large reduction from producing a piece with no health.
    return std::max(h + (m / 100.f) * h * lvlHealth - (r / 100.f) * w * h, 1.f);
}

float EnemyHp(float h, int m, int r, int lvlSpeed, int gamesWin) {
    const int w = gamesWin / 5;
    // The same numbers give 100 + 20 - 15 = 105.
    return std::max(h + (m / 100.f) * w * h - (r / 100.f) * h * lvlSpeed, 1.f);
}

HpInputs CurrentHpInputs() {
    HpInputs in;
    if (const GameController* gc = GameController::Instance()) {
        in.gamesWin = gc->loadedData.gamesWin;
        // The live levels: an upgrade bought during the drawing counts at once.
        if (const UpgradeManager* u = gc->upgradeManager.Get()) {
            in.lvlHealth = u->lvlHealth;
            in.lvlSpeed = u->lvlSpeed;
        } else {
            in.lvlHealth = gc->loadedData.Levels().lvlHealth;
            in.lvlSpeed = gc->loadedData.Levels().lvlSpeed;
        }
    }
    return in;
}

}  // namespace mv
