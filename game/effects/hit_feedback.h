#pragma once
// What a hit feels like on top of the rules: sparks and debris sized to the hit, a freeze of a
// few frames and a camera jolt on strong ones, and the knock-out word on the hit that decides
// the match. The jolt is an offset added after the fight camera has placed itself and taken away
// before it moves again, so the camera's own following never sees it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/effects/hit_stop.h"

namespace mv {

class ParticleSystem;
class Transform;

class HitFeedback : public Component {
public:
    static Ref<HitFeedback> inst;

    // Set in the scene.
    Ref<ParticleSystem> sparks;         // sized and counted by the hit's strength
    Ref<ParticleSystem> debris;         // thrown when a piece breaks off
    Ref<GameObject> knockOut;           // the knock-out word, a canvas label shown for a moment
    float strongHit = 0.45f;            // strength (0..1 of full damage) that freezes and jolts
    float hitStopSeconds = 0.06f;       // real seconds
    float knockOutStopSeconds = 0.14f;  // real seconds
    float knockOutSeconds = 1.2f;       // real seconds the word stays
    float maxShake = 0.45f;             // world units at full trauma

    // Each does nothing without a live HitFeedback.
    static void Hit(Vec3 at, float strength);
    static void Broke(Vec3 at);
    static void KnockOut(Vec3 at);

    const HitStop& hitStop() const { return stop_; }
    Vec3 shakeOffset() const { return applied_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Burst(ParticleSystem* ps, Vec3 at, float scale, int count);
    void Freeze(float seconds);
    void TakeBackShake();

    HitStop stop_;
    CameraShake shake_;
    Vec3 applied_{0.f};
    Ref<GameObject> shaken_;
    float sparkSize_ = 0.f, sparkSpeed_ = 0.f;
    float cooldown_ = 0.f;  // real seconds before the next freeze
};

}  // namespace mv
