#pragma once
// Controls that react to the pointer: buttons, sliders, input fields. The UI system finds the
// topmost graphic under a press and hands the press to the nearest control on it or above it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace mv {

// Where the pointer is, on screen (pixels, bottom left) and in the control's own rectangle
// (canvas units relative to its pivot, so rectMin <= local <= rectMax while inside).
struct UiPointerEvent {
    Vec2 screen{0.f};
    Vec2 local{0.f};
    Vec2 rectMin{0.f}, rectMax{0.f};
    bool inside = false;  // the pointer is over this control (for releases and drags)
};

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable, enabled, on an active object and not switched off by a canvas group.
    bool IsInteractable() const;

    virtual void OnPointerDown(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnPointerUp(const UiPointerEvent&) {}
    // Press and release over this same control.
    virtual void OnPointerClick(const UiPointerEvent&) {}
    // Another press elsewhere took the focus away (input fields end their edit).
    virtual void OnDeselect() {}
};

}  // namespace mv
