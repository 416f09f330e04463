/*
 * Clones the tip template for each message, holds it, lifts it and then destroys it. The static
 * Show reaches the manager that woke last, and the steps after the hold run as tween callbacks.
 */
#include "game/ui/float_tip_manager.h"

#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace mv {

Ref<FloatTipManager> FloatTipManager::inst;

void FloatTipManager::Awake() {
    inst = this;
}

void FloatTipManager::Show(const std::string& msg, float staySeconds) {
    if (FloatTipManager* m = inst.Get(); m && !m->isDestroying()) m->showTip(msg, staySeconds);
}

void FloatTipManager::showTip(const std::string& msg, float staySeconds) {
    if (!prefabTip) return;
    GameObject* tip = Instantiate(prefabTip.Get(), &transform());
    if (Text* label = tip->GetComponentInChildren<Text>(true)) label->SetText(msg);
    tip->SetActive(true);

    // The delayed call is owned by the tip: a tip that goes with the scene never moves.
    Ref<GameObject> handle(tip);
    // The callbacks hold a Ref, not the raw pointer, because the tip may be gone by the time they
    // run.
    Tween::DelayedCall(tip, staySeconds, [handle] {
        GameObject* t = handle.Get();
        if (!t) return;
        // Measured when the rise begins: from height 50 the tip goes to 150.
        const Vec3 to = t->transform().position() + Vec3(0.f, kRise, 0.f);
        Tween::Move(t->transform(), to, kRiseSeconds).SetRealTime().OnComplete([handle] {
            if (GameObject* done = handle.Get()) done->engine().Destroy(done);
        });
    });
}

}  // namespace mv
