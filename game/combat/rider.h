#pragma once
// The rider on a cart's seat decides the match: the first rider that touches the ground, is
// struck by a weapon or drops below the arena loses, and the fight camera gets its closing
// shot a moment later.

#include "engine/core/component.h"
#include "engine/physics/contacts.h"

namespace mv {

class LevelManager;
class MultipleTargetCamera;
class ParticleSystem;
class Piece;

class Rider : public Component, public ContactHandler {
public:
    static constexpr float kCooldown = 0.2f;  // seconds strikes are ignored after a hit
    static constexpr float kFallHeight = -5.f;
    static constexpr int kWeaponLayerA = 11;
    static constexpr int kWeaponLayerB = 12;
    static constexpr float kCameraDelay = 0.7f;   // real seconds to the closing shot
    static constexpr float kDropOutDelay = 0.6f;  // ... after the opponent drops out

    Ref<MultipleTargetCamera> multiCamera;
    bool isEnemy = false;
    Ref<ParticleSystem> bloodPS;
    Ref<LevelManager> lm;
    Ref<Piece> seat;
    float cooldown = 0.f;

    void ResetCooldown();

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    void GroundContact();
    void Struck(Piece& weaponPiece, GameObject& weaponObject);
    void Unjoin();
    // The closing shot after `delay` real seconds, if this scene's camera still exists then.
    void ScheduleShot(float delay, void (MultipleTargetCamera::*shot)());
};

}  // namespace mv
