#include "game/effects/effects_types.h"

#include "game/effects/coin_flight.h"
#include "game/effects/hit_feedback.h"
#include "game/effects/payout_counter.h"
#include "game/effects/pulse.h"

namespace mv {

void RegisterEffectsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    HitFeedback::Register();
    CoinFlight::Register();
    Pulse::Register();
    PayoutCounter::Register();
}

}  // namespace mv
