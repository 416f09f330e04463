#include "game/ui/hide_on_predefined.h"

#include "engine/core/game_object.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

namespace mv {

void HideOnPredefinedLevels::Check() {
    const GameController* gc = GameController::Instance();
    const LevelManager* lm = gc ? gc->levelManager.Get() : nullptr;
    // Before the level is built nothing is known: the level of that frame decides.
    if (!lm || !lm->player) return;
    if (lm->kind == LevelKind::Predefined) gameObject()->SetActive(false);
}

}  // namespace mv
