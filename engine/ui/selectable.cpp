/*
 * Decides whether a control may react and which tint shows it.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace mv {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the control's own object and climbs to the root; one enabled group with
    // interactable off is enough to block it.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        for (const auto& c : g->components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                if (group->enabled() && !group->interactable) return false;
    }
    return true;
}

Color Selectable::StateTint() const {
    if (!IsInteractable()) return disabledColor;
    if (held_) return pressedColor;
    return Color::White();
}

}  // namespace mv
