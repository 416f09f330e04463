#pragma once
// Small effects on weapon and cart templates.

#include "engine/core/component.h"
#include "engine/physics/contacts.h"

namespace mv {

class ParticleSystem;
class Rigidbody2D;

// Sparks when the weapon touches a body tagged "EnemyPoint".
class SpearHit : public Component, public ContactHandler {
public:
    Ref<ParticleSystem> hit;

    void OnCollisionEnter2D(const Collision2D& collision) override;
};

// Swaps the seated figure for a speared one when a "PlayerSpear" enters its trigger.
class BloodScript : public Component, public ContactHandler {
public:
    Ref<ParticleSystem> blood;
    Ref<Rigidbody2D> seatRb;  // not read
    Ref<GameObject> seat;     // not read
    Ref<GameObject> victimSeated;
    Ref<GameObject> victimSpeared;

    void OnTriggerEnter2D(const Collider2D& other) override;
};

}  // namespace mv
