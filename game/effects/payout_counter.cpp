/*
 * Watches the caption for a new amount and runs the visible label toward it with a tween. Update
 * compares the parsed caption with target_, and CountTo reacts to a change. target_ jumps to the
 * new amount at once while showing_ trails behind, so one change starts one count.
 */
#include "game/effects/payout_counter.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/effects/coin_flight.h"

#include <charconv>
#include <memory>
#include <string>

namespace mv {

int PayoutAmount(const std::string& caption) {
    const char* first = caption.data();
    const char* last = first + caption.size();
    // from_chars does not accept a leading plus. "+120" gives 120, while "+", "12x", a negative
    // number or one too large for int gives 0.
    if (first != last && *first == '+') ++first;
    int v = 0;
    const auto [end, err] = std::from_chars(first, last, v);
    return err == std::errc() && end == last && v > 0 ? v : 0;
}

namespace {
void Write(Text* label, int amount) {
    if (!label) return;
    std::string text = "+";  // appended: GCC 12 warns falsely on a literal plus a temporary
    text += std::to_string(amount);
    label->SetText(text);
}
}  // namespace

// On the win screen's first showing, before the payout is written: the count starts from the
// scene's "+0", not from the first payout.
void PayoutCounter::Awake() {
    if (before) before->SetActive(false);
    target_ = showing_ = caption ? PayoutAmount(caption->text) : 0;
    Write(shown.Get(), showing_);
}

void PayoutCounter::Update() {
    const int amount = caption ? PayoutAmount(caption->text) : 0;
    if (amount != target_) CountTo(amount);
}

void PayoutCounter::CountTo(int amount) {
    const int old = target_;
    target_ = amount;
    // The first payout, rising from 0, has no earlier amount to show, but it still sends coins.
    if (old > 0 && amount > old && before) {
        before->SetActive(true);
        if (Transform* t = before->transform().Find("Amount"))
            Write(t->gameObject()->GetComponent<Text>(), old);
        if (Text* x = times.Get()) {
            std::string factor;
            // From 50 to 150 reads ×3; 50 to 120 is no whole multiple, so the text is left empty.
            if (amount % old == 0) {
                factor = "×";
                factor += std::to_string(amount / old);
            }
            x->SetText(factor);
        }
    }
    if (amount > old) CoinFlight::FromUi(*gameObject(), coinsPerPayout);
    // Two counts must not both write showing_. The new one starts from the figure on show, so a
    // count cut off at 30 goes on from 30.
    count_.Kill();
    Ref<Text> label = shown;
    Ref<PayoutCounter> self(this);
    count_ = Tween::To<int>([self] { return self ? self->showing_ : 0; },
                            [self, label](int v) {
                                if (!self) return;
                                self->showing_ = v;
                                Write(label.Get(), v);
                            },
                            amount, countSeconds)
                 .SetTarget(this);
}

}  // namespace mv
