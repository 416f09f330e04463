#pragma once
// Registers the feedback components (HitFeedback, CoinFlight, Pulse, PayoutCounter). Idempotent.

namespace mv {

void RegisterEffectsTypes();

}  // namespace mv
