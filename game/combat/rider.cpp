/*
 * Turns a rider's height and contacts into the end of the match. Update watches for the drop below
 * the arena, while OnCollisionEnter2D sorts contacts into ground touches and weapon strikes. Each
 * of these paths runs only while InPlay holds, reports a win or a loss to the GameController and
 * schedules a camera shot. Start has to come first, because strikes need the seat it looks up and
 * the shots need its camera.
 */
#include "game/combat/rider.h"

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "game/camera/multiple_target_camera.h"
#include "game/combat/combat_rules.h"
#include "game/combat/rider_look.h"
#include "game/drawing/cart.h"
#include "game/drawing/effects.h"
#include "game/drawing/piece.h"
#include "game/drawing/weapon.h"
#include "game/effects/hit_feedback.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

namespace mv {

namespace {

// A tag on either the collision's object or the collider's own object counts; a missing reference
// is simply no match.
bool Tagged(const Collision2D& c, std::string_view tag) {
    if (const GameObject* g = c.gameObject.Get(); g && g->CompareTag(tag)) return true;
    const Collider2D* col = c.collider.Get();
    return col && col->gameObject()->CompareTag(tag);
}

// Breaks every weapon the cart still has.
void BreakWeapons(const Ref<Cart>& cart) {
    if (!cart) return;
    // One more than the hp left, so a weapon with 3 hp takes 4; empty entries are skipped.
    for (const auto& w : cart->weapons)
        if (w) w->Hit(w->hp + 1.f);
}

}  // namespace

void Rider::Start() {
    if (GameController* gc = GameController::Instance()) lm = gc->levelManager;
    seat = GetComponent<Piece>();
    multiCamera = engine().FindObjectOfType<MultipleTargetCamera>();
    RiderLook::Dress(*gameObject(), isEnemy);
}

void Rider::ResetCooldown() {
    cooldown = kCooldown;
}

void Rider::Update() {
    // The countdown can overshoot: 0.01 left minus a 0.016 s frame gives -0.006, which the next
    // Update sets to 0. Strikes test for more than 0, so they count again at once.
    if (cooldown < 0.f)
        cooldown = 0.f;
    else if (cooldown > 0.f)
        cooldown -= engine().time().deltaTime;

    if (transform().position().y >= kFallHeight || !InPlay()) return;
    GameController* gc = GameController::Instance();
    if (isEnemy) {
        gc->Win();
        ScheduleShot(kDropOutDelay, &MultipleTargetCamera::VictoryFallZoom);
    } else {
        gc->Lose();
        ScheduleShot(kCameraDelay, &MultipleTargetCamera::LossFallZoom);
    }
}

void Rider::OnCollisionEnter2D(const Collision2D& collision) {
    if (!InPlay()) return;
    // Ground comes before the seat and cooldown checks, so touching it ends the match even just
    // after a strike.
    if (Tagged(collision, "Ground")) {
        GroundContact();
        return;
    }
    if (!seat || !seat->alive || cooldown > 0.f) return;
    GameObject* other = collision.gameObject.Get();
    if (!other || (other->layer != kWeaponLayerA && other->layer != kWeaponLayerB)) return;
    Piece* weaponPiece = other->GetComponent<Piece>();
    if (!other->GetComponent<Weapon>() || !weaponPiece) return;
    Struck(*weaponPiece, *other);
}

void Rider::GroundContact() {
    cooldown = kCooldown;
    // From here the seat counts as out: later strikes are ignored and RiderLook shows the dizzy
    // face.
    if (seat) seat->alive = false;
    if (Transform* circle = transform().Find(isEnemy ? "FallCircleRed" : "FallCircleBlue")) {
        circle->SetRotation(QuatIdentity());
        if (auto* ps = circle->gameObject()->GetComponent<ParticleSystem>()) ps->Play();
    }
    Unjoin();
    GameController* gc = GameController::Instance();
    if (isEnemy) {
        log::Info("WIN!");
        gc->Win();
        ScheduleShot(kCameraDelay, &MultipleTargetCamera::LossFallZoom);
    } else {
        log::Info("LOSE!");
        gc->Lose();
        ScheduleShot(kCameraDelay, &MultipleTargetCamera::VictoryFallZoom);
    }
}

void Rider::Struck(Piece& weaponPiece, GameObject& weaponObject) {
    cooldown = kCooldown;
    if (bloodPS) bloodPS->Play();
    GameController* gc = GameController::Instance();
    // The striking weapon is read before anything can break it.
    Ref<Piece> striker(&weaponPiece);
    // The loser's own weapons are broken below, the striker's are not touched by that; the stick
    // point is held until the rider is moved to it.
    Ref<GameObject> stick = weaponObject.GetComponent<Weapon>()->stickPoint;
    if (isEnemy) {
        log::Info("headshot WIN!");
        if (weaponPiece.collideCritical) PlayEffect(*weaponPiece.collideCritical);
        gc->Win();
        ScheduleShot(kCameraDelay, &MultipleTargetCamera::VictoryZoom);
        BreakWeapons(lm ? lm->enemy : nullptr);
    } else {
        log::Info("headshot LOSE!");
        gc->Lose();
        ScheduleShot(kCameraDelay, &MultipleTargetCamera::VictoryZoom);
        BreakWeapons(lm ? lm->player : nullptr);
    }
    HitFeedback::KnockOut(transform().position());
    // The old joints are collected before Join is called, so nothing Join adds to the seat can be
    // among those destroyed.
    Unjoin();
    // Impaled: the rider hangs where the weapon holds it.
    if (stick) transform().SetPosition(stick->transform().position());
    if (seat && striker) seat->Join(striker.Get());
}

void Rider::Unjoin() {
    for (FixedJoint2D* j : gameObject()->GetComponents<FixedJoint2D>()) engine().Destroy(j);
}

// The delayed call copies the camera reference and the method pointer and never touches the rider,
// which may be gone by then.
void Rider::ScheduleShot(float delay, void (MultipleTargetCamera::*shot)()) {
    Ref<MultipleTargetCamera> cam = multiCamera;
    // Real time; the call outlives a scene reload, so it checks the camera still exists.
    Tween::DelayedCall(delay, [cam, shot] {
        if (MultipleTargetCamera* c = cam.Get()) (c->*shot)();
    });
}

}  // namespace mv
