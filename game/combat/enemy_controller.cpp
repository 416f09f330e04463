/*
 * Drives the opponent's cart by answering the player's turns with a delay. The player's controller
 * reports a turn, a delayed call sets the opposite direction, and each physics step applies that
 * direction to the working wheels. The edge checks may overrule it in between.
 */
#include "game/combat/enemy_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "game/combat/combat_rules.h"
#include "game/combat/player_controller.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

namespace mv {

void EnemyController::Start() {
    cart = GetComponent<Cart>();
    if (GameController* gc = GameController::Instance())
        if (LevelManager* lm = gc->levelManager.Get(); lm && lm->player)
            playerController = lm->player->GetComponent<PlayerController>();
    mult = 0.5f;
    ApplyHealthUpgrade();
}

void EnemyController::onPlayerChangeDir() {
    const float delay = Random::Range(kReactionMin, kReactionMax);
    // Real time: a slowed game does not slow the opponent's reaction.
    Tween::DelayedCall(this, delay, [this] {
        // The direction is read when the delay ends, so after two quick turns the latest one is
        // mirrored. If the player has let go by then, the result is 0 and the opponent stops
        // driving.
        goDir = playerController ? -static_cast<float>(playerController->goDir) : 0.f;
    });
}

void EnemyController::FixedUpdate() {
    if (!InPlay() || !cart) return;
    if (cart->seat) {
        const float x = cart->seat->transform().position().x;
        // The new direction is stored: a seat at x = 21 heading right turns left and keeps going
        // after it is back inside.
        if (goDir > 0.f && x > kRightEdge) {
            goDir = -1.f;
            log::Info("close to rightedge");
        }
        if (goDir < 0.f && x < kLeftEdge) goDir = 1.f;
    }
    if (goDir == 0.f) return;
    const Vec3 r = transform().right();
    // With a thrust of 10 and mult at 0.5, each working wheel gets a force of 5.
    const Vec2 force = goDir * Vec2(r.x, r.y) * cart->thrust * mult;
    for (const auto& w : cart->wheels) {
        if (!w || w->hp <= 0.f) continue;
        if (auto* rb = w->GetComponent<Rigidbody2D>()) rb->AddForce(force);
    }
}

}  // namespace mv
