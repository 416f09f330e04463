/*
 * Moves the bubble onto the opponent's seat and gives it a random face for the result. OnEnable
 * reads the controller's state, so the match must already be won or lost when the bubble is shown.
 */
#include "game/ui/emoji_bubble.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"

namespace mv {

void EmojiBubble::OnEnable() {
    GameController* gc = GameController::inst.Get();
    if (!gc) return;
    if (gc->State == GameController::States::win)
        Win();
    else if (gc->State == GameController::States::gameover)
        Lose();
}

void EmojiBubble::Win() {
    SitOnEnemySeat(winEmojis);
}

void EmojiBubble::Lose() {
    SitOnEnemySeat(loseEmojis);
}

void EmojiBubble::SitOnEnemySeat(const std::vector<std::string>& faces) {
    GameController* gc = GameController::inst.Get();
    Cart* enemy = gc ? gc->currEnemy.enemy.Get() : nullptr;
    Piece* seat = enemy ? enemy->seat.Get() : nullptr;
    // Without a seat the bubble stays where it is but still gets a face.
    if (seat) {
        transform().SetParent(&seat->transform(), true);
        transform().SetLocalPosition(Vec3(0.f));
    } else {
        log::Warn("EmojiBubble: no opponent seat to sit on");
    }
    if (faces.empty()) {
        log::Warn("EmojiBubble: no faces to choose from");
        return;
    }
    // Three faces need an index from 0 to 2, so this relies on Range leaving out its upper bound.
    if (SpriteRenderer* r = emoji.Get())
        r->sprite = faces[static_cast<size_t>(Random::Range(0, static_cast<int>(faces.size())))];
}

void EmojiBubble::LateUpdate() {
    // As a child of the seat the bubble would turn with it, so its rotation is reset every frame.
    transform().SetRotation(QuatIdentity());
}

}  // namespace mv
