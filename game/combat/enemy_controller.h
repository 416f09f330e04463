#pragma once
// The opponent has no input of its own: it mirrors each of the player's direction changes
// after a short reaction time, and turns back at two fixed x positions of its seat.

#include "engine/core/component.h"

namespace mv {

class Cart;
class PlayerController;

class EnemyController : public Component {
public:
    static constexpr float kReactionMin = 0.1f;  // real seconds
    static constexpr float kReactionMax = 0.5f;
    static constexpr float kRightEdge = 20.f;  // world x of the seat
    static constexpr float kLeftEdge = -4.f;

    Ref<Cart> cart;
    Ref<PlayerController> playerController;
    float goDir = 0.f;  // -1, 0 or +1, as the player's
    float mult = 0.5f;  // force factor, set on the first frame

    // The player changed direction: copy (mirrored) what it drives when the reaction is due.
    void onPlayerChangeDir();

    void Start() override;
    void FixedUpdate() override;

private:
    // Cohort "incremental": the upgrades and the win count scale every piece of the cart.
    void ApplyHealthUpgrade();
};

}  // namespace mv
