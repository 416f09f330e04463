#pragma once
// The chest popup: a pulsing chest above a bar that drains by itself; taps raise it and at 0.6
// the popup is won, asks for an advert when shown with one, and closes a second later. One
// instance for the whole run, made from "Prefab/UIPrefab/ChestTouch" on first use.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

#include <functional>

namespace mv {

class Slider;

class CheckTouch : public Component {
public:
    static constexpr const char* templatePath = "Prefab/UIPrefab/ChestTouch";
    static constexpr float drainPerSecond = 0.25f;  // of the bar, real time
    static constexpr float tapValue = 0.1f;
    static constexpr float winValue = 0.6f;
    static constexpr float closeSeconds = 1.f;  // real time

    // The one popup; absent until first shown, and once its object is gone.
    static Ref<CheckTouch> Instance;

    Ref<Slider> slider;
    Ref<GameObject> icon;
    std::function<void()> action;  // runs when the popup closes; may be empty
    bool isGet = false;
    bool isAd = false;
    int touchID = -1;
    bool useAd = false;
    Vec2 scale{1.1f, 1.1f};  // the icon's pulse

    // Shows the popup from an empty bar; does nothing while it is already showing.
    static void Show(bool use, std::function<void()> action = {});

    // One tap on the chest, then the threshold test; the template's chest button calls both.
    void TouchCheck();
    void CheckValue();
    Routine Close();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace mv
