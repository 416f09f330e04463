#pragma once
// The screens' rewarded videos go through the host bridge; the callback runs once the host
// reports the video as watched, never otherwise.

#include <functional>

namespace mv {

enum class RewardedKind { Refresh, Triple };

void RequestRewarded(RewardedKind kind, std::function<void()> paid);

}  // namespace mv
