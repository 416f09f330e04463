/*
 * Keeps a slider's stored number, its fill rectangle and its change event in step. A pointer drag
 * becomes a fraction of the width, passes through SetNormalizedValue to SetValue, and ends in the
 * same clamp, fill update and notification as a value set from code.
 */
#include "engine/ui/slider.h"

#include "engine/core/game_object.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace mv {

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: in 0.4 to 2.6, 2.6 rounds to 3 and is
    // brought back to 2.6.
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, lo, hi);
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Constrain(v);
    SyncFill();
    // The fill has already moved when handlers run; setting an equal value notifies nobody.
    if (value_ != before) onValueChanged.Invoke(fmt::format("{}", value_));
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.f;
    return Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

RectTransform* Slider::FindFill() const {
    if (RectTransform* r = fillRect.Get()) return r;
    for (const char* path : {"Fill Area/Fill", "Fill"})
        if (Transform* t = transform().Find(path))
            if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

void Slider::SyncFill() {
    if (!gameObject()) return;
    if (RectTransform* fill = FindFill()) {
        fill->anchorMin.x = 0.f;
        fill->anchorMax.x = normalizedValue();
    }
}

void Slider::Awake() {
    value_ = Constrain(value_);
    SyncFill();
}

void Slider::DragTo(const UiPointerEvent& e) {
    if (!IsInteractable()) return;
    const float width = e.rectMax.x - e.rectMin.x;
    if (width <= 0.f) return;
    SetNormalizedValue((e.local.x - e.rectMin.x) / width);
}

}  // namespace mv
