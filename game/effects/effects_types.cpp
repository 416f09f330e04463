/*
 * Binds the effect components and their scene-set members to text names in the type registry. A
 * single call covers the four of them, and a static flag turns later calls into no-ops. State the
 * components build up while running, such as cooldowns and tween handles, is not registered.
 */
#include "game/effects/effects_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

#include "game/effects/coin_flight.h"
#include "game/effects/hit_feedback.h"
#include "game/effects/payout_counter.h"
#include "game/effects/pulse.h"

namespace mv {

void RegisterEffectsTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so the chains below run once per process.
    done = true;
    using F = HitFeedback;
    // The names repeat the members' spelling; renaming a member means deciding whether its text
    // name may change with it.
    TypeRegistry::Register<F>("HitFeedback")
        .Field("sparks", &F::sparks)
        .Field("debris", &F::debris)
        .Field("knockOut", &F::knockOut)
        .Field("strongHit", &F::strongHit)
        .Field("hitStopSeconds", &F::hitStopSeconds)
        .Field("knockOutStopSeconds", &F::knockOutStopSeconds)
        .Field("knockOutSeconds", &F::knockOutSeconds)
        .Field("maxShake", &F::maxShake);
    TypeRegistry::Register<CoinFlight>("CoinFlight")
        .Field("coin", &CoinFlight::coin)
        .Field("targets", &CoinFlight::targets)
        .Field("flightSeconds", &CoinFlight::flightSeconds)
        .Field("spacing", &CoinFlight::spacing);
    TypeRegistry::Register<Pulse>("Pulse")
        .Field("delay", &Pulse::delay)
        .Field("swell", &Pulse::swell)
        .Field("period", &Pulse::period);
    using P = PayoutCounter;
    // Only the inputs are listed; target_ and showing_ are worked out from the caption in Awake.
    TypeRegistry::Register<P>("PayoutCounter")
        .Field("caption", &P::caption)
        .Field("shown", &P::shown)
        .Field("before", &P::before)
        .Field("times", &P::times)
        .Field("countSeconds", &P::countSeconds)
        .Field("coinsPerPayout", &P::coinsPerPayout);
}

}  // namespace mv
