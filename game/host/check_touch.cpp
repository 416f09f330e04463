/*
 * Runs a tapping game on one reusable popup. Show creates or revives it with an empty bar, Update
 * drains the bar while taps fill it, and CheckValue starts Close once the threshold is met.
 * Closing deactivates the object instead of destroying it, so the next Show finds it through
 * Instance.
 */
#include "game/host/check_touch.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/host/android_tool.h"

namespace mv {

Ref<CheckTouch> CheckTouch::Instance;

void CheckTouch::Show(bool use, std::function<void()> action) {
    CheckTouch* popup = Instance.Get();
    if (popup && popup->isDestroying()) popup = nullptr;
    if (!popup) {
        GameObject* original = Resources::LoadTemplate(templatePath);
        if (!original) {
            log::Error("chest popup template {0} is missing", templatePath);
            return;
        }
        GameObject* object = Instantiate(original);
        popup = object->GetComponent<CheckTouch>();
        if (!popup) {
            log::Error("chest popup template {0} has no CheckTouch", templatePath);
            Engine::Current().Destroy(object);
            return;
        }
        // Start sets this too, but a second Show may come before Start has run and must find this
        // popup instead of making another.
        Instance = popup;
        // Before its first frame too: a scene load may come first.
        Engine::Current().DontDestroyOnLoad(object);
    } else if (popup->gameObject()->activeSelf()) {
        // The popup already on screen keeps its own action and advert choice; the new ones are
        // dropped.
        return;
    }
    popup->action = std::move(action);
    if (Slider* bar = popup->slider.Get()) bar->SetValue(0.f);
    popup->isGet = false;
    popup->isAd = false;
    popup->useAd = use;
    popup->gameObject()->SetActive(true);
}

void CheckTouch::Start() {
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
    if (GameObject* chest = icon.Get()) {
        // z stays 1: a zero depth scale would make the icon's matrix singular.
        Tween::Scale(chest->transform(), Vec3(scale.x, scale.y, 1.f), 1.f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetRealTime();
    }
}

void CheckTouch::Update() {
    // At 0.25 a second a tap of 0.1 is gone in 0.4 seconds, so the player must tap faster than 2.5
    // times a second to gain ground.
    if (Slider* bar = slider.Get())
        bar->SetValue(bar->value() - drainPerSecond * Time::unscaledDeltaTime());
}

void CheckTouch::TouchCheck() {
    if (Slider* bar = slider.Get()) bar->SetValue(bar->value() + tapValue);
}

void CheckTouch::CheckValue() {
    Slider* bar = slider.Get();
    // The small margin keeps six taps of 0.1 a win whatever the float rounding.
    if (!bar || bar->value() + 1e-4f < winValue || isGet) return;
    // Set before the advert and the delayed close, so further taps during that second cannot win
    // again.
    isGet = true;
    // The empty lambda still counts as a callback, so the success for None does not end in the "no
    // data" error.
    if (useAd) AndroidTool::Instance().CallAdEvent(AndroidToolEnum::None, [] {});
    StartRoutine(Close());
}

Routine CheckTouch::Close() {
    co_await WaitRealSeconds(closeSeconds);
    std::function<void()> done = action;
    // Runs while the popup is still active, so a Show from inside the action is ignored.
    if (done) done();
    gameObject()->SetActive(false);
}

void CheckTouch::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

}  // namespace mv
