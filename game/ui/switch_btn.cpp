/*
 * Keeps two child objects in opposite states and reads the state from objOn, with no separate
 * flag.
 */
#include "game/ui/switch_btn.h"

#include "engine/core/game_object.h"

namespace mv {

void SwitchBtn::Awake() {
    if (!objOff)
        if (Transform* t = transform().Find("markOff")) objOff = t->gameObject();
    if (!objOn)
        if (Transform* t = transform().Find("bgOn")) objOn = t->gameObject();
    // Must follow the lookups: isOn ignores a missing half.
    isOn(false);
}

bool SwitchBtn::isOn() const {
    if (!objOn || !objOff) return false;
    return objOn->activeSelf();
}

void SwitchBtn::isOn(bool on) {
    if (!objOn || !objOff) return;
    objOff->SetActive(!on);
    objOn->SetActive(on);
}

}  // namespace mv
