#include "game/flow/flow_types.h"

#include "game/flow/ab_test_manager.h"

namespace mv {

void RegisterFlowTypes() {
    ABTestManager::Register();
}

}  // namespace mv
