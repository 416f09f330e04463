#include "game/effects/coin_flight.h"

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"
#include "game/ui/audio_manager.h"

#include <cmath>
#include <memory>

namespace mv {

namespace {

constexpr const char* kFlyingName = "FlyingCoin";

const UiNode* NodeOf(Engine& e, const GameObject& object) {
    auto* ui = e.GetSystem<UiSystem>();
    return ui ? ui->Layout().Find(&object) : nullptr;
}

// One coin on its way: shown, flown, and gone on landing with a bump of the counter.
void Fly(const Ref<GameObject>& coin, const Ref<RectTransform>& rect, Vec3 start, Vec3 end,
         const Ref<GameObject>& landing, bool chime, float seconds) {
    if (!coin || !rect) return;
    coin->SetActive(true);
    auto at = std::make_shared<Vec3>(start);
    Ref<RectTransform> r = rect;
    Ref<GameObject> c = coin, l = landing;
    Tween::To<Vec3>([at] { return *at; },
                    [at, r](Vec3 v) {
                        *at = v;
                        if (r) r->anchoredPosition = Vec2(v);
                    },
                    end, seconds)
        .SetEase(Ease::InQuad)
        .SetRealTime()
        .SetTarget(coin.Get())
        .OnComplete([c, l, chime] {
            if (GameObject* counter = l.Get()) {
                Tween::Kill(counter->transform(), true);
                Tween::PunchScale(counter->transform(), Vec3(0.25f, 0.25f, 0.f), 0.25f, 4)
                    .SetRealTime();
            }
            if (chime)
                if (AudioManager* audio = AudioManager::instance.Get()) audio->CoinLanded();
            if (GameObject* done = c.Get()) done->engine().Destroy(done);
        });
}

}  // namespace

Ref<CoinFlight> CoinFlight::inst;

void CoinFlight::Awake() {
    inst = this;
    if (coin) coin->SetActive(false);
}

int CoinFlight::inFlight() const {
    int n = 0;
    for (Transform* c : transform().children())
        if (c->gameObject()->name == kFlyingName && !c->gameObject()->isDestroying()) ++n;
    return n;
}

void CoinFlight::FromWorld(Vec3 world, int count) {
    CoinFlight* f = inst.Get();
    const Camera* cam = Camera::main();
    if (!f || f->isDestroying() || !cam) return;
    // A coin caught in the fight has chimed as it was caught.
    f->Launch(Vec2(cam->WorldToScreenPoint(world)), count, false);
}

void CoinFlight::FromUi(GameObject& element, int count) {
    CoinFlight* f = inst.Get();
    if (!f || f->isDestroying()) return;
    if (const UiNode* n = NodeOf(f->engine(), element)) f->Launch(n->ScreenCenter(), count, true);
}

void CoinFlight::Launch(Vec2 fromScreen, int count, bool chime) {
    if (!coin) return;
    GameObject* target = nullptr;
    for (const auto& t : targets)
        if (t && t->activeInHierarchy()) {
            target = t.Get();
            break;
        }
    if (!target) return;
    const UiNode* to = NodeOf(engine(), *target);
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!to || !canvas) return;
    // This object is stretched over the screen and the coins sit on its bottom-left corner, so
    // canvas units are pixels over the canvas scale.
    const float scale = canvas->scaleFactor();
    if (scale <= 0.f) return;
    const Vec3 from(fromScreen / scale, 0.f);
    const Vec3 end(to->ScreenCenter() / scale, 0.f);
    Ref<GameObject> landing(target);
    for (int i = 0; i < count; ++i) {
        GameObject* c = Instantiate(coin.Get(), &transform());
        c->name = kFlyingName;
        auto* rect = c->GetComponent<RectTransform>();
        if (!rect) {
            engine().Destroy(c);
            return;
        }
        // A payout's coins leave in a small spray rather than on top of each other; laid out
        // by the golden angle, not drawn at random, so effects never shift the game's dice.
        const float radius = count > 1 ? 70.f * std::sqrt((i + 0.5f) / count) : 0.f;
        const float angle = 2.39996f * static_cast<float>(i);
        const Vec3 start = from + Vec3(std::cos(angle), std::sin(angle), 0.f) * radius;
        rect->anchoredPosition = Vec2(start);
        c->SetActive(false);
        Ref<GameObject> handle(c);
        Ref<RectTransform> r(rect);
        Tween::DelayedCall(c, spacing * static_cast<float>(i),
                           [handle, r, start, end, landing, chime, secs = flightSeconds] {
                               Fly(handle, r, start, end, landing, chime, secs);
                           });
    }
}

}  // namespace mv
