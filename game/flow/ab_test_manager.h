#pragma once
// Experiment cohorts: the analytics SDK puts the player in at most one cohort, named by a text;
// the manager turns it into flags once per scene load, on creation. Readers consult the flags
// on their first frame or later.

#include "engine/core/component.h"

#include <string>
#include <utility>
#include <vector>

namespace mv {

class ABTestManager : public Component {
public:
    // The live manager; reads as absent once its scene object is destroyed (or is going).
    static Ref<ABTestManager> instance;
    static ABTestManager* Instance();
    // A flag of the live manager; false when there is none:
    // ABTestManager::On(&ABTestManager::bosses).
    static bool On(bool ABTestManager::*flag) {
        const ABTestManager* m = Instance();
        return m && m->*flag;
    }

    // Each true exactly when the cohort text equals its cohort name, case and spaces included.
    bool rewardedVideos = false;           // "rewardedVideos"
    bool visualUpgrades = false;           // always false
    bool emojiBubble = false;              // "emojiBubble"
    bool coins = false;                    // always false
    bool oldMoney = false;                 // "old money"
    bool bosses = false;                   // "bosses"
    bool dynamicResolutionCamera = false;  // "dynamicResolutionCamera"
    bool incremental = false;              // "incremental"
    bool highSpeed = false;                // "highSpeed"

    void Awake() override;

    // Flag name → value, in declaration order (state dumps, the development overlay).
    std::vector<std::pair<std::string, bool>> Flags() const;
};

}  // namespace mv
