#pragma once
// The win screen's payout counts up beside the coin counter instead of jumping: the figure the
// controller writes stays in its own label, and the one on show follows it over the counter's
// time. A raise (the tripled payout) keeps the amount before it in view, crossed out, with the
// multiplier, and sends a shower of coins into the counter.

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace mv {

class Text;

class PayoutCounter : public Component {
public:
    // Set in the scene.
    Ref<Text> caption;         // "+{0}" as the controller writes it
    Ref<Text> shown;           // what the player sees, counting toward the caption
    Ref<GameObject> before;    // shown on a raise; its label "Amount" holds the old payout
    Ref<Text> times;           // "×3" beside it
    float countSeconds = 4.f;  // as long as the win screen's coin counter takes
    int coinsPerPayout = 8;

    int target() const { return target_; }
    int showing() const { return showing_; }

    void Awake() override;
    void Update() override;

private:
    void CountTo(int amount);

    int target_ = 0;
    int showing_ = 0;
    TweenRef count_;
};

// The amount in a "+{0}" caption; 0 when it holds none.
int PayoutAmount(const std::string& caption);

}  // namespace mv
