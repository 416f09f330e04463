/*
 * Translates the screens' reward kind into the host's placement and hands over the callback.
 */
#include "game/ui/rewarded.h"

#include "game/host/android_tool.h"

namespace mv {

void RequestRewarded(RewardedKind kind, std::function<void()> paid) {
    // Any kind other than Triple becomes Refresh.
    const AndroidToolEnum placement =
        kind == RewardedKind::Triple ? AndroidToolEnum::Triple : AndroidToolEnum::Refresh;
    AndroidTool::Instance().CallAdEvent(placement, std::move(paid));
}

}  // namespace mv
