/*
 * Answers physics contacts by tag: a weapon hit plays its particles, and a spear entering the
 * trigger plays blood and exchanges two figures.
 */
#include "game/combat/effect_scripts.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"

namespace mv {

void SpearHit::OnCollisionEnter2D(const Collision2D& collision) {
    const GameObject* other = collision.gameObject.Get();
    if (other && other->CompareTag("EnemyPoint") && hit) hit->Play();
}

void BloodScript::OnTriggerEnter2D(const Collider2D& other) {
    if (!other.gameObject()->CompareTag("PlayerSpear")) return;
    log::Info("enemy player speared");
    if (blood) blood->Play();
    // Hiding one figure and showing the other is repeatable, so further spear contacts leave the
    // same result.
    if (victimSeated) victimSeated->SetActive(false);
    if (victimSpeared) victimSpeared->SetActive(true);
}

}  // namespace mv
