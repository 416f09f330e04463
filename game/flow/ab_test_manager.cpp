/*
 * Compares the player's cohort text with fixed names and keeps the results as flags, which readers
 * reach through the live instance.
 */
#include "game/flow/ab_test_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/analytics/analytics.h"

namespace mv {

Ref<ABTestManager> ABTestManager::instance;

// Checks the component and its object separately, since either may be marked for destruction while
// the reference still resolves.
ABTestManager* ABTestManager::Instance() {
    ABTestManager* m = instance.Get();
    if (!m || m->isDestroying() || m->gameObject()->isDestroying()) return nullptr;
    return m;
}

// A live manager keeps its place and the newcomer's object is destroyed; otherwise this one takes
// over.
void ABTestManager::Awake() {
    if (Instance())
        engine().Destroy(gameObject());
    else
        instance = this;

    // One cohort query per flag that depends on it.
    auto in = [](const char* cohort) { return Analytics::Get().GetPlayerCohort() == cohort; };
    rewardedVideos = in("rewardedVideos");
    visualUpgrades = false;
    emojiBubble = in("emojiBubble");
    coins = false;
    // The cohort text has a space here, unlike the "oldMoney" name that Flags reports.
    oldMoney = in("old money");
    bosses = in("bosses");
    dynamicResolutionCamera = in("dynamicResolutionCamera");
    incremental = in("incremental");
    highSpeed = in("highSpeed");
}

std::vector<std::pair<std::string, bool>> ABTestManager::Flags() const {
    return {{"rewardedVideos", rewardedVideos},
            {"visualUpgrades", visualUpgrades},
            {"emojiBubble", emojiBubble},
            {"coins", coins},
            {"oldMoney", oldMoney},
            {"bosses", bosses},
            {"dynamicResolutionCamera", dynamicResolutionCamera},
            {"incremental", incremental},
            {"highSpeed", highSpeed}};
}

}  // namespace mv
