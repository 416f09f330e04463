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

// The graphic on a control's own object is tinted by its state: multiplied by pressedColor while
// the pointer holds it down, by disabledColor while it is not interactable.
class Selectable : public Component {
public:
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Held down by the pointer, which is still over it.
    bool isPressed() const { return held_; }
    // The tint for the control's state (white when it is neither pressed nor disabled).
    Color StateTint() const;

    // Interactable, enabled, on an active object and not switched off by a canvas group.
    bool IsInteractable() const;

    virtual void OnPointerDown(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnPointerUp(const UiPointerEvent&) {}
    // Press and release over this same control.
    virtual void OnPointerClick(const UiPointerEvent&) {}
    // Another press elsewhere took the focus away (input fields end their edit).
    virtual void OnDeselect() {}

private:
    friend class UiSystem;
    bool held_ = false;
};

}  // namespace mv
