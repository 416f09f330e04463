#pragma once
// The rewarded cannon on the player's cart: once the fight starts it fires a ball 1.5 s later
// and then every second of game time, while the match is in play.

#include "engine/core/component.h"

namespace mv {

class ParticleSystem;
class Rigidbody2D;

class CannonLauncherScript : public Component {
public:
    static constexpr float kFirstShot = 1.5f;  // game seconds after the fight starts
    static constexpr float kInterval = 1.f;
    static constexpr float kRecoil = 10.f;       // impulse on the cannon per shot
    static constexpr float kBallLifetime = 4.f;  // game seconds

    Ref<GameObject> projectile;  // template of one ball
    Ref<Rigidbody2D> rb;         // the last ball fired
    Ref<Rigidbody2D> rbSelf;
    float thrust = 5.f;  // impulse given to a ball
    Ref<GameObject> shootingPoint;
    int counter = 0;  // 1 once the rhythm is started
    Ref<ParticleSystem> muzzle;

    void StartShooting();
    void LaunchProjectile();

    void Start() override;
    void Update() override;
};

}  // namespace mv
