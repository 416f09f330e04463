/*
 * Answers whether the match is in play from the live controller's state.
 */
#include "game/combat/combat_rules.h"

#include "game/flow/game_controller.h"

namespace mv {

bool InPlay() {
    const GameController* gc = GameController::Instance();
    return gc && gc->State == GameController::States::play;
}

}  // namespace mv
