#pragma once
// The player's steering: one finger dragging left or right. The direction flips once the finger
// has come back more than a few pixels (TurnThreshold) from the furthest point it reached, so a
// trembling finger held still keeps driving; the drag since the last flip, divided by
// controlMultiplier, is the throttle. Forces go to the wheels every physics step while the
// match is in play. Arrow keys and a gamepad drive too, with throttle: a stick's deflection is
// the throttle, a held key opens it up to full; letting go stops like lifting the finger.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace mv {

class Cart;
class EnemyController;
class Piece;
class ParticleSystem;
class WheelVisual;

class PlayerController : public Component {
public:
    // Extra force on the front wheel (and less on the back one) per unit of direction.
    static constexpr float kWheelBias = 20.f;
    // Degrees the wheel visuals turn per frame per unit of throttle × direction.
    static constexpr float kWheelSpin = 10.f;
    // Seconds a held arrow key takes from no throttle to full.
    static constexpr float kKeyThrottleSeconds = 0.5f;
    // Pixels of pull against the direction that still count as holding still, on a screen
    // kTurnPixelsWidth wide; scaled with the screen's width.
    static constexpr float kTurnPixels = 16.f;
    static constexpr float kTurnPixelsWidth = 1080.f;

    int goDir = 0;  // +1 toward the opponent, -1 away, 0 idle
    Ref<ParticleSystem> smokeBack;
    Ref<ParticleSystem> smokeFront;
    Ref<Cart> cart;
    Ref<EnemyController> enemyController;
    Vec2 lastDirChangeMousePos{0.f};  // pixels: at the press or the last direction change
    Vec2 prevMousePos{0.f};           // pixels: in the previous frame
    float speed = 0.f;                // throttle, 0..maxSpeed
    float maxSpeed = 1.f;
    float controlMultiplier = 100.f;  // pixels of drag per unit of throttle
    std::vector<Ref<WheelVisual>> wheels;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // The force one wheel gets this step (zero when it gets none): for tests and the bench.
    Vec2 WheelForce(const Piece& wheel) const;
    // The turn threshold in pixels on the current screen.
    static float TurnThreshold();

private:
    void LookUpSmoke();
    // Keys and stick, while the pointer is not held.
    void DriveByKeys();
    // Throttle and direction back to nothing, smoke off: a release.
    void LetGo();
    void TurnForward(Vec2 pointer);
    void TurnBack(Vec2 pointer);
    // Cohort "incremental": the health upgrade scales every piece of the cart.
    void ApplyHealthUpgrade();
    bool backSmokeTurned_ = false;
    int keyDir_ = 0;  // the direction keys or stick drive in; 0 while they are let go
    float turnAnchorX_ = 0.f;  // furthest x since the press or the last turn
};

}  // namespace mv
