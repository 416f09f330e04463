#pragma once
// A horizontal slider: a value between minValue and maxValue shown by a fill rectangle whose
// right edge sits at the value's fraction of the slider's width. Dragging over an interactable
// slider sets the value; game code mostly uses sliders as gauges and bars.

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace mv {

class Slider : public Selectable {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    // The fill; when unset, the child "Fill Area/Fill" or "Fill" is used.
    Ref<RectTransform> fillRect;
    // Runs when the value changes (from code or from the pointer), with the new value as text.
    UiEvent onValueChanged;

    // Always within [minValue, maxValue] (either order), whole when wholeNumbers is set.
    float value() const { return Constrain(value_); }
    void SetValue(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Moves the fill to the value; the UI layout does this before every layout pass.
    void SyncFill();
    RectTransform* FindFill() const;

    void Awake() override;
    void OnPointerDown(const UiPointerEvent& e) override { DragTo(e); }
    void OnDrag(const UiPointerEvent& e) override { DragTo(e); }

private:
    friend void RegisterUiTypes();
    float Constrain(float v) const;
    void DragTo(const UiPointerEvent& e);
    float value_ = 0.f;
};

}  // namespace mv
