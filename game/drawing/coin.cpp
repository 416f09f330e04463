/*
 * Carries a coin from first touch to payout. A contact on a collecting layer starts PickUp, which
 * tweens the coin to the player's seat; only when the tween completes is the coin hidden and the
 * balance raised.
 */
#include "game/drawing/coin.h"

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/effects/coin_flight.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/audio_manager.h"

#include <limits>

namespace mv {

void Coin::OnCollisionEnter2D(const Collision2D& collision) {
    const GameObject* other = collision.gameObject.Get();
    if (other && (other->layer == kCollectLayerA || other->layer == kCollectLayerB)) PickUp();
}

void Coin::PickUp() {
    if (pickedUp_) return;
    // Set before anything else, so further contacts cannot start a second flight and pay twice.
    pickedUp_ = true;
    log::Info("coin flies to rider");
    for (Collider2D* c : gameObject()->GetComponents<Collider2D>()) engine().Destroy(c);
    GameController* gc = GameController::Instance();
    // Without a seat the coin flies to its own position, so it still completes and pays.
    const Piece* seat = gc && gc->levelManager && gc->levelManager->player
                            ? gc->levelManager->player->seat.Get()
                            : nullptr;
    // The target is where the seat is now, not where it will be on arrival.
    const Vec3 target = seat ? seat->transform().position() : transform().position();
    Ref<Coin> self(this);
    Tween::Move(transform(), target, kFlightSeconds).OnComplete([self] {
        // A coin destroyed in flight pays nothing.
        if (!self) return;
        log::Info("coin caught");
        CoinFlight::FromWorld(self->transform().position());
        self->gameObject()->SetActive(false);
        if (AudioManager* audio = AudioManager::instance.Get()) audio->CoinLanded();
        if (GameController* c = GameController::Instance()) {
            const int now = c->Coins();
            // The balance stops at the largest int, since adding one there would overflow.
            c->Coins(now == std::numeric_limits<int>::max() ? now : now + 1);
        }
    });
}

}  // namespace mv
