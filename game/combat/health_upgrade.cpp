// The "incremental" cohort: on each cart's first frame the upgrades and the win count rescale the
// hit points of every active piece.

#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/drawing/piece.h"
#include "game/economy/upgrade_manager.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"

namespace mv {

namespace {

UpgradeManager* Upgrades() {
    GameController* gc = GameController::Instance();
    return gc ? gc->upgradeManager.Get() : nullptr;
}

}  // namespace

void PlayerController::ApplyHealthUpgrade() {
    if (!ABTestManager::On(&ABTestManager::incremental)) return;
    UpgradeManager* um = Upgrades();
    if (!um) return;
    log::Info("lvlHealth {0}", um->lvlHealth);
    for (Piece* p : gameObject()->GetComponentsInChildren<Piece>())
        p->SetPlayerHp(um->playerHpMultiplicator, um->playerHpReductionMultiplicator);
}

void EnemyController::ApplyHealthUpgrade() {
    if (!ABTestManager::On(&ABTestManager::incremental)) return;
    UpgradeManager* um = Upgrades();
    if (!um) return;
    for (Piece* p : gameObject()->GetComponentsInChildren<Piece>())
        p->SetEnemyHp(um->hpMultiplicator, um->hpReductionMultiplicator);
}

}  // namespace mv
