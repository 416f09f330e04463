#pragma once
// A building block of a cart: hit points, contact damage from the impact speed, the colour fade
// with health, the break (free body on "DeadParts"), and the coin a broken opponent piece may
// become. Every piece is a direct child of its cart's root and carries its own body and collider.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/contacts.h"
#include "engine/tween/tween.h"

#include <vector>

namespace mv {

class Cart;
class ParticleSystem;
class PieceVisual;
class Rigidbody2D;
class SpriteRenderer;

class Piece : public Component, public ContactHandler {
public:
    static constexpr float kContactCooldown = 0.2f;  // seconds a hit piece ignores contacts
    static constexpr float kFullDamageSpeed = 25.f;  // relative speed (units/s) of full damage
    static constexpr float kEffectThreshold = 0.2f;  // damage fraction above which collidePS plays
    static constexpr float kStrongThreshold = 0.9f;  // ... from which collideStrongPS plays
    static constexpr float kMonetizeDelay = 1.f;     // real seconds from break to coin
    static constexpr float kCoinPickUpDelay = 1.f;   // real seconds from coin to its pick-up

    Ref<GameObject> body;  // the piece's look; the reward cannon is placed above the seat's
    float hp = 100.f;
    float damage = 1.f;  // factor of the damage dealt on contact; 0 once broken
    int price = 1;
    Ref<ParticleSystem> collidePS;        // medium impact
    Ref<ParticleSystem> collideStrongPS;  // strong impact
    Ref<ParticleSystem> collideCritical;  // played by the rider rules on a head strike
    bool alive = true;
    bool check = false;  // link mark while drawing
    Ref<Cart> cart;      // the Cart of the parent object
    Ref<SpriteRenderer> outline;
    Ref<SpriteRenderer> checkbox;
    std::vector<Ref<GameObject>> visuals;
    Ref<PieceVisual> currentVisual;
    float cooldown = 0.f;
    float baseHP = 0.f;  // full health for the colour fade
    Ref<Rigidbody2D> rb;
    TweenRef twPunch;

    // Fixes this piece to `to` at their present relative pose (nothing for a poking weapon).
    void Join(Piece* to);
    void Hit(float damage);
    void PunchScale(Vec3 punch, float duration);
    // Percentages from the upgrades: hit points grow with the health level and shrink with
    // every five wins (player), or the other way round with the speed level (opponent).
    void SetPlayerHp(int hpMultiplicator, int hpReductionMultiplicator);
    void SetEnemyHp(int hpMultiplicator, int hpReductionMultiplicator);
    void Monetize();
    void ResetCooldown();
    void UpdateVisual();
    void PlaceVisual(GameObject* neighbor);

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    void FadeColour();
    void Break();
};

}  // namespace mv
