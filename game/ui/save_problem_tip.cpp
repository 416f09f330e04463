#include "game/ui/save_problem_tip.h"

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/ui/float_tip_manager.h"

namespace mv {

void SaveProblemTip::AfterUpdate() {
    if (told_) return;
    const std::string problem = PlayerPrefs::SaveProblem();
    if (problem.empty()) return;
    // The loading scene has no tip manager; the game scene's tells the player.
    if (!FloatTipManager::inst.Get()) return;
    told_ = true;
    log::Warn("telling the player that saving fails: {0}", problem);
    FloatTipManager::Show(kText, kStaySeconds);
}

}  // namespace mv
