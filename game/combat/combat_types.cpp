/*
 * Makes the driving, weapon and rider components known to the type registry under string names,
 * with the fields and operations that can be reached through them. Run-time driving state, such as
 * the current direction and speed of the player's cart, is not among the fields. Several of the
 * registered values are defaults that a component may replace when it starts.
 */
#include "game/combat/combat_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/camera/multiple_target_camera.h"
#include "game/combat/boss.h"
#include "game/combat/cannon_launcher_script.h"
#include "game/combat/drive_control.h"
#include "game/combat/effect_scripts.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/combat/rider_look.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/drawing/wheel_visual.h"
#include "game/flow/level_manager.h"

namespace mv {

void RegisterCombatTypes() {
    // A smoke reference that is already set is kept, because LookUpSmoke searches the wheels just
    // for a null one. Both speed values are replaced in Start for the highSpeed cohort.
    TypeRegistry::Register<PlayerController>("PlayerController")
        .Field("smokeBack", &PlayerController::smokeBack)
        .Field("smokeFront", &PlayerController::smokeFront)
        .Field("maxSpeed", &PlayerController::maxSpeed)
        .Field("controlMultiplier", &PlayerController::controlMultiplier);
    // Start sets mult to 0.5, so another value has to be written after the first frame to last.
    TypeRegistry::Register<EnemyController>("EnemyController")
        .Field("mult", &EnemyController::mult)
        .Operation("onPlayerChangeDir", &EnemyController::onPlayerChangeDir);
    TypeRegistry::Register<DriveControl>("DriveControl")
        .Field("rbRight", &DriveControl::rbRight)
        .Field("rbLeft", &DriveControl::rbLeft)
        .Field("seat", &DriveControl::seat)
        .Field("confetti", &DriveControl::confetti)
        .Field("thrust", &DriveControl::thrust)
        .Field("defeated", &DriveControl::defeated);
    TypeRegistry::Register<RiderLook>("RiderLook").Field("foe", &RiderLook::foe);
    TypeRegistry::Register<Rider>("Rider")
        .Field("isEnemy", &Rider::isEnemy)
        .Field("bloodPS", &Rider::bloodPS)
        .Field("cooldown", &Rider::cooldown)
        .Operation("ResetCooldown", &Rider::ResetCooldown);
    // A counter other than 0 keeps Update from starting the rhythm; StartShooting can still be
    // called directly. LaunchProjectile carries the same string that StartShooting passes to
    // InvokeRepeating.
    TypeRegistry::Register<CannonLauncherScript>("CannonLauncherScript")
        .Field("projectile", &CannonLauncherScript::projectile)
        .Field("thrust", &CannonLauncherScript::thrust)
        .Field("shootingPoint", &CannonLauncherScript::shootingPoint)
        .Field("counter", &CannonLauncherScript::counter)
        .Field("muzzle", &CannonLauncherScript::muzzle)
        .Operation("StartShooting", &CannonLauncherScript::StartShooting)
        .Operation("LaunchProjectile", &CannonLauncherScript::LaunchProjectile);
    TypeRegistry::Register<SpearHit>("SpearHit").Field("hit", &SpearHit::hit);
    TypeRegistry::Register<BloodScript>("BloodScript")
        .Field("blood", &BloodScript::blood)
        .Field("seatRb", &BloodScript::seatRb)
        .Field("seat", &BloodScript::seat)
        .Field("victimSeated", &BloodScript::victimSeated)
        .Field("victimSpeared", &BloodScript::victimSpeared);
    // arenaID is an index, so reordering the arena list changes which arena a boss gets.
    TypeRegistry::Register<Boss>("Boss").Field("arenaID", &Boss::arenaID);
}

}  // namespace mv
