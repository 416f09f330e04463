/*
 * Turns hits reported through static calls into particles, a short freeze and a camera jolt on the
 * one live component. The calls only add to the freeze and the shake; Update and LateUpdate play
 * them out. Each frame Update first removes the last camera offset, and LateUpdate adds the new
 * one. Both run on unscaled time, because the freeze slows the game's own clock.
 */
#include "game/effects/hit_feedback.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"

namespace mv {

namespace {
// Hits of one crash come in a burst of contacts: one freeze for the lot.
constexpr float kFreezeGap = 0.25f;
constexpr int kDebrisCount = 12;
}  // namespace

Ref<HitFeedback> HitFeedback::inst;

void HitFeedback::Awake() {
    inst = this;
    // The authored size and speed are kept because Burst overwrites them; scaling the current
    // values would compound from hit to hit.
    if (ParticleSystem* s = sparks.Get()) {
        sparkSize_ = s->startSize;
        sparkSpeed_ = s->startSpeed;
    }
    if (knockOut) knockOut->SetActive(false);
}

void HitFeedback::OnDestroy() {
    // A reload in the middle of a freeze must not leave the next level in slow motion.
    stop_.Release(engine().time().timeScale);
    TakeBackShake();
}

void HitFeedback::Burst(ParticleSystem* ps, Vec3 at, float scale, int count) {
    if (!ps) return;
    ps->transform().SetPosition(at);
    if (ps == sparks.Get()) {
        ps->startSize = sparkSize_ * scale;
        ps->startSpeed = sparkSpeed_ * scale;
    }
    ps->Emit(count);
}

// The gap is longer than the default freezes, so contacts arriving just after one ends do not
// start another.
void HitFeedback::Freeze(float seconds) {
    if (cooldown_ > 0.f) return;
    cooldown_ = kFreezeGap;
    stop_.Start(engine().time().timeScale, seconds);
}

void HitFeedback::Hit(Vec3 at, float strength) {
    HitFeedback* f = inst.Get();
    if (!f || f->isDestroying()) return;
    f->Burst(f->sparks.Get(), at, SparkScale(strength), SparkCount(strength));
    if (strength < f->strongHit) return;
    log::Info("strong hit {0}", strength);
    f->Freeze(f->hitStopSeconds);
    // At the default threshold of 0.45 this adds 0.35 + 0.18 = 0.53 trauma.
    f->shake_.Add(0.35f + 0.4f * strength);
}

void HitFeedback::Broke(Vec3 at) {
    HitFeedback* f = inst.Get();
    if (!f || f->isDestroying()) return;
    log::Info("piece broke off");
    f->Burst(f->debris.Get(), at, 1.f, kDebrisCount);
    f->shake_.Add(0.25f);
}

void HitFeedback::KnockOut(Vec3 at) {
    HitFeedback* f = inst.Get();
    if (!f || f->isDestroying()) return;
    f->Burst(f->sparks.Get(), at, SparkScale(1.f), SparkCount(1.f));
    f->cooldown_ = 0.f;  // the deciding hit always freezes, however close to the last one
    f->Freeze(f->knockOutStopSeconds);
    f->shake_.Add(1.f);
    GameObject* word = f->knockOut.Get();
    if (!word) return;
    word->SetActive(true);
    Transform& t = word->transform();
    // Finishes a punch still running from an earlier call before the scale is reset, so the two do
    // not fight over it.
    Tween::Kill(t, true);
    t.SetLocalScale(Vec3(1.f));
    Tween::PunchScale(t, Vec3(0.6f, 0.6f, 0.f), 0.45f, 6, 0.6f).SetRealTime();
    Ref<GameObject> shown(word);
    Tween::DelayedCall(word, f->knockOutSeconds, [shown] {
        if (shown) shown->SetActive(false);
    });
}

// Subtracts from the camera that was shifted, even if another is the main one by now. Clearing
// both fields makes a second call, as from OnDestroy, harmless.
void HitFeedback::TakeBackShake() {
    if (GameObject* cam = shaken_.Get())
        cam->transform().SetPosition(cam->transform().position() - applied_);
    applied_ = Vec3(0.f);
    shaken_ = nullptr;
}

void HitFeedback::Update() {
    // Before anything moves the camera this frame, it goes back to where it put itself.
    TakeBackShake();
    // Scaled time would stretch a 0.06 second freeze to over a second at a scale of 0.05.
    const float dt = Time::unscaledDeltaTime();
    cooldown_ -= dt;
    stop_.Tick(engine().time().timeScale, dt);
}

void HitFeedback::LateUpdate() {
    const Vec3 offset = shake_.Step(Time::unscaledDeltaTime(), maxShake);
    if (offset == Vec3(0.f)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    cam->transform().SetPosition(cam->transform().position() + offset);
    shaken_ = cam->gameObject();
    applied_ = offset;
}

}  // namespace mv
