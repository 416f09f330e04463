/*
 * Turns dragging, keys or a gamepad stick into a direction and a speed for the player's cart.
 * Update reads the input and FixedUpdate turns the stored result into wheel forces, so the two
 * share goDir and speed. Every route into a new drag or key direction passes through TurnForward
 * or TurnBack, which also tell the opponent and switch the smoke. Letting go clears direction and
 * speed without telling the opponent.
 */
#include "game/combat/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/combat/combat_rules.h"
#include "game/combat/enemy_controller.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/drawing/wheel_visual.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

// Null for a missing wheel, a missing child or a child without particles, so callers need one
// check.
ParticleSystem* SmokeOf(const Ref<Piece>& wheel) {
    if (!wheel) return nullptr;
    Transform* smoke = wheel->transform().Find("SmokeWheels");
    return smoke ? smoke->gameObject()->GetComponent<ParticleSystem>() : nullptr;
}

void Play(const Ref<ParticleSystem>& ps) {
    if (ps) ps->Play();
}
void Stop(const Ref<ParticleSystem>& ps) {
    if (ps) ps->Stop();
}

}  // namespace

void PlayerController::Start() {
    cart = GetComponent<Cart>();
    if (GameController* gc = GameController::Instance())
        if (LevelManager* lm = gc->levelManager.Get(); lm && lm->enemy)
            enemyController = lm->enemy->GetComponent<EnemyController>();
    wheels.clear();
    for (WheelVisual* w : gameObject()->GetComponentsInChildren<WheelVisual>()) wheels.push_back(w);
    ApplyHealthUpgrade();
    if (ABTestManager::On(&ABTestManager::highSpeed)) {
        maxSpeed = 2.f;
        controlMultiplier = 50.f;
    }
}

void PlayerController::Update() {
    if (!InPlay()) return;
    // Runs before the input, so a turn in this same frame already finds its smoke.
    LookUpSmoke();

    if (Input::GetKey("Right")) goDir = 1;
    if (Input::GetKey("Left")) goDir = -1;

    const Vec2 pointer = Input::mousePosition();
    // A press sets the reference points but no direction; the cart waits for a pull.
    if (Input::GetMouseButtonDown(0)) {
        prevMousePos = lastDirChangeMousePos = pointer;
        turnAnchorX_ = pointer.x;
    }
    if (Input::GetMouseButton(0)) {
        // A finger held still trembles by a few pixels: only a pull beyond the threshold from
        // the furthest point reached in the current direction counts as a turn.
        const float threshold = TurnThreshold();
        // The anchor follows the finger forward but not back: dragging from 300 to 420 leaves it
        // at 420, and with a threshold of 10 the cart turns back below 410.
        if (goDir > 0) turnAnchorX_ = std::max(turnAnchorX_, pointer.x);
        if (goDir < 0) turnAnchorX_ = std::min(turnAnchorX_, pointer.x);
        if (pointer.x > turnAnchorX_ + threshold && goDir <= 0)
            TurnForward(pointer);
        else if (pointer.x < turnAnchorX_ - threshold && goDir >= 0)
            TurnBack(pointer);
        // Speed grows with the distance from the last turn. With a controlMultiplier of 50 and a
        // maxSpeed of 2, 60 pixels give 1.2 and 100 or more give 2.
        speed =
            std::min(std::fabs(pointer.x - lastDirChangeMousePos.x) / controlMultiplier, maxSpeed);
        prevMousePos = pointer;
        for (const auto& w : wheels)
            if (w) w->RotateWheels(speed * static_cast<float>(goDir) * kWheelSpin);
    }
    if (Input::GetMouseButtonUp(0)) LetGo();
    // On the frame of a release this runs after LetGo, so a key still held takes over at once.
    if (!Input::GetMouseButton(0)) DriveByKeys();
}

void PlayerController::LetGo() {
    speed = 0.f;
    goDir = 0;
    Stop(smokeBack);
    Stop(smokeFront);
}

void PlayerController::DriveByKeys() {
    const float stick = Input::GetAxis("GamepadX");
    int dir = 0;
    if (Input::GetKey("Right")) dir = 1;
    if (Input::GetKey("Left")) dir = -1;
    // The stick is tested last and overrides the keys.
    if (stick != 0.f) dir = stick > 0.f ? 1 : -1;
    if (dir == 0) {
        // Lets go once, on the change to no input; keyDir_ is then 0 and later idle frames skip
        // it.
        if (keyDir_ != 0) LetGo();
        keyDir_ = 0;
        return;
    }
    // A change of direction turns like a drag does: the opponent is told and the throttle
    // starts again from nothing.
    if (dir != keyDir_) {
        keyDir_ = dir;
        speed = 0.f;
        dir > 0 ? TurnForward(Input::mousePosition()) : TurnBack(Input::mousePosition());
    }
    goDir = dir;
    // The stick sets the speed directly, so half a push gives half of maxSpeed. A key has no
    // depth, so its speed climbs to the maximum over kKeyThrottleSeconds.
    if (stick != 0.f)
        speed = std::min(std::fabs(stick), 1.f) * maxSpeed;
    else
        speed = std::min(speed + maxSpeed * Time::deltaTime() / kKeyThrottleSeconds, maxSpeed);
    for (const auto& w : wheels)
        if (w) w->RotateWheels(speed * static_cast<float>(goDir) * kWheelSpin);
}

// Scales the threshold with screen width so a turn takes the same share of the screen: twice the
// reference width needs twice the pixels. An unknown width of 0 falls back to the reference.
float PlayerController::TurnThreshold() {
    const int width = Screen::width();
    return kTurnPixels * static_cast<float>(width > 0 ? width : kTurnPixelsWidth) /
           kTurnPixelsWidth;
}

// Both reference points restart here, so speed counts from zero again and the next turn is
// measured from this spot. goDir is set before the opponent is told.
void PlayerController::TurnForward(Vec2 pointer) {
    lastDirChangeMousePos = pointer;
    turnAnchorX_ = pointer.x;
    goDir = 1;
    if (enemyController) enemyController->onPlayerChangeDir();
    Play(smokeBack);
    Stop(smokeFront);
}

void PlayerController::TurnBack(Vec2 pointer) {
    lastDirChangeMousePos = pointer;
    turnAnchorX_ = pointer.x;
    goDir = -1;
    if (enemyController) enemyController->onPlayerChangeDir();
    Stop(smokeBack);
    Play(smokeFront);
}

// Called each frame because the wheels may not be there yet at the start; once found, a reference
// is not searched for again while it lives.
void PlayerController::LookUpSmoke() {
    if (!cart) return;
    if (!smokeBack) {
        smokeBack = SmokeOf(cart->backWheel);
        // The back wheel's smoke blows the other way.
        if (smokeBack && !backSmokeTurned_) {
            // The flag keeps a later lookup from adding a second half turn, which would undo the
            // first.
            smokeBack->transform().Rotate({0.f, 180.f, 0.f});
            backSmokeTurned_ = true;
        }
    }
    if (!smokeFront) smokeFront = SmokeOf(cart->frontWheel);
}

Vec2 PlayerController::WheelForce(const Piece& wheel) const {
    if (!cart || wheel.hp <= 0.f || goDir == 0) return Vec2(0.f);
    float t = cart->thrust;
    const float dir = static_cast<float>(goDir);
    // The bias shifts force toward the wheel on the side of travel. With a thrust of 10 and a bias
    // of 2, forward gives the back wheel 8 and the front 12; backward swaps them. Other wheels
    // keep 10.
    if (cart->backWheel == &wheel) t -= kWheelBias * dir;
    if (cart->frontWheel == &wheel) t += kWheelBias * dir;
    const Vec3 r = transform().right();
    // Direction enters twice, in the bias above and as the sign of the push here.
    return dir * Vec2(r.x, r.y) * t * speed;
}

void PlayerController::FixedUpdate() {
    if (!InPlay() || !cart || goDir == 0) return;
    for (const auto& w : cart->wheels) {
        // A broken wheel stays in the list but no longer drives.
        if (!w || w->hp <= 0.f) continue;
        if (auto* rb = w->GetComponent<Rigidbody2D>()) rb->AddForce(WheelForce(*w));
    }
}

}  // namespace mv
