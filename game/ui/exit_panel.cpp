#include "game/ui/exit_panel.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace mv {

void ExitPanel::SureClick() {
    log::Info("exit confirmed");
    // The engine's orderly quit flushes the preferences and ends the run with exit code 0.
    engine().RequestQuit();
}

void ExitPanel::CancleClick() {
    gameObject()->SetActive(false);
}

}  // namespace mv
