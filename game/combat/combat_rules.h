#pragma once
// Small helpers the combat components share.

namespace mv {

// The match is in play (false without a live match controller).
bool InPlay();

}  // namespace mv
