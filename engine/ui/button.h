#pragma once
// A push button: a press and a release over it (with nothing in between covering it) run its
// onClick calls. A button that is not interactable swallows the pointer and does nothing. The
// button needs a graphic (usually an Image) on its object or below to take pointer hits.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace mv {

class Button : public Selectable {
public:
    UiEvent onClick;

    // Runs onClick as a click would, if the button is interactable.
    void Press();

    void OnPointerClick(const UiPointerEvent&) override { Press(); }
};

}  // namespace mv
