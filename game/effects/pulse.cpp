/*
 * Waits out the delay, then swells the scale back and forth until Quiet or a disable stops it.
 */
#include "game/effects/pulse.h"

#include "engine/core/game_object.h"

namespace mv {

void Pulse::OnEnable() {
    Wake();
}

void Pulse::Wake() {
    // Covers the delay as well as the swell, so repeated calls never stack tweens.
    if (waiting_.IsActive() || running_.IsActive()) return;
    Ref<Pulse> self(this);
    waiting_ = Tween::DelayedCall(this, delay, [self] {
        Pulse* p = self.Get();
        if (!p || !p->enabled()) return;
        Transform& t = p->transform();
        t.SetLocalScale(Vec3(1.f));
        p->running_ = Tween::Scale(t, Vec3(1.f + p->swell, 1.f + p->swell, 1.f), p->period)
                          .SetLoops(-1, LoopType::Yoyo)
                          .SetEase(Ease::InOutQuad)
                          .SetRealTime();
    });
}

void Pulse::Quiet() {
    waiting_.Kill();
    running_.Kill();
    // A swell killed midway would otherwise leave the object enlarged.
    transform().SetLocalScale(Vec3(1.f));
}

void Pulse::OnDisable() {
    Quiet();
}

}  // namespace mv
