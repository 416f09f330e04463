#include "game/dev_aids.h"

#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"

namespace mv {

namespace {
bool devAids = false;
}  // namespace

bool DevAidsOn() {
    return devAids;
}

void SetDevAids(bool on) {
    devAids = on;
}

std::vector<std::string> DevPanelLines(const Engine&) {
    std::vector<std::string> out;
    const GameController* gc = GameController::Instance();
    out.push_back(std::string("state ") + (gc ? StateName(gc->State) : "-"));
    out.push_back("coins " + (gc ? std::to_string(gc->Coins()) : std::string("-")));
    // The flags the cohort switched on: asking the SDK every frame would log a query each time.
    std::string cohort;
    if (const ABTestManager* ab = ABTestManager::Instance())
        for (const auto& [name, on] : ab->Flags())
            if (on) cohort += (cohort.empty() ? "" : ", ") + name;
    out.push_back("cohort " + (cohort.empty() ? std::string("(none)") : cohort));
    return out;
}

}  // namespace mv
