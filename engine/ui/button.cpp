/*
 * Runs the click calls, but only while the button is interactable.
 */
#include "engine/ui/button.h"

namespace mv {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace mv
