/*
 * Waits for the match to be in play, then starts a repeating timer whose shots spawn a ball, push
 * it along the cannon's right axis and kick the cannon back.
 */
#include "game/combat/cannon_launcher_script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/combat/combat_rules.h"
#include "game/drawing/effects.h"

namespace mv {

void CannonLauncherScript::Start() {
    rbSelf = GetComponent<Rigidbody2D>();
}

void CannonLauncherScript::Update() {
    // The counter makes this happen once; a second start would add another timer and double the
    // rate of fire.
    if (InPlay() && counter == 0) {
        StartShooting();
        counter = 1;
    }
}

void CannonLauncherScript::StartShooting() {
    // Game time: the rhythm follows the time scale.
    InvokeRepeating("LaunchProjectile", kFirstShot, kInterval);
}

void CannonLauncherScript::LaunchProjectile() {
    // The timer keeps running after play ends, so each shot checks the state again.
    if (!InPlay() || !projectile || !shootingPoint) return;
    GameObject* ball = Instantiate(projectile.Get(), &shootingPoint->transform());
    // Balls that missed would pile up over a long fight.
    engine().Destroy(ball, kBallLifetime);
    if (muzzle) PlayEffect(*muzzle);
    rb = ball->GetComponent<Rigidbody2D>();
    const Vec3 r3 = transform().right();
    const Vec2 r(r3.x, r3.y);
    if (rb) rb->AddForce(r * thrust, ForceMode2D::Impulse);
    // The recoil is a fixed impulse and does not grow with thrust.
    if (rbSelf) rbSelf->AddForce(-r * kRecoil, ForceMode2D::Impulse);
}

}  // namespace mv
