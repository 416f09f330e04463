#include "game/ui/rewarded.h"

#include "engine/platform/log.h"

namespace mv {

// Until the host bridge is in the build, a request is logged and never pays.
void RequestRewarded(RewardedKind kind, std::function<void()> paid) {
    (void)paid;
    log::Warn("rewarded video {0} requested without a host bridge", static_cast<int>(kind));
}

}  // namespace mv
